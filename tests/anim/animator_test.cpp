// The animator: poses on bones, cross-fades, breathing, and the skeleton's
// bind pose and lookups it relies on.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "rig_fixture.h"

namespace rl::test {
namespace {

/// A skeleton "body" with bones hips -> spine -> chest, a bent arm, and a
/// prop (not a bone's business) below the hips; bind rotations not identity.
struct BodyScene {
  // The members are built in the order they are declared: the game first, then each node after its
  // parent, and the skeleton once all the bones stand in their bind pose.
  Game game{quietGame()};
  Transform& body = node(game, "body", nullptr, {});
  Transform& hips = node(game, "hips", &body, {0, 1, 0}, Quat::fromEuler(0, 10, 0));
  Transform& spine = node(game, "spine", &hips, {0, 0.2f, 0}, Quat::fromEuler(5, 0, 0));
  Transform& chest = node(game, "chest", &spine, {0, 0.2f, 0});
  Transform& arm = node(game, "arm", &chest, {0.2f, 0.1f, 0}, Quat::fromEuler(0, 0, -80));
  Transform& prop = node(game, "prop", &hips, {0, 0, 0.3f});
  Skeleton& skeleton = body.gameObject().addComponent<Skeleton>();
  Animator& animator = body.gameObject().addComponent<Animator>();
  // Ten frames make a second, so a fade of 1 s moves on by a tenth per frame.
  static constexpr float dt = 0.1f;
  void frame() { game.frame(dt); }
};

// Names two bones and no others, so tests can check what happens to the hips, arm and prop when a
// pose leaves them out.
Pose turned(Quat spine, Quat chest) {
  Pose p;
  p.setRotation("spine", spine);
  p.setRotation("chest", chest);
  return p;
}

TEST(Skeleton, FindsBonesByNameAndRemembersTheirBindPose) {
  BodyScene s;
  EXPECT_EQ(s.skeleton.bone("chest"), &s.chest);
  EXPECT_EQ(s.skeleton.bone("nope"), nullptr);
  // Without a root name the root is the child of the skeleton's object, not the object itself.
  EXPECT_EQ(s.skeleton.rootBone(), &s.hips);
  s.spine.setLocalRotation(Quat::fromEuler(60, 0, 0));
  s.skeleton.resetToBindPose();
  EXPECT_EQ(s.spine.localRotation(), Quat::fromEuler(5, 0, 0));
}

TEST(Skeleton, RootBoneNameLimitsTheBonesToItsSubtree) {
  BodyScene s;
  Transform& model = node(s.game, "model", &s.body, {});
  node(s.game, "mixamorig:Hips", &model, {0, 1, 0});
  Skeleton& named = model.gameObject().addComponent<Skeleton>("mixamorig:Hips");
  EXPECT_NE(named.bone("mixamorig:Hips"), nullptr);
  // The chest exists in the same scene but lies outside the named subtree. The model node above
  // the named root is not counted as a bone either.
  EXPECT_EQ(named.bone("chest"), nullptr);
  EXPECT_EQ(named.bones().size(), 1u);
}

TEST(Skeleton, TurningABoneByADeltaIsAboutTheCharactersBindAxes) {
  BodyScene s;
  // The arm's parent chain is turned at bind (hips yaw 10, spine pitch 5), yet
  // a yaw of 30 about the character's up turns the arm's world rotation by exactly that.
  const Quat before = s.arm.rotation();
  s.arm.setLocalRotation(s.skeleton.bindRotationTurnedBy("arm", Quat::angleAxis(30, Vec3::up())));
  // The delta stands on the left of the product, which turns about the character's axes; on the
  // right it would turn about the arm's own tilted ones. The body is not rotated, so its up is
  // also the world's.
  expectSameRotation(s.arm.rotation(), Quat::angleAxis(30, Vec3::up()) * before, 1e-3f);
}

TEST(Animator, CrossFadeReachesTheTargetPose) {
  BodyScene s;
  const Quat a = Quat::fromEuler(20, 0, 0), b = Quat::fromEuler(-20, 30, 0);
  // Played without a fade, the pose is fully reached in a single frame.
  s.animator.play(turned(a, a));
  s.frame();
  EXPECT_EQ(s.spine.localRotation(), a);
  s.animator.play(turned(b, b), 1.f);
  for (int i = 0; i < 5; ++i) s.frame();  // half way
  // Being half the full angle from a and also half from b puts the bone in the middle of the
  // shortest turn between them.
  EXPECT_NEAR(angleBetween(s.spine.localRotation(), a), angleBetween(a, b) / 2, 0.05f);
  EXPECT_NEAR(angleBetween(s.spine.localRotation(), b), angleBetween(a, b) / 2, 0.05f);
  EXPECT_TRUE(s.animator.crossFading());
  for (int i = 0; i < 5; ++i) s.frame();
  expectSameRotation(s.spine.localRotation(), b, 1e-3f);
  expectSameRotation(s.chest.localRotation(), b, 1e-3f);
  EXPECT_FALSE(s.animator.crossFading());
}

TEST(Animator, PlayingDuringAFadeStartsFromTheBlendReached) {
  BodyScene s;
  s.animator.play(turned(Quat::identity(), Quat::identity()));
  s.frame();
  s.animator.play(turned(Quat::fromEuler(40, 0, 0), Quat::identity()), 1.f);
  for (int i = 0; i < 5; ++i) s.frame();
  // Halfway from 0 to 40 degrees, so about 20.
  const Quat reached = s.spine.localRotation();
  s.animator.play(turned(Quat::fromEuler(-40, 0, 0), Quat::identity()), 1.f);
  s.frame();
  // From 20 towards -40 is 60 degrees, and a tenth of it is 6. Starting again from the full 40
  // would give 32 after one frame, 12 away from the blend reached, and fail.
  EXPECT_LT(angleBetween(s.spine.localRotation(), reached), 9.f) << "a tenth of the way on, no jump";
}

TEST(Animator, BonesMissingFromOnePoseFadeFromOrToTheirBindPose) {
  BodyScene s;
  // The two poses share no bone, so in the fade each bone has a rotation on one side only and the
  // bind pose has to supply the other.
  Pose spineOnly;
  spineOnly.setRotation("spine", Quat::fromEuler(40, 0, 0));
  Pose withHips;
  withHips.setRotation("hips", Quat::fromEuler(0, 50, 0));
  withHips.setPosition("hips", {0, 0.8f, 0.1f});
  s.animator.play(spineOnly);
  s.frame();
  s.animator.play(withHips, 1.f);
  for (int i = 0; i < 5; ++i) s.frame();
  // The spine goes from 40 to its bind pitch of 5, so it stands at 22.5 degrees halfway.
  expectSameRotation(s.spine.localRotation(), slerp(Quat::fromEuler(40, 0, 0), Quat::fromEuler(5, 0, 0), 0.5f),
                     0.05f, "spine halfway back to bind");
  expectSameRotation(s.hips.localRotation(), slerp(Quat::fromEuler(0, 10, 0), Quat::fromEuler(0, 50, 0), 0.5f),
                     0.05f, "hips halfway from bind");
  // The bind height 1 and the pose's 0.8 meet at 0.9, and z is half of 0.1.
  expectNear(s.hips.localPosition(), {0, 0.9f, 0.05f}, 1e-4f, "hips position halfway from bind");
}

TEST(Animator, WritesOnlyTheBonesItsPosesName) {
  BodyScene s;
  s.prop.setLocalRotation(Quat::fromEuler(0, 0, 33));  // the game's own node
  s.animator.play(turned(Quat::fromEuler(10, 0, 0), Quat::fromEuler(10, 0, 0)));
  s.frame();
  EXPECT_EQ(s.prop.localRotation(), Quat::fromEuler(0, 0, 33));
  // The arm is a bone of the skeleton, yet no pose names it, so it keeps its bind rotation
  // exactly.
  EXPECT_EQ(s.arm.localRotation(), Quat::fromEuler(0, 0, -80));
}

TEST(Animator, BreathingSwaysAroundThePoseWithoutAccumulating) {
  BodyScene s;
  const Quat posed = Quat::fromEuler(10, 0, 0);
  s.animator.play(turned(posed, posed));
  Breathing breathing;
  breathing.enabled = true;
  breathing.amplitudeDegrees = 2;
  // Twenty frames of 0.1 s cover exactly one period, which is why the loop ends where the breath
  // began.
  breathing.periodSeconds = 2;
  breathing.bones = {"chest", "arm"};  // the arm is not in the pose: it breathes from its bind
  s.animator.setBreathing(breathing);
  float largest = 0;
  for (int i = 0; i < 20; ++i) {  // one whole breath
    s.frame();
    largest = std::max(largest, angleBetween(s.chest.localRotation(), posed));
    // Checked on every frame: a sway added to the previous frame's result instead of the pose
    // would drift past the 2 degrees. The extra 0.001 allows for rounding.
    EXPECT_LE(angleBetween(s.chest.localRotation(), posed), 2.001f);
    EXPECT_LE(angleBetween(s.arm.localRotation(), Quat::fromEuler(0, 0, -80)), 2.001f);
  }
  EXPECT_GT(largest, 1.9f) << "the chest breathes";
  expectSameRotation(s.chest.localRotation(), posed, 1e-3f, "back where it started after a breath");
  expectSameRotation(s.arm.localRotation(), Quat::fromEuler(0, 0, -80), 1e-3f);
  EXPECT_EQ(s.spine.localRotation(), posed) << "bones that do not breathe hold the pose";
}

TEST(Animator, ADisabledAnimatorLeavesTheBonesAlone) {
  BodyScene s;
  s.animator.play(turned(Quat::fromEuler(30, 0, 0), Quat::identity()));
  s.frame();
  s.animator.setEnabled(false);
  // Moves the spine off the pose by hand; an animator still at work would put the 30 degrees back
  // on the next frame.
  s.spine.setLocalRotation(Quat::identity());
  s.frame();
  EXPECT_EQ(s.spine.localRotation(), Quat::identity());
}

TEST(Animator, UnknownBonesAreReportedOnceAndSkipped) {
  BodyScene s;
  s.game.log().setCapture(true);
  Pose pose = turned(Quat::fromEuler(30, 0, 0), Quat::identity());
  pose.setRotation("tail", Quat::identity());
  s.animator.play(pose);
  // Three frames apply the same pose three times, yet the unknown name may be reported just once.
  for (int i = 0; i < 3; ++i) s.frame();
  const auto lines = s.game.log().captured();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("'tail'") != std::string::npos; }),
            1);
  // One unknown name must not cost the rest of the pose.
  EXPECT_EQ(s.spine.localRotation(), Quat::fromEuler(30, 0, 0));
}

TEST(Animator, FindsASkeletonAboveIt) {
  BodyScene s;
  Animator& lower = s.chest.gameObject().addComponent<Animator>();
  // Leaves the lower animator as the sole writer of the bones.
  s.animator.setEnabled(false);
  lower.play(turned(Quat::fromEuler(12, 0, 0), Quat::identity()));
  s.frame();
  EXPECT_EQ(lower.skeleton(), &s.skeleton);
  // The spine is the parent of the animator's own object, so a pose reaches bones above the
  // animator as well.
  EXPECT_EQ(s.spine.localRotation(), Quat::fromEuler(12, 0, 0));
}

}  // namespace
}  // namespace rl::test
