#include "game/effects/siren_clips.h"

#include "engine/audio/clip_synth.h"

namespace rl {
namespace {

struct SirenClips {
  std::vector<ClipPtr> clips;
};

}  // namespace

const std::vector<ClipPtr>& sirenClips(Game& game) {
  std::vector<ClipPtr>& clips = game.context().get<SirenClips>().clips;
  // A slow wail and a fast yelp.
  if (clips.empty())
    clips = {synthSiren("sirene-lamento", 650, 1450, 1.6f, 2), synthSiren("sirene-rapida", 700, 1500, 0.32f, 10)};
  return clips;
}

}  // namespace rl
