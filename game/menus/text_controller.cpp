/*
 * Copies the slider's value into the Text beside it on each update, and does nothing while either
 * is absent.
 */
#include "game/menus/text_controller.h"

#include <charconv>

#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace rl {

std::string defaultFloatText(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminator, so the end pointer bounds the string; a failed conversion gives
  // empty text.
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

void TextController::update() {
  const Slider* s = slider.get();
  Text* text = gameObject().getComponent<Text>();
  if (s && text) text->text = defaultFloatText(s->value());
}

}  // namespace rl
