/*
 * Loads the stored name into the field without firing its change handlers, and writes it back only
 * when its length is accepted.
 */
#include "game/menus/name_select.h"

#include "engine/core/game.h"
#include "engine/ui/input_field.h"
#include "engine/ui/utf8.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {

void NameSelect::start() {
  if (InputField* field = name.get()) field->setTextWithoutNotify(read(prefsOf(game()), kPlayerName));
}

void NameSelect::SaveName() {
  InputField* field = name.get();
  if (!field) return;
  const std::string& text = field->text();
  // Counts code points rather than bytes: "José" is 4 here, though it takes 5 bytes in UTF-8.
  const int length = static_cast<int>(codePointCount(text));
  const bool accepted = length >= kMinLength && length <= kMaxLength;
  if (accepted) write(prefsOf(game()), kPlayerName, text);
  if (GameObject* w = warning.get()) w->setActive(!accepted);
}

}  // namespace rl
