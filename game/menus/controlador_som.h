#pragma once
// ControladorSom: the background music's on/off switch, with the button's
// icon showing which.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/sprite.h"

namespace rl {

class AudioSource;
class Image;

class ControladorSom : public Behaviour {
 public:
  bool estadoSom = true;
  Ref<AudioSource> fundoMusical;
  SpritePtr somLigadoSprite;
  SpritePtr somDesligadoSprite;
  Ref<Image> muteImage;

  void LigarDesligarSom();
};

}  // namespace rl
