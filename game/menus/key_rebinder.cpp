/*
 * Runs a small state machine: listen() sets waiting_, update() scans for a key, and take() binds
 * or cancels and asks for the capture to be released. The release happens one update later, so
 * menu navigation does not act on the same key press. onChanged runs after the message is set.
 */
#include "game/menus/key_rebinder.h"

#include "engine/core/game.h"
#include "engine/ui/ui_navigation.h"
#include "game/menus/game_prefs.h"

namespace rl {
namespace {

// Indexes by enum value, so drivingActions() must keep the order of DrivingAction.
std::string_view labelOf(DrivingAction a) { return drivingActions()[static_cast<size_t>(a)].label; }

}  // namespace

std::string rebindMessage(DrivingAction action, Key key, const DrivingKeys::Outcome& outcome) {
  const std::string name = keyLabel(key);
  switch (outcome.refusal) {
    case DrivingKeys::Refusal::None: return "\"" + std::string(labelOf(action)) + "\" agora é " + name + ".";
    case DrivingKeys::Refusal::Escape: return "Esc não pode ser usada: ela volta e fecha o jogo.";
    case DrivingKeys::Refusal::UsedByTheGame: return name + " já tem outro uso no jogo.";
    case DrivingKeys::Refusal::UsedByAction:
      return name + " já é de \"" + std::string(labelOf(outcome.holder)) + "\".";
  }
  return "";
}

void KeyRebinder::listen(DrivingAction action) {
  waiting_ = action;
  // Cancels a release still pending from the previous key, which would otherwise end this new
  // capture.
  releaseCapture_ = false;
  game().context().get<UiKeyCapture>().active = true;
  message = "Aperte uma tecla para \"" + std::string(labelOf(action)) + "\" (Esc cancela)";
  changed();
}

void KeyRebinder::resetAll() {
  drivingKeys(game()).resetAll(prefsOf(game()));
  message = "Teclas de fábrica de volta.";
  changed();
}

void KeyRebinder::update() {
  if (releaseCapture_) {
    game().context().get<UiKeyCapture>().active = false;
    releaseCapture_ = false;
  }
  if (!waiting_) return;
  const Input& in = game().input();
  // If several keys go down in one frame, the lowest Key value wins and the rest are ignored.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    if (in.keyDown(static_cast<Key>(k))) return take(static_cast<Key>(k));
}

void KeyRebinder::take(Key key) {
  const DrivingAction action = *waiting_;
  waiting_.reset();
  releaseCapture_ = true;  // the key's own frame is still ours
  if (key == Key::Escape) {
    // Marks this frame's back action as used, so the Esc that cancels does not also leave the
    // menu.
    game().context().get<UiBackTaken>().thisFrame = true;
    message = "Nada mudou.";
  } else {
    message = rebindMessage(action, key, drivingKeys(game()).rebind(action, key, prefsOf(game())));
  }
  changed();
}

void KeyRebinder::onDisable() {
  // Clears the shared capture flag only if this component is holding it.
  if (waiting_ || releaseCapture_) game().context().get<UiKeyCapture>().active = false;
  waiting_.reset();
  releaseCapture_ = false;
}

void KeyRebinder::changed() {
  if (onChanged) onChanged();
}

}  // namespace rl
