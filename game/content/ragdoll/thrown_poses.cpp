#include "game/content/ragdoll/thrown_poses.h"

#include <string>

#include "engine/math/vector.h"

namespace rl {

namespace {

// Positive pitch turns +Y towards +Z (a spine leans forward, a hanging leg
// swings back); positive yaw turns -X towards +Z (the left arm swings
// forward); positive roll turns -X towards -Y (the left arm drops).
Quat pitch(float degrees) { return Quat::angleAxis(degrees, Vec3::right()); }
Quat yaw(float degrees) { return Quat::angleAxis(degrees, Vec3::up()); }
Quat roll(float degrees) { return Quat::angleAxis(degrees, Vec3::forward()); }

/// Arms: `lowered` below the T-pose (negative raises them), swung `forward`,
/// elbows bent by `elbow`. Mirrored for the right side.
void arms(Pose& pose, float lowered, float forward, float elbow) {
  pose.setRotation("mixamorig:LeftArm", roll(lowered) * yaw(forward));
  pose.setRotation("mixamorig:RightArm", roll(-lowered) * yaw(-forward));
  pose.setRotation("mixamorig:LeftForeArm", yaw(elbow));
  pose.setRotation("mixamorig:RightForeArm", yaw(-elbow));
}

/// One leg: its thigh swung `swing` degrees forward and spread `spread`
/// degrees out, its knee bent by `knee`.
void leg(Pose& pose, const char* side, float swing, float spread, float knee) {
  const float out = side[0] == 'L' ? -spread : spread;
  pose.setRotation(std::string("mixamorig:") + side + "UpLeg", yaw(out) * pitch(-swing));
  pose.setRotation(std::string("mixamorig:") + side + "Leg", pitch(knee));
}

}  // namespace

Pose thrownFallingPose() {
  Pose pose;
  pose.setRotation("mixamorig:Spine", pitch(-15));  // arched back by the throw
  pose.setRotation("mixamorig:Head", pitch(-20));
  arms(pose, -50, 35, 30);                          // flung up and ahead
  leg(pose, "Left", 25, 10, 35);                    // a stride in the air
  leg(pose, "Right", -20, 10, 60);
  return pose;
}

Pose thrownLyingPose() {
  Pose pose;
  pose.setRotation("mixamorig:Spine", pitch(5));
  pose.setRotation("mixamorig:Head", pitch(10));
  arms(pose, 45, 10, 20);
  leg(pose, "Left", 5, 8, 15);
  leg(pose, "Right", -5, 8, 25);
  return pose;
}

}  // namespace rl
