/*
 * Moves chat text between the console's objects and the local bike. start() finds the scroll area
 * and the input by child position, MessageSend copies the input into the bike's `message`, and
 * MessageAppend builds a line and trims the oldest ones. A missing object or template makes either
 * call return without effect on the text.
 */
#include "game/session/console.h"

#include "engine/core/game.h"
#include "engine/net/fixed_string.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/bike/moto_controller.h"
#include "game/session/shown_text.h"

namespace rl {
namespace {

GameObject* childOf(GameObject& parent, int index) {
  Transform& t = parent.transform();
  return index < t.childCount() ? &t.child(index)->gameObject() : nullptr;
}

Text* labelOf(GameObject& line) {
  // The line's own Text wins; otherwise the first direct child with one is used, and deeper
  // descendants are not searched.
  if (Text* own = line.getComponent<Text>()) return own;
  for (int i = 0; i < line.transform().childCount(); ++i)
    if (Text* child = line.transform().child(i)->gameObject().getComponent<Text>()) return child;
  return nullptr;
}

}  // namespace

void Console::start() {
  scroll = childOf(gameObject(), 0);
  message = childOf(gameObject(), 2);
}

void Console::MessageSend() {
  game().log().info("Sending Message...");
  InputField* input = message.get() ? message->getComponent<InputField>() : nullptr;
  MotoController* own = MotoController::Owner(game());
  // Without an input or a local bike the typed text stays where it is, since clearing comes last.
  if (!input || !own) return;
  own->message.setValue(FixedString512(input->text()));
  input->setText("");
}

void Console::MessageAppend(std::string text) {
  GameObject* area = scroll.get();
  GameObject* lines = area ? childOf(*area, 0) : nullptr;
  if (!lines || !game().templates().has(TextBoxPrefab)) return;
  Transform& parent = lines->transform();
  GameObject& line = game().templates().instantiate(TextBoxPrefab, &parent);
  if (Text* label = labelOf(line)) label->text = shownText(text, kConsoleLineLength);
  int live = 0;
  // Lines already asked to be destroyed may still be among the children, so they must not count
  // towards the limit.
  for (int i = 0; i < parent.childCount(); ++i) live += parent.child(i)->gameObject().destroyRequested() ? 0 : 1;
  // Goes from the first child up: with 201 live lines, one is destroyed and the loop stops at 200.
  for (int i = 0; i < parent.childCount() && live > kConsoleLines; ++i) {
    GameObject& old = parent.child(i)->gameObject();
    if (old.destroyRequested()) continue;
    game().destroy(old);
    --live;
  }
}

}  // namespace rl
