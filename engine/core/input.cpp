/*
 * Gathers raw key, button, pointer, touch and text events between frames and turns them into one
 * steady state per frame. The set and add calls write only raw state and pending edges;
 * beginFrame() copies these into the fields the queries read, then clears the pending part. Held
 * state carries over, so an event is needed only on a change. Text entry hides most keys at query
 * time and leaves the recorded state alone.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace rl {

namespace {
// Opposite keys cancel to 0, and two keys for the same direction count once. Reading through key()
// makes the axis 0 during text entry.
float keyAxis(const Input& in, Key negative, Key altNegative, Key positive, Key altPositive) {
  float v = 0;
  if (in.key(positive) || in.key(altPositive)) v += 1;
  if (in.key(negative) || in.key(altNegative)) v -= 1;
  return v;
}
bool validButton(int button) { return button >= 0 && button < Input::kMouseButtons; }
template <size_t N>
bool anyOf(const std::array<bool, N>& flags) {
  return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}
}  // namespace

bool Input::hiddenByTyping(Key k) const {
  if (!textEntry_) return false;
  switch (k) {
    case Key::Return:
    case Key::Backspace:
    case Key::Escape:
    case Key::Tab:
    case Key::LeftShift:
    case Key::LeftCtrl: return false;
    // Any key not listed above is hidden, function keys included.
    default: return true;
  }
}

bool Input::anyKey() const {
  for (size_t i = 0; i < kKeys; ++i)
    if (held_[i] && !hiddenByTyping(static_cast<Key>(i))) return true;
  return false;
}

// The range check comes first, so a button number outside the array reads false.
bool Input::mouseButton(int button) const { return validButton(button) && buttons_[button]; }
bool Input::mouseButtonDown(int button) const { return validButton(button) && buttonsDown_[button]; }
bool Input::mouseButtonUp(int button) const { return validButton(button) && buttonsUp_[button]; }

float Input::axis(std::string_view name) const {
  // 30 pixels give 3. No drag check is needed, as beginFrame() zeroes frameDelta_ outside a look
  // drag.
  if (name == "Mouse X") return frameDelta_.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return frameDelta_.y * kMouseAxisPerPixel;
  if (name == "Horizontal") return keyAxis(*this, Key::Left, Key::A, Key::Right, Key::D);
  if (name == "Vertical") return keyAxis(*this, Key::Down, Key::S, Key::Up, Key::W);
  return 0;
}

void Input::addText(std::string_view utf8) {
  // Control characters are the edits' own marks; a backend never types them.
  for (char c : utf8) {
    // Bytes of multi-byte UTF-8 characters are 0x80 and up; without the cast a signed char would
    // make them negative and drop them.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
    pendingText_ += c;
    pendingEdits_ += c;
  }
}

void Input::setKey(Key k, bool down, bool repeat) {
  const size_t i = index(k);
  // A press followed by two repeats counts 3, but sets pressed_ once.
  if (down && (repeat || !rawHeld_[i])) ++pressCount_[i];
  if (k == Key::Backspace && down && (repeat || !rawHeld_[i])) pendingEdits_ += kBackspaceEdit;
  if (down && !rawHeld_[i]) pressed_[i] = true;
  if (!down && rawHeld_[i]) released_[i] = true;
  // Must come last: the edges above compare with the previous state.
  rawHeld_[i] = down;
}

void Input::setMouseButton(int button, bool down) {
  if (!validButton(button)) return;
  if (down && !rawButtons_[button]) {
    buttonPressed_[button] = true;
    // Uses the last position fed, so a backend must call setPointer() before the press.
    pendingPress_ = pointer_;
  }
  if (!down && rawButtons_[button]) buttonReleased_[button] = true;
  rawButtons_[button] = down;
}

void Input::setTouch(int id, Vec2 position, bool down) {
  // Matches only touches still down, so a released one keeps its record until its Ended is shown,
  // even if the id returns.
  auto it = std::find_if(rawTouches_.begin(), rawTouches_.end(),
                         [&](const RawTouch& t) { return t.id == id && t.down; });
  if (it == rawTouches_.end()) {
    // A touch id may be reused once its previous touch has been released.
    if (down) rawTouches_.push_back({id, position, position, true, false});
    return;
  }
  it->position = position;
  it->down = down;
}

void Input::beginFrame() {
  held_ = rawHeld_;
  down_ = pressed_;
  up_ = released_;
  presses_ = pressCount_;
  pressed_ = {};
  released_ = {};
  pressCount_ = {};

  buttons_ = rawButtons_;
  buttonsDown_ = buttonPressed_;
  buttonsUp_ = buttonReleased_;
  buttonPressed_ = {};
  buttonReleased_ = {};

  // Asked only on a frame with a new press, so a press the filter refuses cannot start a drag
  // later while held.
  if (!lookDragging_ && anyOf(buttonsDown_)) lookDragging_ = !lookDragFilter_ || lookDragFilter_(pendingPress_);
  frameDelta_ = lookDragging_ ? pendingDelta_ : Vec2{};
  // Cleared even when unused, so motion made outside a drag does not pile up and jump into the
  // next.
  pendingDelta_ = {};
  // The motion up to the release still counts; the drag ends with it.
  if (!anyOf(buttons_)) lookDragging_ = false;
  text_ = std::move(pendingText_);
  pendingText_.clear();
  textEdits_ = std::move(pendingEdits_);
  pendingEdits_.clear();

  // A touch shows Began in its first frame even if it was already released;
  // Ended then follows in the next frame, and the touch is dropped after it.
  touches_.clear();
  std::vector<RawTouch> kept;
  for (RawTouch& t : rawTouches_) {
    Touch::Phase phase;
    // A tap within one gap gives Began in this frame and Ended in the next.
    if (!t.reported) phase = Touch::Began;
    else if (!t.down) phase = Touch::Ended;
    else if (t.position == t.lastFramePosition) phase = Touch::Stationary;
    else phase = Touch::Moved;
    // The delta needs the old lastFramePosition, so that is updated after.
    touches_.push_back({t.id, t.position, phase, t.position - t.lastFramePosition});
    t.reported = true;
    t.lastFramePosition = t.position;
    if (phase != Touch::Ended) kept.push_back(t);
  }
  rawTouches_ = std::move(kept);
}

}  // namespace rl
