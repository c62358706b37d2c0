// Clips made in code: their lengths, loudness, determinism, seamless loops and
// that an engine note's pitch follows its rpm.
#include "engine/audio/clip_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace rl {
namespace {

/// Normalised autocorrelation of `s[from, from+window)` at `lag`.
double correlation(const std::vector<int16_t>& s, int from, int window, int lag) {
  double sum = 0, a2 = 0, b2 = 0;
  for (int i = from; i < from + window; ++i) {
    double a = s[i], b = s[i + lag];
    sum += a * b;
    a2 += a * a;
    b2 += b * b;
  }
  return a2 > 0 && b2 > 0 ? sum / std::sqrt(a2 * b2) : 0;
}

/// The repeat period in samples, up to maxLag: past the first lobe of the
/// autocorrelation (short lags always correlate), the shortest lag that comes
/// within 5% of the best (multiples of the period correlate as well).
int period(const std::vector<int16_t>& s, int from, int window, int maxLag) {
  std::vector<double> c(maxLag + 1, 0);
  int start = 1;
  while (start < maxLag && correlation(s, from, window, start) > 0) ++start;
  double best = 0;
  for (int lag = start; lag <= maxLag; ++lag) best = std::max(best, c[lag] = correlation(s, from, window, lag));
  for (int lag = start; lag <= maxLag; ++lag)
    if (c[lag] >= best * 0.95) return lag;
  return -1;
}

int maxAdjacentStep(const std::vector<int16_t>& s) {
  int m = 0;
  for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
  return m;
}

int peak(const std::vector<int16_t>& s) {
  int m = 0;
  for (int16_t v : s) m = std::max(m, std::abs(static_cast<int>(v)));
  return m;
}

TEST(ClipSynth, ClipsHaveTheirLengthAndAreAudible) {
  struct Case {
    ClipPtr clip;
    float seconds;
  } cases[] = {
      {synthEngineTone("parado", 1100, 1.0f), 1.0f},
      {synthEngineSweep("acelerando", 2000, 9000, 2.5f), 2.5f},
      {synthSiren("sirene", 650, 1450, 1.6f, 2), 3.2f},
      {synthGroundScrape("raspando", 1.5f), 1.5f},
      {synthClick("clique"), 0.05f},
      {synthTone("bip", 440, 0.25f), 0.25f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.clip->length(), c.seconds, 1.0f / kSynthSampleRate) << c.clip->name();
    EXPECT_GT(peak(c.clip->samples()), 3000) << c.clip->name();
  }
  EXPECT_EQ(peak(synthSilence("nada", 0.5f)->samples()), 0);
}

TEST(ClipSynth, SameArgumentsGiveTheSameSamples) {
  EXPECT_EQ(synthGroundScrape("a", 1, 3)->samples(), synthGroundScrape("b", 1, 3)->samples());
  EXPECT_NE(synthGroundScrape("a", 1, 3)->samples(), synthGroundScrape("a", 1, 4)->samples());
  EXPECT_EQ(synthEngineTone("a", 4000, 1)->samples(), synthEngineTone("b", 4000, 1)->samples());
}

TEST(ClipSynth, LoopableClipsJoinWithoutAJump) {
  for (ClipPtr clip : {synthSiren("sirene"), synthTone("bip", 440, 0.5f),
                       synthEngineTone("parado", 1500, 1.0f), synthGroundScrape("raspando")}) {
    const auto& s = clip->samples();
    int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, maxAdjacentStep(s)) << clip->name();
  }
}

TEST(ClipSynth, EngineNoteRepeatsAtItsFiringRate) {
  // Two cylinders of a four-stroke engine fire once per turn: rpm / 60 per second.
  struct Case {
    float rpm;
  } cases[] = {{1500}, {3000}, {6000}};
  for (const Case& c : cases) {
    auto clip = synthEngineTone("motor", c.rpm, 1.0f);
    double expected = kSynthSampleRate / (c.rpm / 60.0);
    int measured = period(clip->samples(), 0, 4000, 1500);
    EXPECT_NEAR(measured, expected, expected * 0.03) << c.rpm << " rpm";
  }
}

TEST(ClipSynth, SweepRisesOrFallsInPitch) {
  auto rising = synthEngineSweep("acelerando", 2000, 8000, 2.0f);
  const auto& s = rising->samples();
  int early = period(s, 500, 3000, 1500);
  int late = period(s, static_cast<int>(s.size()) - 5000, 3000, 1500);
  EXPECT_GT(early, 2 * late);

  auto falling = synthEngineSweep("reduzindo", 8000, 2000, 2.0f);
  const auto& f = falling->samples();
  EXPECT_LT(period(f, 500, 3000, 1500), period(f, static_cast<int>(f.size()) - 5000, 3000, 1500));
}

}  // namespace
}  // namespace rl
