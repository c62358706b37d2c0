/*
 * Builds the help text from the current driving keys whenever the object is enabled, replacing
 * whatever the Text held.
 */
#include "game/menus/controls_help.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/bike/controls/driving_keys.h"

namespace rl {

// Only the DrivingAction entries follow rebinding. The other keys, such as R, F11 and Esc, are
// fixed words here and must be edited by hand if their bindings change.
std::string controlsSummary(const DrivingKeys& keys) {
  auto of = [&keys](DrivingAction a) { return keysText(keys, a); };
  // One driving action to a line where its keys may be long (two keys each).
  return "Acelerar: " + of(DrivingAction::Throttle) + "\n" +
         "Freio e ré: " + of(DrivingAction::Brake) + "\n" +
         "Esquerda: " + of(DrivingAction::SteerLeft) + "    Direita: " + of(DrivingAction::SteerRight) + "\n" +
         "Grau (empinar): " + of(DrivingAction::Wheelie) +
         "    Acelerar + grau: " + of(DrivingAction::ThrottleWheelie) + "\n" +
         "Corte: " + of(DrivingAction::RevCut) + "    Levantar: R    Setas: Z, X e C\n" +
         "Manobras: 1 a 4 (0 nenhuma)    Tela cheia: F11    Sair: Esc\n"
         "Câmera: botão \"Câmera\"    Olhar em volta: arraste o mouse";
}

void ControlsHelp::onEnable() {
  // A rebind made while the text is showing appears only at the next enable.
  if (Text* text = gameObject().getComponent<Text>()) text->text = controlsSummary(drivingKeys(game()));
}

}  // namespace rl
