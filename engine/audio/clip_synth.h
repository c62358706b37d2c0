#pragma once
// Sounds synthesised in code, so the game ships no sound files. Every function
// is deterministic: the same arguments give the same samples.
//
// "Loopable" clips are built so that their last sample leads smoothly into the
// first (whole periods, or a cross-faded seam), for sources with loop on.
#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"

namespace rl {

inline constexpr int kSynthSampleRate = 22050;

/// Steady engine note of a four-stroke engine turning at `rpm`, with
/// `cylinders` firing per two turns. Loopable.
ClipPtr synthEngineTone(std::string name, float rpm, float seconds, int cylinders = 2);

/// Engine note whose speed glides from `fromRpm` to `toRpm` over the clip:
/// rising for an accelerating engine, falling for a released throttle. One-shot.
ClipPtr synthEngineSweep(std::string name, float fromRpm, float toRpm, float seconds,
                         int cylinders = 2);

/// Rising and falling siren wail between `lowHz` and `highHz`, one wail every
/// `cycleSeconds`, `cycles` wails long. Loopable.
ClipPtr synthSiren(std::string name, float lowHz = 650, float highHz = 1450,
                   float cycleSeconds = 1.6f, int cycles = 2);

/// Metal-on-asphalt scrape: band-limited noise with crackle. Loopable.
ClipPtr synthGroundScrape(std::string name, float seconds = 1.5f, uint64_t seed = 7);

/// Short UI click: a decaying blip at `frequencyHz`. One-shot.
ClipPtr synthClick(std::string name, float frequencyHz = 1800, float seconds = 0.05f);

/// Plain sine tone. Loopable when `seconds` holds whole periods.
ClipPtr synthTone(std::string name, float frequencyHz, float seconds, float amplitude = 0.5f);

/// Silence of the given length (useful wherever only timing matters).
ClipPtr synthSilence(std::string name, float seconds);

}  // namespace rl
