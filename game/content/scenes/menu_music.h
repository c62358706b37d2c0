#pragma once
// The menu's background music and the icons of its switch, made in code.
#include "engine/audio/audio_clip.h"
#include "engine/ui/sprite.h"

namespace rl {

/// A calm four-chord loop (C, G, A minor, F at 100 beats a minute): a soft
/// bass and an arpeggio. Loopable: whole bars, every note fading out before the seam.
ClipPtr synthMenuMusic();
/// A speaker with sound waves (on) or with a cross (off), 32 x 24 pixels.
SpritePtr soundIcon(bool on);

}  // namespace rl
