#pragma once
// Keyboard, pointer and touch state for one frame.
//
// A backend (the SDL window, or a test) feeds raw events with the set*/add*
// calls at any time between frames; at the start of each frame the game turns
// them into this frame's state: held keys, the edges since the last frame
// (a key pressed and released between two frames reads as down and up in the
// same frame), the pointer motion and the touch phases.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace rl {

enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Escape, Return, Tab, Backspace, LeftShift, LeftCtrl, Up, Down, Left, Right,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

struct Touch {
  int id;
  Vec2 position;
  /// Began: first frame down; Moved/Stationary: later frames; Ended: the one
  /// frame after release (then the touch is gone).
  enum Phase { Began, Moved, Stationary, Ended } phase;
  Vec2 deltaPosition;  ///< motion since the last frame
};

class Input {
 public:
  /// Pointer motion in pixels is scaled by this into the "Mouse X"/"Mouse Y" axes.
  static constexpr float kMouseAxisPerPixel = 0.1f;
  static constexpr int kMouseButtons = 8;

  /// While a text field takes the keyboard (setTextEntry), the keys that type
  /// (letters, digits, space, the arrows) read as up here, so typing a chat
  /// line drives and turns nothing; the keys that edit or leave a field
  /// (Return, Backspace, Esc, Tab, Shift, Ctrl) read as they are.
  bool key(Key k) const { return !hiddenByTyping(k) && held_[index(k)]; }
  bool keyDown(Key k) const { return !hiddenByTyping(k) && down_[index(k)]; }
  bool keyUp(Key k) const { return !hiddenByTyping(k) && up_[index(k)]; }
  /// Presses since the last frame, the keyboard's own repeats while held
  /// included: what text editing counts (two quick Backspaces delete two
  /// letters). Counted during text entry too: the text field reads it.
  int keyPresses(Key k) const { return presses_[index(k)]; }
  bool anyKey() const;
  bool mouseButton(int button) const;
  bool mouseButtonDown(int button) const;
  bool mouseButtonUp(int button) const;
  Vec2 pointerPosition() const { return pointer_; }
  /// "Mouse X", "Mouse Y" (the look axes): pointer motion this frame (+Y up
  /// the screen) times kMouseAxisPerPixel, only during a look drag, else 0;
  /// "Horizontal", "Vertical": -1, 0 or 1 from the arrow keys and A/D, W/S.
  /// Any other name reads 0.
  float axis(std::string_view name) const;
  /// A look drag is the pointer dragged with a mouse button held, like a
  /// finger on a phone: it starts on the frame a button goes down where the
  /// look-drag filter allows (see setLookDragFilter) and ends on the frame the
  /// last button is let go. Plain pointer motion turns nothing.
  bool lookDragging() const { return lookDragging_; }
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Vec2 screenSize() const { return screenSize_; }
  /// Text typed since the last frame (UTF-8), for text fields.
  const std::string& text() const { return text_; }
  /// The same text with a '\b' where each Backspace press (repeats included)
  /// came, in the order the player typed and deleted: a slow frame that
  /// gathers "delete, delete, type 1" must not replay it as "type 1, delete,
  /// delete". Typed text never holds control characters, so '\b' is unambiguous.
  const std::string& textEdits() const { return textEdits_; }
  static constexpr char kBackspaceEdit = '\b';

  // ---- fed by a backend ------------------------------------------------------------------------
  /// `repeat`: the keyboard's auto-repeat of a held key (counted by keyPresses only).
  void setKey(Key k, bool down, bool repeat = false);
  void setMouseButton(int button, bool down);
  void setPointer(Vec2 position) { pointer_ = position; }
  /// Pointer motion in pixels, +Y up the screen; summed until the next frame.
  void addPointerDelta(Vec2 delta) { pendingDelta_ += delta; }
  /// Decides whether a press at a screen point starts a look drag; the UI sets
  /// it to "no widget there", so reaching for a button never turns the view.
  /// Without a filter (none set, or reset with {}) every press does.
  void setLookDragFilter(std::function<bool(Vec2)> startsLookDrag) { lookDragFilter_ = std::move(startsLookDrag); }
  void setTouch(int id, Vec2 position, bool down);
  void setScreenSize(Vec2 size) { screenSize_ = size; }
  void addText(std::string_view utf8);
  /// A text field has the keyboard (set by the UI each frame).
  void setTextEntry(bool typing) { textEntry_ = typing; }
  bool textEntry() const { return textEntry_; }

  /// Turns the raw events since the last call into this frame's state. Called by the game.
  void beginFrame();

 private:
  static size_t index(Key k) { return static_cast<size_t>(k); }
  bool hiddenByTyping(Key k) const;
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);

  struct RawTouch {
    int id;
    Vec2 position;
    Vec2 lastFramePosition;
    bool down;
    bool reported;  // a frame has shown it (so the next one is not Began)
  };

  // Raw state and edges gathered since the last frame.
  std::array<bool, kKeys> rawHeld_{}, pressed_{}, released_{};
  std::array<int, kKeys> pressCount_{};
  std::array<bool, kMouseButtons> rawButtons_{}, buttonPressed_{}, buttonReleased_{};
  Vec2 pendingDelta_;
  Vec2 pendingPress_;  // where the pointer was at the last button press
  std::string pendingText_, pendingEdits_;
  std::vector<RawTouch> rawTouches_;

  // This frame's state.
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::array<int, kKeys> presses_{};
  bool textEntry_ = false;
  std::array<bool, kMouseButtons> buttons_{}, buttonsDown_{}, buttonsUp_{};
  Vec2 pointer_;
  Vec2 frameDelta_;
  bool lookDragging_ = false;
  std::function<bool(Vec2)> lookDragFilter_;
  std::string text_, textEdits_;
  std::vector<Touch> touches_;
  Vec2 screenSize_{1280, 720};
};

}  // namespace rl
