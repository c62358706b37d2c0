// The rider on the owner's machine and on another player's: two peers in one
// process over the in-memory transport, the bike owned by the client, so the
// host holds the remote copy.
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "tests/net/session_fixture.h"
#include "tests/rider/rider_world.h"

namespace rl::test {
namespace {

/// A floating world with the rider bikes on one peer.
void prepare(Peer& peer) {
  // Both peers need the same set-up, because the bike spawned on the host is also built on the
  // client. With gravity off the bikes hover just above the two boxes. Each peer has its own
  // boxes, which can be switched off separately.
  Game& game = *peer.game;
  physicsOf(game).setGravity({});
  groundBox(game, "rear ground", -10);
  groundBox(game, "front ground", 10);
  registerRiderBikes(game);
  registerBikeNetworkTemplates(*peer.net);
}

class OwnerAndRemote : public testing::Test {
 protected:
  void SetUp() override {
    prepare(host);
    prepare(client);
    // The host spawns the bike but hands it to the client. The same id finds both copies, and the
    // client's exists only after some frames of the session, hence the wait before the views are
    // taken.
    bikeId = host.spawn("bike0", client.net->localClientId(), {0, 0.001f, 0});
    ASSERT_TRUE(s.runUntil([&] { return client.net->spawnedObject(bikeId) != nullptr; }));
    owner = RiderView::of(client.net->spawnedObject(bikeId)->gameObject());
    remote = RiderView::of(host.net->spawnedObject(bikeId)->gameObject());
    ASSERT_TRUE(owner.posing->isOwner());
    ASSERT_FALSE(remote.posing->isOwner());
    s.frame();
    // Only the owner's body is pinned.
    owner.moto->rb->setKinematic(true);
  }
  /// Frames of the whole session with the owner's controls held.
  void hold(float steer, float lean, int frames) {
    // Writes only to the owner's controls, so whatever the remote copy shows of them has come
    // through the session.
    for (int i = 0; i < frames; ++i) {
      owner.moto->customSteerAxis = steer;
      owner.moto->customLeanAxis.setValue(lean);
      s.frame();
    }
  }
  // The game passed in decides whose keyboard is used, but both frames advance the whole session.
  // The key is held for one frame and released for the next.
  static void pressKey(Session& s, Game& game) {
    game.input().setKey(Key::R, true);
    s.frame();
    game.input().setKey(Key::R, false);
    s.frame();
  }
  /// The chest target's world rotation the pose gives with yaw sign `g`.
  static Quat chestRotation(const RiderView& v, float g) {
    // The owner's pitch comes from its local value, a remote copy's from the replicated one. With
    // lean -1 and side 40, the yaw is the bike's plus 0.1 and then 40 more or less depending on
    // `g`, while the roll is 39.5 either way.
    const MotoProceduralIKHandler& p = *v.posing;
    const float lean = v.moto->customLeanAxis.value(), side = p.leanSidewaysAngle.value();
    const float pitch = p.isOwner() ? p.turnAngleX : p.turnAngleXNV.value();
    return Quat::fromEuler(p.initialChestRotationX + pitch, v.moto->transform().eulerAngles().y - 0.1f * lean + g * side,
                           0.5f * lean + side);
  }

  Session s{Medium::InMemory};
  Peer& host = s.host();
  Peer& client = s.client("rider");
  uint32_t bikeId = 0;
  RiderView owner, remote;
};

// Does not use the fixture, whose set-up waits until the client has its bike. Here the client
// never runs a frame, so the host's copy has only its starting values.
TEST(RemoteCopy, WithNothingReceivedPosesWithTheInitialValues) {
  Session s{Medium::InMemory};
  Peer& host = s.host();
  Peer& client = s.client("rider");
  prepare(host);
  prepare(client);
  const uint32_t bikeId = host.spawn("bike0", client.net->localClientId(), {0, 0.001f, 0});
  // Only the host runs from here: the owner never even hears of its bike.
  for (int i = 0; i < 30; ++i) host.game->frame(Session::kFrame);
  const RiderView remote = RiderView::of(host.net->spawnedObject(bikeId)->gameObject());
  ASSERT_FALSE(remote.posing->isOwner());
  const MotoProceduralIKHandler& p = *remote.posing;
  EXPECT_EQ(p.impactDirectionNV.value(), (Vec3{0, 0, 1}));
  // No forward lean is added: the 5 degrees an owner settles at have not arrived, which leaves the
  // authored pitch offset alone.
  expectRotation(remote.rider().localRotation(), Quat::fromEuler(p.rotationOffset.x, 0, 0));
  EXPECT_NEAR(p.chestIKTarget->localPosition().length(), (p.chestOffset + Vec3{0, 0, 0.05f}).length(), 1e-4f);
  // With no lean the yaw sign makes no difference, so this is simply the bike's heading with the
  // starting pitch.
  expectRotation(p.chestIKTarget->rotation(), Quat::fromEuler(p.initialChestRotationX, remote.moto->transform().eulerAngles().y, 0));
  EXPECT_NEAR(remote.rider().localPosition().z, -p.MaxMin.y, 1e-3f);
}

TEST_F(OwnerAndRemote, DifferOnlyInTheChestShiftAndTheSignOfItsYaw) {
  hold(1, -1, 360);
  ASSERT_NEAR(owner.posing->leanSidewaysAngle.value(), 40, 0.1f);
  ASSERT_NEAR(remote.posing->leanSidewaysAngle.value(), 40, 0.1f) << "the lean arrived";
  const Vec3 offset = owner.posing->chestOffset;
  // Full left lean moves the chest by 0.25 on the owner and 0.35 on the remote copy. Comparing
  // lengths tests this shift apart from the rotation.
  EXPECT_NEAR(owner.posing->chestIKTarget->localPosition().length(), (offset + Vec3{0.25f, 0, 0.05f}).length(), 1e-4f);
  EXPECT_NEAR(remote.posing->chestIKTarget->localPosition().length(), (offset + Vec3{0.35f, 0, 0.05f}).length(), 1e-4f);
  expectRotation(owner.posing->chestIKTarget->rotation(), chestRotation(owner, -1));
  expectRotation(remote.posing->chestIKTarget->rotation(), chestRotation(remote, 1));
  // The two signs put the yaw about 80 degrees apart at a side lean of 40, so this shows that the
  // check above can tell them apart.
  EXPECT_GT(angleBetween(remote.posing->chestIKTarget->rotation(), chestRotation(remote, -1)), 20.f);
  // The rest of the pose is the same on both screens.
  expectRotation(remote.rider().localRotation(), owner.rider().localRotation(), 0.1f);
  EXPECT_NEAR(remote.rider().localPosition().z, owner.rider().localPosition().z, 1e-3f);
}

TEST_F(OwnerAndRemote, ASlowWheelieLiftsTheFootOnlyOnTheOwnersScreen) {
  s.settle(60);
  // Only the client loses its front ground. The host's bike still has the box under its wheel, so
  // the remote copy can learn of the wheelie only from the owner.
  client.game->find("front ground")->setActive(false);
  s.settle(60);
  EXPECT_TRUE(remote.posing->isOnWheelie.value()) << "the posing flag is replicated";
  EXPECT_NEAR(owner.pegWeight(), 1, 1e-3f);
  EXPECT_NEAR(remote.pegWeight(), 0, 1e-3f) << "the controller's own flag is only known to the owner";
  EXPECT_NEAR(remote.groundFootWeight(), 1, 1e-3f);
}

TEST_F(OwnerAndRemote, OnlyTheOwnersRKeyPutsTheRiderBack) {
  owner.status->dislodged.setValue(true);
  s.settle(30);
  ASSERT_FALSE(owner.riderShown());
  ASSERT_FALSE(remote.riderShown());
  EXPECT_TRUE(remote.anim->gameObject().getComponent<CapsuleCollider>()->enabled())
      << "only the owner switches its rider capsule off";

  // The session is given time to settle after the key, so a request sent to the owner would have
  // shown its effect by the checks below.
  pressKey(s, *host.game);
  s.settle();
  EXPECT_TRUE(remote.status->dislodged.value()) << "R on another player's machine does nothing to this bike";
  EXPECT_FALSE(remote.riderShown());
  EXPECT_FALSE(owner.riderShown());

  pressKey(s, *client.game);
  EXPECT_TRUE(owner.riderShown());
  ASSERT_TRUE(s.runUntil([&] { return !remote.status->dislodged.value(); }));
  // The wait can end on the very frame the flag arrives, so the remote copy gets one more frame to
  // act on it.
  s.frame();
  EXPECT_TRUE(remote.riderShown()) << "a remote copy shows the rider once the cleared flag arrives";
  EXPECT_TRUE(remote.helmetShown());
}

}  // namespace
}  // namespace rl::test
