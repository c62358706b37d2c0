#include "game/effects/siren_clips.h"

#include "engine/audio/clip_synth.h"

namespace rl {

std::vector<ClipPtr> sirenClips() {
  // A slow wail and a fast yelp.
  return {synthSiren("sirene-lamento", 650, 1450, 1.6f, 2), synthSiren("sirene-rapida", 700, 1500, 0.32f, 10)};
}

}  // namespace rl
