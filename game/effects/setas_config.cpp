/*
 * Resolves the two authored slots to materials once and stores them for the blinking code, which
 * reads them from here.
 */
#include "game/effects/setas_config.h"

#include "engine/core/game.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/lamp.h"

namespace rl {

void SetasConfig::start() {
  auto* mesh = gameObject().getComponent<MeshRenderer>();
  setaDireita = lampMaterial(mesh, setaDireitaIndex);
  setaEsquerda = lampMaterial(mesh, setaEsquerdaIndex);
  if (!setaDireita || !setaEsquerda)
    game().log().error("SetasConfig: \"{}\" has no lamp in slot {} or {}", gameObject().name(), setaDireitaIndex,
                       setaEsquerdaIndex);
  // Each lamp is coloured on its own, so one wrong slot is logged but leaves the other lamp
  // usable.
  if (setaEsquerda) setaEsquerda->setColor(Material::kEmissionColor, kSignalEmission);
  if (setaDireita) setaDireita->setColor(Material::kEmissionColor, kSignalEmission);
}

}  // namespace rl
