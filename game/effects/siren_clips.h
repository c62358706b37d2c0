#pragma once
// The siren sounds of the police bike, synthesised (the game ships no sound
// files). The police bike makes one looping audio source per clip: SirenSystem
// picks one of them at random each time the siren starts, and SirenController
// plays the first.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game.h"

namespace rl {

/// At least one clip; every clip loops without a click at its seam. Synthesised on the first
/// call of a game and shared by every police bike of it (clips are immutable).
const std::vector<ClipPtr>& sirenClips(Game& game);

}  // namespace rl
