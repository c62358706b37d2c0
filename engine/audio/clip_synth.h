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

/// What makes one engine sound unlike another, whatever its speed. The note is
/// a train of exhaust pulses, one per firing, each ringing at the exhaust's
/// resonance and dying away before the next; a faint fundamental at the
/// firing rate gives it body.
struct EngineVoice {
  /// Firings per two turns (a four-stroke single: 1; a two-stroke single or
  /// a four-stroke twin: 2; an inline four: 4).
  int cylinders = 2;
  /// 0: evenly spaced firings; towards 1 every second firing comes early, the
  /// lope of a narrow-angle twin.
  float unevenFiring = 0;
  /// Ring of each pulse, Hz: low for a big thumper, high for a small buzzy engine.
  float resonanceHz = 260;
  /// Weight of an overtone ringing at 2.7 x the resonance: the engine's rasp.
  float brightness = 0.5f;
  /// Combustion noise and pulse-to-pulse variation, 0 (turbine smooth) .. 1.
  float roughness = 0.5f;
};

/// Steady engine note at `rpm`. Loopable: whole two-turn cycles, and the
/// pulses ringing past the end continue at the start.
ClipPtr synthEngineTone(std::string name, float rpm, float seconds, const EngineVoice& voice = {});

/// Engine note whose speed glides from `fromRpm` to `toRpm` over the clip:
/// rising for an accelerating engine, falling for a released throttle (with
/// `overrun` in 0..1, the odd pop of a closed throttle). One-shot.
ClipPtr synthEngineSweep(std::string name, float fromRpm, float toRpm, float seconds,
                         const EngineVoice& voice = {}, float overrun = 0);

/// An engine held on its rev limiter at `rpm`: bursts of firing cut off
/// `cutsPerSecond` times a second (the ignition skips about a third of each
/// cut). Loopable: whole cuts, each starting on a firing.
ClipPtr synthRevLimiter(std::string name, float rpm, float cutsPerSecond, float seconds,
                        const EngineVoice& voice = {});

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
