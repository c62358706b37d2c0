#pragma once
// Small scenes for the rig tests: a game with no log file, a three-bone chain
// (a straight leg of two 0.5 m bones hanging from 1 m up) and vector checks.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace rl::test {

inline GameConfig quietGame() {
  GameConfig config;
  config.logToFile = false;
  config.name = "anim-test";
  return config;
}

inline Transform& node(Game& game, const std::string& name, Transform* parent, Vec3 localPosition,
                       Quat localRotation = Quat::identity()) {
  Transform& t = game.create(name, parent).transform();
  t.setLocalPosition(localPosition);
  t.setLocalRotation(localRotation);
  return t;
}

/// root (hip) at (0, 1, 0) -> mid (knee) 0.5 below -> tip (ankle) 0.5 below
/// that, under a "rig" object; a "target" object at the root level.
struct ChainScene {
  Game game{quietGame()};
  Transform& rig = node(game, "rig", nullptr, {});
  Transform& root = node(game, "root", &rig, {0, 1, 0});
  Transform& mid = node(game, "mid", &root, {0, -0.5f, 0});
  Transform& tip = node(game, "tip", &mid, {0, -0.5f, 0});
  Transform& target = node(game, "target", nullptr, {});
};

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what = "") {
  EXPECT_LE(distance(actual, expected), tolerance)
      << what << " at (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
      << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline void expectSameRotation(Quat actual, Quat expected, float toleranceDegrees, const char* what = "") {
  EXPECT_LE(angleBetween(actual, expected), toleranceDegrees) << what;
}

/// Local pose of a transform, for comparing whole poses between frames.
struct LocalPose {
  Vec3 position;
  Quat rotation;
  explicit LocalPose(const Transform& t) : position(t.localPosition()), rotation(t.localRotation()) {}
  bool operator==(const LocalPose&) const = default;
};

}  // namespace rl::test
