// How closely remote copies follow a moving owner, at the tick rates a session
// may run at: how far behind in time they play, how far off the owner's path
// they go, and whether they move on smoothly, on a clean link and on one that
// loses, delays and reorders packets.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/net/session_fixture.h"

namespace rl::test {
namespace {

struct Link {
  const char* name;
  LinkConditions conditions;
  double mostBehindSeconds;  // beyond the playback's own delay
  float mostOffPath;         // metres
};

struct PlaybackCase {
  int tickRate;
  Link link;
};

std::string caseName(const testing::TestParamInfo<PlaybackCase>& info) {
  return std::to_string(info.param.tickRate) + "Hz" + info.param.link.name;
}

/// The owner's path: a circle of 40 m at 15 m/s, so a remote copy that cuts
/// corners or lags shows it in position and heading alike.
constexpr float kRadius = 40, kSpeed = 15;
TransformState ownerPose(double t) {
  const float a = static_cast<float>(t) * kSpeed / kRadius;
  return {{kRadius * std::sin(a), 1, kRadius * std::cos(a)}, Quat::angleAxis(a * 57.29578f + 90, Vec3::up())};
}

class PosePlayback : public testing::TestWithParam<PlaybackCase> {};

TEST_P(PosePlayback, RemoteCopiesPlayTheOwnersPathALittleBehindAndSmoothly) {
  const PlaybackCase& c = GetParam();
  Session s(Medium::InMemory);
  s.hub.setConditions(c.link.conditions);
  Peer& host = s.add("host");
  host.net->config.tickRate = c.tickRate;
  ASSERT_TRUE(host.net->startHost());
  Peer& a = s.client("a");
  const uint32_t id = host.spawn("mover", a.net->localClientId());
  ASSERT_TRUE(s.runUntil([&] { return a.net->spawnedObject(id) != nullptr; }));
  ASSERT_EQ(a.net->tickRate(), c.tickRate);
  Transform& mine = a.net->spawnedObject(id)->transform();
  Transform& remote = host.net->spawnedObject(id)->transform();

  // Ten seconds of riding; the first two settle the playback.
  const int frames = 600, settled = 120;
  std::vector<Vec3> remoteAt;
  double t = 0;
  for (int frame = 0; frame < frames; ++frame) {
    const TransformState pose = ownerPose(t);
    mine.setPositionAndRotation(pose.position, pose.rotation);
    s.frame();
    t += Session::kFrame;
    remoteAt.push_back(remote.position());
  }
  // Each remote position is the owner's of some earlier moment: its angle on the circle says which.
  double worstOffPath = 0, worstLag = 0, lagSum = 0, worstStep = 0;
  for (int frame = settled; frame < frames; ++frame) {
    const Vec3 p = remoteAt[frame];
    worstOffPath = std::max<double>(worstOffPath, std::abs(std::hypot(p.x, p.z) - kRadius));
    const double shownAngle = std::atan2(p.x, p.z), ownerAngle = (frame + 1) * Session::kFrame * kSpeed / kRadius;
    const double behind = std::remainder(ownerAngle - shownAngle, 2 * M_PI) * kRadius / kSpeed;
    worstLag = std::max(worstLag, behind);
    lagSum += behind;
    worstStep = std::max<double>(worstStep, distance(p, remoteAt[frame - 1]));
  }
  const double meanLag = lagSum / (frames - settled), nominalStep = kSpeed * Session::kFrame;
  RecordProperty("mean_ms_behind", static_cast<int>(meanLag * 1000));
  RecordProperty("most_ms_behind", static_cast<int>(worstLag * 1000));
  RecordProperty("most_mm_off_path", static_cast<int>(worstOffPath * 1000));
  const double playbackDelay = NetworkTransform().bufferTicks / c.tickRate;
  EXPECT_LT(worstLag, playbackDelay + c.link.mostBehindSeconds);
  EXPECT_LT(worstOffPath, c.link.mostOffPath) << "interpolation keeps to the owner's path";
  EXPECT_LT(worstStep, 1.6 * nominalStep) << "no jumps: after a stall the playback catches up gradually";
}

// Clean: one tick of sending and a frame or two of handling past the delay.
const Link kClean{"Clean", {}, 0.05, 0.005};
// A mobile link on a bad day: 40-60 ms one way, reordering, 30 % of state
// packets lost (runs of lost ones make the copy cut the circle's chords).
const Link kRough{"Rough", {.delaySeconds = 0.04, .jitterSeconds = 0.02, .unreliableLoss = 0.3}, 0.4, 0.2f};

INSTANTIATE_TEST_SUITE_P(Net, PosePlayback,
                         testing::Values(PlaybackCase{30, kClean}, PlaybackCase{30, kRough}, PlaybackCase{15, kClean},
                                         PlaybackCase{15, kRough}),
                         caseName);

}  // namespace
}  // namespace rl::test
