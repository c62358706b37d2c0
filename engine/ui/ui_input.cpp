/*
 * Turns finger and keyboard style calls into actions on widgets. Pointer calls go straight to the
 * router, and the aimed ones are built from them using screen rectangles. Text calls act on the
 * field held in UiFocus and do nothing when there is none.
 */
#include "engine/ui/ui_input.h"

#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_focus.h"

namespace rl {
namespace {

/// Pointer ids the conveniences pick from, clear of touch ids a test would choose.
constexpr int kFirstSparePointerId = 1000;

}  // namespace

void UiInput::pointerDown(int pointerId, Vec2 screen) { router_.down(pointerId, screen); }
void UiInput::pointerMove(int pointerId, Vec2 screen) { router_.move(pointerId, screen); }
void UiInput::pointerUp(int pointerId, Vec2 screen) { router_.up(pointerId, screen); }
void UiInput::pointerUp(int pointerId) { router_.up(pointerId); }
void UiInput::scroll(Vec2 screen, float steps) { router_.scroll(screen, steps); }

void UiInput::press(const UiElement& element, int pointerId, Vec2 offset) {
  pointerDown(pointerId, element.screenRect().center() + offset);
}

void UiInput::click(const UiElement& element) {
  int id = freePointerId();
  Vec2 at = element.screenRect().center();
  pointerDown(id, at);
  pointerUp(id, at);
}

void UiInput::dragBy(int pointerId, Vec2 delta, int steps) {
  if (!router_.isDown(pointerId) || steps <= 0) return;
  Vec2 from = router_.position(pointerId);
  // Each point is measured from the start, so rounding does not pile up and the last lands on the
  // full delta: 100 pixels in 5 steps stops at 20, 40, 60, 80 and 100.
  for (int i = 1; i <= steps; ++i) pointerMove(pointerId, from + delta * (static_cast<float>(i) / steps));
}

void UiInput::choose(Dropdown& dropdown, int index) {
  if (!dropdown.expanded()) click(dropdown);
  // If the click did not open the list, there is no option to aim at and nothing is chosen.
  if (!dropdown.expanded()) return;
  int id = freePointerId();
  Vec2 at = dropdown.optionRect(index).center();
  pointerDown(id, at);
  pointerUp(id, at);
}

void UiInput::type(std::string_view utf8) {
  if (InputField* field = game_.context().get<UiFocus>().field.get()) field->insertText(utf8);
}

void UiInput::typeInto(InputField& field, std::string_view utf8) {
  click(field);
  // Goes to whichever field has the focus, so the text lands in `field` only if the click focused
  // it.
  type(utf8);
}

void UiInput::backspace() {
  if (InputField* field = game_.context().get<UiFocus>().field.get()) field->deleteBackward();
}

void UiInput::submit() {
  if (InputField* field = game_.context().get<UiFocus>().field.get()) field->submit();
}

UiElement* UiInput::elementAt(Vec2 screen) const { return router_.pressTargetAt(screen); }

// Returns the lowest id from kFirstSparePointerId up that is not down. The id is not reserved:
// asking again before pressing with it gives the same one.
int UiInput::freePointerId() const {
  int id = kFirstSparePointerId;
  while (router_.isDown(id)) ++id;
  return id;
}

}  // namespace rl
