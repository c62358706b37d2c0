// The rider's animation costs what is seen or read: a bot's rider nobody sees
// is not posed every frame, yet whoever reads his bones finds the pose an
// always-posed rider would show: the crash's ragdoll, and the frame that
// brings him into view.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "game/bike/local_player.h"
#include "game/rider/crash/moto_ragdoll_joint_config.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "tests/rider/rider_world.h"

namespace rl::test {
namespace {

/// A bike standing on the ground, ridden by a bot or by the player, and a
/// main camera 8 m behind it that looks at it or away from it. The headless
/// renderer gathers a frame only when asked: a watched world asks after
/// every frame, as a window would draw one.
class CameraWorld {
 public:
  CameraWorld(bool bot, bool watched) : game(GameConfig{.logToFile = false, .name = "rider-culling-test"}), watched(watched) {
    game.log().setCapture(true);
    game.log().setEcho(false);
    GameObject& ground = game.create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
    GameObject& eye = game.create("camera");
    eye.setTag(Camera::kMainCameraTag);
    eye.addComponent<Camera>();
    camera = &eye.transform();
    camera->setPosition({0, 1.5f, -8});
    lookAtTheBike(watched);
    registerRiderBikes(game);
    GameObject& object = game.templates().instantiate("bike0", {0, 0.1f, 0}, Quat::identity());
    if (bot) object.addComponent<BotRider>();
    bike = RiderView::of(object);
  }

  void lookAtTheBike(bool at) { camera->setRotation(Quat::fromEuler(0, at ? 0.f : 180.f, 0)); }
  void frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      game.frame(kFrame);
      if (watched) renderer.lastDrawList();
    }
  }
  Animator& animator() const { return *bike.anim->characterGeometry->getComponent<Animator>(); }
  Transform& bone(const char* name) const { return *bike.anim->characterGeometry->getComponent<Skeleton>()->bone(name); }
  Vec3 markerAt(const char* name) const {
    for (Transform* t : bike.bike->getComponentsInChildren<Transform>(true))
      if (t->gameObject().name() == name) return t->position();
    ADD_FAILURE() << "no marker " << name;
    return {};
  }
  float leftHandOffGrip() const { return distance(bone("mixamorig:LeftHand").position(), markerAt("leftGrip")); }

  Game game;
  Renderer& renderer = renderOf(game);
  bool watched;
  Transform* camera = nullptr;
  RiderView bike;
};

struct WatchCase {
  const char* name;
  bool bot, watched;
  bool posedEveryFrame;
};

class RiderAnimation : public testing::TestWithParam<WatchCase> {};

TEST_P(RiderAnimation, IsPosedEveryFrameOnlyWhenSeenOrThePlayersOwn) {
  const WatchCase c = GetParam();
  CameraWorld w(c.bot, c.watched);
  for (int i = 0; i < 60; ++i) {
    w.frame();
    if (i == 0) continue;  // the first frame is seen once its rig pass is over
    EXPECT_EQ(w.animator().posedInLastPass(), c.posedEveryFrame) << "frame " << i;
  }
  if (c.posedEveryFrame)
    EXPECT_LT(w.leftHandOffGrip(), 0.04f) << "seated, the hand on the grip";
  else
    EXPECT_GT(w.leftHandOffGrip(), 0.3f) << "never posed: the bind pose's arm stretched out";
}

INSTANTIATE_TEST_SUITE_P(Riders, RiderAnimation,
                         testing::Values(WatchCase{"ABotNobodySees", true, false, false},
                                         WatchCase{"ABotInView", true, true, true},
                                         WatchCase{"ThePlayersOwnUnseen", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The local rotations of the ragdoll's jointed bones, once they have taken the rider's pose.
std::vector<Quat> ragdollPoseAfterACrash(CameraWorld& w) {
  w.bike.status->dislodged.setValue(true);
  for (int i = 0; i < 10; ++i) {
    w.frame();
    GameObject* ragdoll = w.bike.status->instantiatedRagdoll.get();
    const auto* joint = ragdoll ? ragdoll->getComponentInChildren<MotoRagdollJointConfig>() : nullptr;
    if (!joint || !joint->onAnimatorIK) continue;
    std::vector<Quat> pose;
    for (const Ref<ConfigurableJoint>& j : ragdoll->getComponent<MotoRagdollJointImitation>()->confJoints)
      pose.push_back(j->transform().localRotation());
    return pose;
  }
  ADD_FAILURE() << "the ragdoll never took the rider's pose";
  return {};
}

TEST(CulledRider, ACrashBuildsTheRagdollFromTheExactPoseOfARiderNobodySaw) {
  CameraWorld unseen(true, false), seen(true, true);
  unseen.frame(90);
  seen.frame(90);
  ASSERT_FALSE(unseen.animator().posedInLastPass());
  ASSERT_GT(unseen.leftHandOffGrip(), 0.3f) << "the unseen rider was never posed";
  ASSERT_EQ(unseen.bike.moto->transform().position(), seen.bike.moto->transform().position())
      << "the two worlds ride alike";

  const std::vector<Quat> fromUnseen = ragdollPoseAfterACrash(unseen);
  const std::vector<Quat> fromSeen = ragdollPoseAfterACrash(seen);
  ASSERT_EQ(fromUnseen.size(), fromSeen.size());
  ASSERT_FALSE(fromSeen.empty());
  for (size_t i = 0; i < fromSeen.size(); ++i) EXPECT_EQ(fromUnseen[i], fromSeen[i]) << "joint " << i;
}

TEST(CulledRider, ComingIntoViewHeIsPosedBeforeHeIsDrawn) {
  CameraWorld w(true, true);
  w.lookAtTheBike(false);
  w.frame(60);
  ASSERT_GT(w.leftHandOffGrip(), 0.3f) << "out of view the rider is not posed";

  w.lookAtTheBike(true);
  w.game.frame(kFrame);
  ASSERT_FALSE(w.animator().posedInLastPass()) << "the rig pass before any view of him leaves him";
  const Transform* glove = w.bone("mixamorig:LeftHand").find("mixamorig:LeftHand mesh");
  ASSERT_NE(glove, nullptr);
  const MeshRenderer& gloveRenderer = *glove->gameObject().getComponent<MeshRenderer>();
  const DrawList& drawn = w.renderer.lastDrawList();
  EXPECT_LT(w.leftHandOffGrip(), 0.04f) << "the frame that sees him poses him";
  const DrawItem* gloveItem = nullptr;
  for (const DrawItem& item : drawn.items)
    if (item.mesh == gloveRenderer.mesh()) gloveItem = &item;
  ASSERT_NE(gloveItem, nullptr) << "the glove is drawn";
  EXPECT_LT(distance(gloveItem->model.transformPoint({}), worldMatrix(*glove).transformPoint({})), 1e-5f)
      << "where the posed hand holds it, not where the unposed one did";

  w.frame();
  EXPECT_TRUE(w.animator().posedInLastPass()) << "in view, the next frames pose him in the rig pass";
  w.lookAtTheBike(false);
  w.frame(2);
  EXPECT_FALSE(w.animator().posedInLastPass()) << "out of view again, he is left";
}

}  // namespace
}  // namespace rl::test
