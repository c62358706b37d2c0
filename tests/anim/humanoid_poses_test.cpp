// The ready-made rider poses on a T-pose humanoid: where the limbs end up.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/humanoid_poses.h"
#include "engine/anim/skeleton.h"
#include "rig_fixture.h"

namespace rl::test {
namespace {

/// A T-pose humanoid with Mixamo bone names, facing +Z, hips 1 m up.
struct Humanoid {
  // The order of the members matters: arm() and leg() run as initialisers and use game, upperChest
  // and hips, which must already be set.
  Game game{quietGame()};
  Transform& model = node(game, "rider model", nullptr, {});
  Transform& hips = bone("Hips", &model, {0, 1, 0});
  Transform& spine = bone("Spine", &hips, {0, 0.1f, 0});
  Transform& chest = bone("Spine1", &spine, {0, 0.12f, 0});
  Transform& upperChest = bone("Spine2", &chest, {0, 0.12f, 0});
  Transform& neck = bone("Neck", &upperChest, {0, 0.15f, 0});
  Transform& head = bone("Head", &neck, {0, 0.1f, 0});
  // The sign mirrors the limb: left lies on negative x, right on positive.
  Transform& leftHand = arm("Left", -1);
  Transform& rightHand = arm("Right", 1);
  Transform& leftFoot = leg("Left", -1);
  Transform& rightFoot = leg("Right", 1);
  Skeleton& skeleton = model.gameObject().addComponent<Skeleton>("mixamorig:Hips");
  Animator& animator = model.gameObject().addComponent<Animator>();

  // Adds the prefix here, so the tests can use the short names.
  Transform& bone(const std::string& name, Transform* parent, Vec3 at) {
    return node(game, "mixamorig:" + name, parent, at);
  }
  // With no rotations the arm points straight out, and the hand ends 0.05 + 0.1 + 0.28 + 0.25 =
  // 0.68 m from the middle.
  Transform& arm(const std::string& side, float x) {
    Transform& shoulder = bone(side + "Shoulder", &upperChest, {0.05f * x, 0.1f, 0});
    Transform& upper = bone(side + "Arm", &shoulder, {0.1f * x, 0, 0});
    Transform& lower = bone(side + "ForeArm", &upper, {0.28f * x, 0, 0});
    return bone(side + "Hand", &lower, {0.25f * x, 0, 0});
  }
  // Returns the foot, not the toe made last. In the bind pose the foot is 1 - 0.05 - 0.45 - 0.42 =
  // 0.08 m up.
  Transform& leg(const std::string& side, float x) {
    Transform& upper = bone(side + "UpLeg", &hips, {0.1f * x, -0.05f, 0});
    Transform& lower = bone(side + "Leg", &upper, {0, -0.45f, 0});
    Transform& foot = bone(side + "Foot", &lower, {0, -0.42f, 0});
    bone(side + "ToeBase", &foot, {0, -0.05f, 0.12f});
    return foot;
  }
  // Gives the world position. The bone must exist, as the lookup returns null for an unknown name
  // and is not checked here.
  Vec3 at(const std::string& name) { return skeleton.bone("mixamorig:" + name)->position(); }
  // No fade is given, so one frame is enough to put the whole pose on the bones.
  void show(Pose pose) {
    animator.play(std::move(pose));
    game.frame(1.f / 60);
  }
};

TEST(HumanoidPoses, SeatedRiderHasThighsForwardShinsDownAndHandsAhead) {
  Humanoid h;
  h.show(seatedRidingPose(h.skeleton));
  for (const char* side : {"Left", "Right"}) {
    SCOPED_TRACE(side);
    const std::string s = side;
    const Vec3 knee = h.at(s + "Leg"), ankle = h.at(s + "Foot"), hip = h.at(s + "UpLeg");
    // The thigh is 0.45 m long, so 0.35 m forwards is most of its length.
    EXPECT_GT(knee.z - hip.z, 0.35f) << "thigh reaches forward";
    EXPECT_LT(std::abs(knee.y - hip.y), 0.2f) << "thigh roughly level";
    // The shin measures 0.42 m, so a drop of 0.35 m leaves it little room to slant.
    EXPECT_LT(ankle.y, knee.y - 0.35f) << "shin hangs down";
    EXPECT_GT(h.at(s + "Hand").z, h.at("Spine2").z + 0.3f) << "hands reach to the front";
    EXPECT_LT(h.at(s + "Hand").y, h.at(s + "Shoulder").y) << "and down towards the grips";
  }
  EXPECT_LT(h.at("LeftLeg").x, h.at("LeftUpLeg").x) << "left knee out to the left";
  EXPECT_GT(h.at("RightLeg").x, h.at("RightUpLeg").x) << "right knee out to the right";
  EXPECT_GT(h.at("Neck").z, h.at("Hips").z) << "upper body leans forward";
}

TEST(HumanoidPoses, StandingRiderHasArmsAtTheSidesAndMirrored) {
  Humanoid h;
  h.show(standingPose(h.skeleton));
  const Vec3 left = h.at("LeftHand"), right = h.at("RightHand");
  // From upper arm to hand is 0.53 m, so a drop of over 0.4 m means the arm really hangs.
  EXPECT_LT(left.y, h.at("LeftArm").y - 0.4f) << "arms hang down";
  EXPECT_LT(std::abs(left.x), 0.45f) << "beside the body, not stretched out";
  // A mirrored pair differs in the sign of x alone.
  EXPECT_NEAR(left.x, -right.x, 1e-4f);
  EXPECT_NEAR(left.y, right.y, 1e-4f);
  EXPECT_NEAR(left.z, right.z, 1e-4f);
  EXPECT_GE(left.z, -1e-4f) << "forearms forwards, not back";
  EXPECT_LT(h.at("LeftFoot").y, 0.15f) << "legs straight below";
}

TEST(HumanoidPoses, SettingsChangeTheAnglesAndMissingBonesAreLeftOut) {
  Humanoid h;
  SeatedPoseSettings settings;
  // A name the skeleton lacks must be left out of the pose. The real left foot then keeps its bind
  // rotation and still follows the leg.
  settings.bones.leftFoot = "no such foot";
  settings.hipsOffset = Vec3{0, -0.1f, 0};
  settings.thighRaise = 0;
  settings.kneeBend = 0;
  settings.thighSpread = 0;
  const Pose pose = seatedRidingPose(h.skeleton, settings);
  EXPECT_EQ(pose.find("no such foot"), nullptr);
  ASSERT_NE(pose.find("mixamorig:Hips"), nullptr);
  h.show(pose);
  // The offset is added to the bind position: 1 - 0.1 = 0.9.
  expectNear(h.hips.localPosition(), {0, 0.9f, 0}, 1e-5f, "hips offset");
  // Thigh and shin in one line give 0.45 + 0.42 = 0.87 m straight down.
  expectNear(h.at("LeftFoot") - h.at("LeftUpLeg"), {0, -0.87f, 0}, 1e-4f, "no raise, no bend: a straight leg");
}

TEST(HumanoidPoses, IdleBreathingMovesTheSpineBones) {
  const Breathing b = idleBreathing();
  EXPECT_TRUE(b.enabled);
  EXPECT_EQ(b.bones, (std::vector<std::string>{"mixamorig:Spine", "mixamorig:Spine1", "mixamorig:Spine2"}));
  // A quarter of the way through the breath, the sway must be large enough to see.
  EXPECT_GT(angleBetween(b.rotationAt(b.periodSeconds / 4), Quat::identity()), 0.5f);
}

}  // namespace
}  // namespace rl::test
