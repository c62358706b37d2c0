#include "engine/ui/ui_system.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "engine/core/game.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_painter.h"

namespace rl {

UiSystem::UiSystem(Game& game) : game_(game), router_(game), input_(game, router_), navigation_(game, router_) {
  game_.input().setLookDragFilter([this](Vec2 at) { return router_.topmostAt(at) == nullptr; });
}

UiSystem::~UiSystem() { game_.input().setLookDragFilter({}); }

bool UiSystem::wantsTextInput() const {
  return game_.context().get<UiFocus>().field.get() != nullptr;
}

void UiSystem::beforeFrame() {
  followTouches();
  followMouse();
}

// Typing and navigation read the same frame's keys, typing first: a Return
// that starts the typing in a field (navigation's confirm) is not also the
// Return that ends it, and one that ends it confirms nothing else.
void UiSystem::afterUpdate() {
  const bool typing = wantsTextInput();
  followKeyboardText();
  navigation_.update(typing);
}

void UiSystem::followTouches() {
  std::set<int> present;
  for (const Touch& t : game_.input().touches()) {
    if (t.phase == Touch::Ended) continue;
    present.insert(t.id);
    auto it = touchesDown_.find(t.id);
    if (it == touchesDown_.end()) {
      navigation_.pointerUsed();
      touchesDown_[t.id] = t.position;
      router_.down(t.id, t.position);
    } else if (it->second != t.position) {
      it->second = t.position;
      router_.move(t.id, t.position);
    }
  }
  for (auto it = touchesDown_.begin(); it != touchesDown_.end();) {
    if (present.count(it->first)) {
      ++it;
      continue;
    }
    // Released (or lost): let go where the touch was last seen.
    Vec2 at = it->second;
    for (const Touch& t : game_.input().touches())
      if (t.id == it->first) at = t.position;
    router_.up(it->first, at);
    it = touchesDown_.erase(it);
  }
}

void UiSystem::followMouse() {
  const Input& in = game_.input();
  const bool held = in.mouseButton(0);
  const bool tapped = in.mouseButtonDown(0) && !held;  // pressed and let go since the last frame
  Vec2 at = in.pointerPosition();
  if (!mouseDown_ && (held || tapped)) {
    navigation_.pointerUsed();
    router_.down(kMousePointerId, at);
    mouseDown_ = true;
  } else if (mouseDown_ && held && at != mousePosition_) {
    router_.move(kMousePointerId, at);
  }
  if (mouseDown_ && !held) {
    router_.up(kMousePointerId, at);
    mouseDown_ = false;
  }
  mousePosition_ = at;
}

namespace {

/// Typing and deleting applied in the order they came.
void replayEdits(InputField& field, std::string_view edits) {
  while (!edits.empty()) {
    if (edits.front() == Input::kBackspaceEdit) {
      field.deleteBackward();
      edits.remove_prefix(1);
      continue;
    }
    const size_t typed = std::min(edits.find(Input::kBackspaceEdit), edits.size());
    field.insertText(edits.substr(0, typed));
    edits.remove_prefix(typed);
  }
}

}  // namespace

void UiSystem::followKeyboardText() {
  UiFocus& focus = game_.context().get<UiFocus>();
  Input& in = game_.input();
  if (InputField* field = focus.field.get()) {
    replayEdits(*field, in.textEdits());
    if (in.keyDown(Key::Return)) field->submit();
  }
  // Decided after a submit: from the next frame on, the keys ride again.
  in.setTextEntry(focus.field.get() != nullptr);
}

void UiSystem::paint(UiPainter& painter) {
  std::vector<DrawEntry> order = collectDrawOrder(game_);
  for (const DrawEntry& entry : order) {
    if (entry.clip) painter.pushClip(*entry.clip);
    entry.element->paint(painter, entry.rect, entry.scale);
    if (entry.clip) painter.popClip();
  }
  for (const DrawEntry& entry : order)
    if (entry.element->popupOpen()) entry.element->paintPopup(painter);
  navigation_.paintRing(painter);
}

}  // namespace rl
