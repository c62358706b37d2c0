/*
 * Flips one flag and pushes it to music and icon; neither is touched before the first call, so
 * their authored state must match estadoSom.
 */
#include "game/menus/controlador_som.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"

namespace rl {

void ControladorSom::LigarDesligarSom() {
  estadoSom = !estadoSom;
  if (AudioSource* music = fundoMusical.get()) music->setEnabled(estadoSom);
  if (Image* icon = muteImage.get()) icon->sprite = estadoSom ? somLigadoSprite : somDesligadoSprite;
}

}  // namespace rl
