/*
 * Makes the menu's music and its switch's icons by arithmetic, with no asset files. synthMenuMusic
 * adds notes into one float wave, finds the loudest sample and only then converts to 16 bits, so
 * the levels given to addNote matter only relative to each other. soundIcon paints white pixels on
 * a transparent sprite. Neither keeps its result, so a second call does the whole work again.
 */
#include "game/content/scenes/menu_music.h"

#include <cmath>
#include <vector>

#include "engine/audio/clip_synth.h"
#include "engine/math/scalar.h"

namespace rl {
namespace {

constexpr float kBeatSeconds = 0.6f;  // 100 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr float kPeak = 0.6f;

// Twelve semitones double the frequency: -12 gives 220 Hz and -21 about 130.8 Hz.
float noteHz(int semitonesFromA4) { return 440.f * std::pow(2.f, semitonesFromA4 / 12.f); }

/// A note that rises in 10 ms and dies away, silent by its end.
void addNote(std::vector<float>& wave, float startSeconds, float seconds, float hz, float level) {
  int start = static_cast<int>(startSeconds * kSynthSampleRate);
  int length = static_cast<int>(seconds * kSynthSampleRate);
  // The second test keeps the writes inside the wave, whatever start and length are asked for.
  for (int i = 0; i < length && start + i < static_cast<int>(wave.size()); ++i) {
    float t = static_cast<float>(i) / kSynthSampleRate;
    float attack = std::min(1.f, t / 0.01f);
    // Falls evenly from 1 to 0 and is squared below, so halfway through the note only a quarter of
    // the level is left.
    float release = 1.f - static_cast<float>(i) / length;
    float tone = std::sin(2 * kPi * hz * t) + 0.3f * std::sin(4 * kPi * hz * t);
    // Added, not assigned, because notes overlap: the arpeggio starts one every 0.3 s and each
    // lasts 0.54 s.
    wave[start + i] += level * attack * release * release * tone;
  }
}

}  // namespace

ClipPtr synthMenuMusic() {
  // Chords as semitones from A4: root of the bass, then the triad.
  struct Chord {
    int bass;
    int notes[3];
  } chords[] = {{-21, {-9, -5, -2}}, {-14, {-2, 2, 5}}, {-24, {0, 3, 7}}, {-16, {-4, 0, 3}}};
  const float barSeconds = kBeatSeconds * kBeatsPerBar;
  // Four bars of 2.4 s make 9.6 s. The vector starts at zero, which the adding in addNote relies
  // on.
  std::vector<float> wave(static_cast<size_t>(4 * barSeconds * kSynthSampleRate));
  for (int bar = 0; bar < 4; ++bar) {
    float barStart = bar * barSeconds;
    addNote(wave, barStart, barSeconds * 0.95f, noteHz(chords[bar].bass), 0.5f);
    for (int step = 0; step < 8; ++step) {
      // Walks up the triad twice, then plays its first two notes an octave higher: the first bar
      // runs -9, -5, -2, -9, -5, -2, 3, 7.
      int note = chords[bar].notes[step % 3] + (step >= 6 ? 12 : 0);
      addNote(wave, barStart + step * kBeatSeconds / 2, kBeatSeconds * 0.9f, noteHz(note), 0.22f);
    }
  }
  float peak = 0;
  for (float s : wave) peak = std::max(peak, std::abs(s));
  std::vector<int16_t> pcm(wave.size());
  // Dividing by the peak brings the loudest sample to 0.6 of full scale, about 19660, so no sum of
  // notes can overflow 16 bits.
  for (size_t i = 0; i < wave.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(wave[i] / peak * kPeak * 32767));
  return std::make_shared<const AudioClip>("musica", kSynthSampleRate, std::move(pcm));
}

SpritePtr soundIcon(bool on) {
  constexpr int w = 32, h = 24;
  Sprite icon{on ? "som ligado" : "som desligado", w, h, std::vector<uint8_t>(w * h * 4, 0)};
  auto paint = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &icon.rgba[(y * w + x) * 4];
    p[0] = p[1] = p[2] = p[3] = 255;
  };
  for (int y = 8; y < 16; ++y)
    for (int x = 2; x < 8; ++x) paint(x, y);  // the speaker's box
  // Each column is one pixel taller at both ends than the last: rows 10 to 13 at x = 8, rows 5 to
  // 18 at x = 13.
  for (int x = 8; x < 14; ++x)
    for (int y = 12 - (x - 6); y <= 11 + (x - 6); ++y) paint(x, y);  // its cone
  if (on) {
    // Steps of 4 degrees move about 0.63 pixel at radius 9, small enough for the dots to join into
    // an arc.
    for (int r : {5, 9})  // two waves
      for (int a = -60; a <= 60; a += 4) {
        float rad = a * kPi / 180;
        paint(15 + static_cast<int>(r * std::cos(rad)), 12 + static_cast<int>(r * std::sin(rad)));
      }
  } else {
    // The two diagonals share the square from (18, 7) to (26, 15) and meet at (22, 11).
    for (int i = 0; i < 9; ++i) {  // a cross
      paint(18 + i, 7 + i);
      paint(26 - i, 7 + i);
    }
  }
  return std::make_shared<const Sprite>(std::move(icon));
}

}  // namespace rl
