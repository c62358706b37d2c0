// The rider on a wheelie as both peers of a two-peer ride see him: the owner
// copy moves the lean targets, the remote copy poses from what was published,
// and on both the rider tips forward and slides back on the seat while the
// front wheel is up, then settles back when it comes down.
//
// The expected values come from the ridden bike's own file (its
// angleOnWheelie, the rider's MaxMin), so a retuned bike keeps the test true.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/content/content_path.h"
#include "tests/ride/ride_harness.h"

namespace rl {
namespace {

constexpr const char* kScript = "wheelie_two_peers.json";
/// How long the front must stay up for the lean and the seat slide to settle.
constexpr double kSettled = 1.2;

double num(const nlohmann::json& line, const char* key) { return line.at(key).get<double>(); }
double chestZ(const nlohmann::json& line) { return line.at("chestTargetLocal").at(2).get<double>(); }

struct Tuning {
  double angleOnWheelie = 0;
  double seatOnWheelie = 0;  ///< the rider's local z with the front up: -MaxMin.x
  double seatRiding = 0;     ///< and otherwise: -MaxMin.y
};

Tuning tuningOfBike(int bike) {
  std::ifstream in(contentPath("bikes/bike" + std::to_string(bike) + ".json"));
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json data = nlohmann::json::parse(text.str());
  const nlohmann::json& maxMin = data.at("rider").at("MaxMin");
  return {data.at("wheelie").value("angleOnWheelie", 50.0), -maxMin.at(0).get<double>(),
          -maxMin.at(1).get<double>()};
}

/// The longest stretch of lines in which the rider's published wheelie flag holds.
struct Stretch {
  double start = 0, end = 0;
  double length() const { return end - start; }
};
Stretch longestWheelie(const std::vector<nlohmann::json>& lines) {
  Stretch best, current;
  bool on = false;
  for (const nlohmann::json& l : lines) {
    const double t = num(l, "t");
    if (l.at("riderIsOnWheelie").get<bool>()) {
      if (!on) current.start = t;
      current.end = t;
      on = true;
      if (current.length() > best.length()) best = current;
    } else {
      on = false;
    }
  }
  return best;
}

/// The first line at or after time t.
const nlohmann::json& lineAt(const std::vector<nlohmann::json>& lines, double t) {
  for (const nlohmann::json& l : lines)
    if (num(l, "t") >= t) return l;
  return lines.back();
}

/// The two-peer wheelie ride, run once and read by every test.
class RiderBetweenPeers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (code_ != -1) return;  // both suites read the same ride
    const RideRun r = runRideFile(kScript);
    code_ = r.code;
    summary_ = r.summary;
    owner_ = r.of(0, "owner");
    remote_ = r.of(1, "remote");
    std::ifstream in(contentPath("rides") / kScript);
    tuning_ = tuningOfBike(nlohmann::json::parse(in).value("bike", 0));
  }
  void SetUp() override {
    ASSERT_EQ(code_, 0) << summary_;
    ASSERT_GT(owner_.size(), 400u) << summary_;
    ASSERT_GT(remote_.size(), 400u) << "the peer steps in lockstep with the host";
  }

  const std::vector<nlohmann::json>& copy(const std::string& which) { return which == "owner" ? owner_ : remote_; }

  static inline int code_ = -1;
  static inline std::string summary_;
  static inline std::vector<nlohmann::json> owner_, remote_;
  static inline Tuning tuning_;
};

TEST_F(RiderBetweenPeers, TheFrontComesUpForSecondsOnTheOwnerAndTheFlagReachesThePeer) {
  const Stretch owner = longestWheelie(owner_), remote = longestWheelie(remote_);
  EXPECT_GE(owner.length(), 3) << "the scenario must hold a wheelie; " << summary_;
  EXPECT_GE(remote.length(), owner.length() - 0.3) << "the peer sees the whole wheelie";
  EXPECT_NEAR(remote.start, owner.start, 0.25) << "within the replication delay";
  EXPECT_NE(summary_.find("crashes 0"), std::string::npos) << summary_;
  // The controller's own flag is worked out on the owner only; the peer knows the rider's published one.
  bool remoteControllerFlag = false;
  for (const nlohmann::json& l : remote_) remoteControllerFlag |= l.at("isOnWheelie").get<bool>();
  EXPECT_FALSE(remoteControllerFlag);
  EXPECT_TRUE(lineAt(owner_, owner.start + 1).at("isOnWheelie").get<bool>());
}

TEST_F(RiderBetweenPeers, OwnerAndRemoteRidersPoseAlike) {
  const Stretch wheelie = longestWheelie(owner_);
  // The remote pose comes from published values, so it matches the owner's a replication delay later.
  for (double t : {wheelie.start - 1, wheelie.start + 0.3, wheelie.start + kSettled, wheelie.end + 1.5}) {
    const nlohmann::json &o = lineAt(owner_, t), &r = lineAt(remote_, t + 0.1);
    EXPECT_NEAR(num(r, "leanFowardAngle"), num(o, "leanFowardAngle"), 0.15 * tuning_.angleOnWheelie) << "t " << t;
    EXPECT_NEAR(num(r, "riderLocalZ"), num(o, "riderLocalZ"), 0.04) << "t " << t;
    EXPECT_NEAR(chestZ(r), chestZ(o), 0.02) << "t " << t;
  }
}

class RiderOnWheelie : public RiderBetweenPeers, public testing::WithParamInterface<const char*> {};

TEST_P(RiderOnWheelie, TipsForwardTowardsTheWheelieAngle) {
  const std::vector<nlohmann::json>& lines = copy(GetParam());
  const Stretch wheelie = longestWheelie(lines);
  ASSERT_GE(wheelie.length(), kSettled + 0.5);
  const double riding = 0.1 * tuning_.angleOnWheelie, onWheelie = tuning_.angleOnWheelie;
  EXPECT_NEAR(num(lineAt(lines, wheelie.start - 0.5), "leanFowardAngle"), riding, 1) << "riding: a tenth of it";
  // A first-order lag: it rises at every step from the wheelie's start, then stays near the target.
  double last = -INFINITY;
  for (const nlohmann::json& l : lines) {
    const double t = num(l, "t");
    if (t < wheelie.start || t > wheelie.start + 0.6) continue;
    EXPECT_GE(num(l, "leanFowardAngle"), last - 1e-4) << "falls back at " << t;
    last = num(l, "leanFowardAngle");
  }
  EXPECT_LT(num(lineAt(lines, wheelie.start + 0.1), "leanFowardAngle"), 0.8 * onWheelie) << "not at once";
  EXPECT_NEAR(num(lineAt(lines, wheelie.start + kSettled), "leanFowardAngle"), onWheelie, 0.05 * onWheelie);
  EXPECT_NEAR(num(lineAt(lines, wheelie.end + 1.5), "leanFowardAngle"), riding, 1.5) << "back to riding";
}

TEST_P(RiderOnWheelie, SlidesBackOnTheSeatAndReturnsAfterwards) {
  const std::vector<nlohmann::json>& lines = copy(GetParam());
  const Stretch wheelie = longestWheelie(lines);
  ASSERT_GE(wheelie.length(), kSettled + 0.5);
  const double before = num(lineAt(lines, wheelie.start - 0.5), "riderLocalZ");
  EXPECT_NEAR(before, tuning_.seatRiding, 0.01);
  // The seat slide follows smoothly: barely moved on the first wheelie step, settled a second later.
  EXPECT_GT(num(lineAt(lines, wheelie.start), "riderLocalZ"), tuning_.seatRiding - 0.03);
  const double settled = num(lineAt(lines, wheelie.start + kSettled), "riderLocalZ");
  EXPECT_NEAR(settled, tuning_.seatOnWheelie, 0.01);
  EXPECT_LT(settled, before - 0.05) << "the rider moved back along the bike";
  EXPECT_NEAR(num(lineAt(lines, wheelie.end + 1.5), "riderLocalZ"), tuning_.seatRiding, 0.01) << "and forward again";
}

TEST_P(RiderOnWheelie, TheChestDropsItsForwardTipAtOnceWhileTheFrontIsUp) {
  const std::vector<nlohmann::json>& lines = copy(GetParam());
  const Stretch wheelie = longestWheelie(lines);
  ASSERT_GE(wheelie.length(), kSettled + 0.5);
  // Riding, the chest target sits tipped forward by the rider's extra pitch;
  // with the front up that pitch is left out, the same step the flag is seen.
  EXPECT_GT(chestZ(lineAt(lines, wheelie.start - 0.5)), 0.03);
  for (const nlohmann::json& l : lines) {
    const double t = num(l, "t");
    if (t >= wheelie.start + 0.04 && t <= wheelie.end) {
      EXPECT_NEAR(chestZ(l), 0, 1e-3) << "at " << t;
    }
  }
  EXPECT_GT(chestZ(lineAt(lines, wheelie.end + 1.5)), 0.03) << "tipped forward again";
}

INSTANTIATE_TEST_SUITE_P(BothCopies, RiderOnWheelie, testing::Values("owner", "remote"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(TwoPeerRide, ThePeersBikeAppearsAwayFromTheRiddenOne) {
  // Both bikes at one spawn point would knock the ridden bike about before any input.
  const RideRun r = runRideScript(R"({"peers": 2, "seconds": 2, "control": "buttons", "events": []})");
  ASSERT_EQ(r.code, 0) << r.summary;
  const std::vector<nlohmann::json> owner = r.of(0, "owner");
  ASSERT_FALSE(owner.empty());
  // It drops onto the street where it was put; it does not slide along it.
  const nlohmann::json& start = owner.front().at("position");
  for (const nlohmann::json& l : owner) {
    const nlohmann::json& p = l.at("position");
    EXPECT_NEAR(p.at(0).get<double>(), start.at(0).get<double>(), 0.3) << "pushed sideways at " << num(l, "t");
    EXPECT_NEAR(p.at(2).get<double>(), start.at(2).get<double>(), 0.3) << "pushed along at " << num(l, "t");
  }
}

}  // namespace
}  // namespace rl
