// Clocks, the fixed step and its cap.
#include <gtest/gtest.h>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

// Feeds a game frames of chosen length and checks how real time turns into game time, fixed steps
// and frame counts. A behaviour in the scene counts its fixedUpdate calls and keeps what the clock
// told it in the latest one. The expected numbers rest on a step of 0.02 s, a cap of 8 steps a
// frame and a longest game delta of 1/3 s.
struct StepCounter : Behaviour {
  int steps = 0;
  float deltaInStep = 0;
  bool flaggedInStep = false;
  void fixedUpdate() override {
    ++steps;
    deltaInStep = game().time().deltaTime();
    flaggedInStep = game().time().inFixedStep();
  }
};

struct StepCase {
  const char* what;
  float timeScale;
  std::vector<float> frames;  // real durations, run in order
  int expectedSteps;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's words in a
// failure instead of its raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

std::vector<float> repeat(float dt, int n) { return std::vector<float>(static_cast<size_t>(n), dt); }

// A 0.3 s frame holds 15 steps: 8 run, 7 are lost, and the next 0.02 s adds 1, making 9. A 2 s
// frame is first cut to 1/3 s, still 16 steps' worth, so the cap of 8 decides.
const StepCase kStepCases[] = {
    {"one step per 0.02 s frame", 1, repeat(0.02f, 50), 50},
    {"60 Hz frames: 50 steps per second", 1, repeat(1.f / 60, 60), 50},
    {"a 0.01 s frame carries its time into the next", 1, repeat(0.01f, 4), 2},
    {"a slow frame is capped at 8 steps and drops the backlog", 1, {0.3f, 0.02f}, 8 + 1},
    {"time scale 0.5 halves the steps", 0.5f, repeat(0.02f, 100), 50},
    {"time scale 0 stops them", 0, repeat(0.02f, 100), 0},
    {"a frame longer than maxDeltaTime still yields at most the cap", 1, {2.f}, 8},
};

class FixedStep : public testing::TestWithParam<StepCase> {};

TEST_P(FixedStep, Count) {
  Scene s;
  StepCounter& c = s.object("c").addComponent<StepCounter>();
  s.game.frame(0);  // start() before counting
  s.game.time().setTimeScale(GetParam().timeScale);
  for (float dt : GetParam().frames) s.game.frame(dt);
  EXPECT_EQ(c.steps, GetParam().expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(Steps, FixedStep, testing::ValuesIn(kStepCases));

TEST(Time, DeltaTimeInsideAFixedStepIsTheStep) {
  Scene s;
  StepCounter& c = s.object("c").addComponent<StepCounter>();
  s.game.frame(0);
  // 0.05 s holds two steps with 0.01 s left over; deltaTime() reads 0.02 inside them and the whole
  // 0.05 again after the frame.
  s.game.frame(0.05f);
  EXPECT_FLOAT_EQ(c.deltaInStep, 0.02f);
  EXPECT_TRUE(c.flaggedInStep);
  EXPECT_FALSE(s.game.time().inFixedStep());
  EXPECT_FLOAT_EQ(s.game.time().deltaTime(), 0.05f);
}

TEST(Time, GameClockScalesAndCapsWhileTheRealClockDoesNot) {
  Scene s;
  Time& t = s.game.time();
  EXPECT_EQ(t.frameCount(), 0);
  t.setTimeScale(0.5f);
  s.game.frame(0.1f);
  EXPECT_FLOAT_EQ(t.deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.1f);
  t.setTimeScale(1);
  s.game.frame(2.f);  // a stall
  EXPECT_FLOAT_EQ(t.deltaTime(), t.maxDeltaTime());
  EXPECT_NEAR(t.time(), 0.05 + 1.0 / 3, 1e-6);
  EXPECT_NEAR(t.realTime(), 2.1, 1e-6);
  EXPECT_EQ(t.frameCount(), 2);
  // A negative scale is clamped to 0, so game time cannot run backwards.
  t.setTimeScale(-1);
  EXPECT_EQ(t.timeScale(), 0);
}

// frame() without an argument picks its own length: 1/30 s at a target of 30, so 30 frames make 1
// s, and 1/60 s when the target is 0.
TEST(Time, SimulatedSelfPacedFramesFollowTheTargetFrameRate) {
  Scene s;
  s.game.time().setTargetFrameRate(30);
  for (int i = 0; i < 30; ++i) s.game.frame();
  EXPECT_NEAR(s.game.time().realTime(), 1.0, 1e-5);
  s.game.time().setTargetFrameRate(0);
  s.game.frame();
  EXPECT_NEAR(s.game.time().unscaledDeltaTime(), 1.f / 60, 1e-6);
}

TEST(Time, TheSameScriptRunsTheSameWayTwice) {
  // Reproducible headless runs: clocks, steps and random draws depend only on
  // the script and the seed.
  auto run = [] {
    Scene s(Scene::quietConfig(7));
    struct Drifter : Behaviour {
      std::vector<float> trace;
      void fixedUpdate() override {
        transform().setPosition(transform().position() + Vec3{game().random().range(-1.f, 1.f), 0, 0});
      }
      void update() override {
        trace.push_back(transform().position().x);
        trace.push_back(static_cast<float>(game().time().time()));
      }
    };
    Drifter& d = s.object("d").addComponent<Drifter>();
    // Lengths of about 0.0167 s and 0.0222 s drift against the 0.02 s step, so the number of
    // random draws varies from frame to frame.
    for (int i = 0; i < 200; ++i) s.game.frame(i % 3 ? 1.f / 60 : 1.f / 45);
    // Returned by value: the trace must outlive the scene, which ends with the lambda.
    return d.trace;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace rl::test
