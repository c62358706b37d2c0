/*
 * Switches the trick choice between a full column and a single cycling button, judged anew at each
 * update from the canvas height. The active trick of the local controller is the only state
 * followed: shownIndex maps it to a place in the choices, and both the button's label and the next
 * pick start from there. Choices and places are paired by index and must be filled in step.
 */
#include "game/content/rider/trick_chooser.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/rider/tricks/change_trick.h"
#include "game/rider/tricks/tricks_controller.h"

namespace rl {
namespace {

/// Far past every edge: drawn nowhere, pressed by no pointer.
constexpr Vec2 kOffScreen{100000, 100000};

// Relies on the label being the button's first child.
Text* labelOf(const ChangeTrick& choice) {
  return choice.transform().childCount() > 0 ? choice.transform().child(0)->gameObject().getComponent<Text>()
                                             : nullptr;
}

}  // namespace

void TrickChooser::start() {
  // The listener keeps a Ref, not a bare pointer, so a press after the chooser is gone does
  // nothing.
  if (Button* button = next.get())
    button->onClick.addListener([self = Ref<TrickChooser>(this)] {
      TrickChooser* chooser = self.get();
      ChangeTrick* choice = chooser ? chooser->following() : nullptr;
      if (choice) choice->SelectTrick(choice->value);
    });
}

void TrickChooser::update() {
  const Canvas* canvas = gameObject().getComponent<Canvas>();
  // Half a unit of slack absorbs rounding in the canvas scale: 719.6 still counts as the full 720.
  const bool roomy = !canvas || canvas->rootRect().height() >= kListRoom - 0.5f;
  for (size_t i = 0; i < choices.size() && i < places.size(); ++i)
    if (ChangeTrick* choice = choices[i].get())
      if (auto* rect = choice->gameObject().getComponent<RectTransform>()) rect->anchoredPosition = roomy ? places[i] : kOffScreen;
  Button* button = next.get();
  if (!button) return;
  // The single button must be active exactly when there is no room, so equal values mean its state
  // is out of date.
  if (button->gameObject().activeSelf() == roomy) button->gameObject().setActive(!roomy);
  const int shown = shownIndex();
  if (Text* label = nextLabel.get(); label && shown >= 0)
    if (const Text* name = labelOf(*choices[static_cast<size_t>(shown)])) label->text = name->text;
}

// With no controller the active value is -1, the value of the "no trick" choice. An active value
// that matches no choice falls back to the first; -1 is returned only for an empty list.
int TrickChooser::shownIndex() {
  const TricksController* controller = localTricks_.get(game());
  const int32_t active = controller ? controller->Active.value() : -1;
  for (size_t i = 0; i < choices.size(); ++i)
    if (choices[i] && choices[i]->value == active) return static_cast<int>(i);
  return choices.empty() ? -1 : 0;
}

ChangeTrick* TrickChooser::following() {
  if (choices.empty()) return nullptr;
  const size_t at = static_cast<size_t>(std::max(shownIndex(), 0));
  // Wraps round at the end: with five choices, index 4 leads to (4 + 1) % 5 = 0.
  return choices[(at + 1) % choices.size()].get();
}

}  // namespace rl
