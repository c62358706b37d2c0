// The declared server calls of a networked ragdoll, between real peers: a
// host and two clients, in memory and over UDP on loopback.
#include <gtest/gtest.h>

#include "engine/net/network_object.h"
#include "game/rider/crash/moto_ragdoll_joint_imitation.h"
#include "game/rider/crash/moto_status.h"
#include "tests/net/session_fixture.h"

namespace rl::test {
namespace {

// Checks, between a host and two clients, who may spawn and despawn a networked ragdoll. Each peer
// registers the same two templates, the host spawns one bike for each client, and the server calls
// are then made through a client's own copy of a bike. Results are read by counting ragdoll
// components on each peer: runUntil waits where a change is expected, settle where none is. The
// last test makes the spawn call in a game that has no session.
void addCrashTemplates(Peer& peer) {
  peer.game->templates().add("crash bike", [](Game& g) -> GameObject& {
    GameObject& root = g.create("crash bike");
    root.addComponent<NetworkObject>();
    root.addComponent<MotoStatus>().ragdollPrefab = "net ragdoll";
    return root;
  });
  peer.game->templates().add("net ragdoll", [](Game& g) -> GameObject& {
    GameObject& root = g.create("net ragdoll");
    root.addComponent<NetworkObject>();
    root.addComponent<MotoRagdollJointImitation>();
    return root;
  });
  peer.net->registerTemplate("crash bike");
  peer.net->registerTemplate("net ragdoll");
}

// Dereferences the lookup without a check, so call it only once the bike has been spawned on this
// peer.
MotoStatus& statusOf(Peer& peer, uint32_t bike) {
  return *peer.net->spawnedObject(bike)->gameObject().getComponent<MotoStatus>();
}

std::vector<MotoRagdollJointImitation*> ragdollsOn(Peer& peer) {
  return peer.game->findAll<MotoRagdollJointImitation>(true);
}

class RagdollServerCalls : public SessionTest {};

TEST_P(RagdollServerCalls, AClientDespawnsOnlyItsOwnRagdolls) {
  Session s = session();
  Peer& host = s.host();
  addCrashTemplates(host);
  Peer& a = s.client("a");
  Peer& b = s.client("b");
  addCrashTemplates(a);
  addCrashTemplates(b);
  const ClientId idA = a.net->localClientId(), idB = b.net->localClientId();
  const uint32_t bikeA = host.spawn("crash bike", idA);
  const uint32_t bikeB = host.spawn("crash bike", idB);
  // Each client must hold the other's bike as well, because b later makes a call through its own
  // copy of bikeA.
  ASSERT_TRUE(s.runUntil([&] { return a.net->spawnedObject(bikeB) && b.net->spawnedObject(bikeA); }));

  statusOf(a, bikeA).SpawnRagdollServerRpc(Vec3{1, 2, 3}, Quat::identity(), 0);
  ASSERT_TRUE(s.runUntil([&] { return ragdollsOn(a).size() == 1 && ragdollsOn(b).size() == 1; }));
  EXPECT_EQ(ragdollsOn(host).size(), 1u);
  for (Peer* p : {&host, &a, &b}) {
    EXPECT_EQ(ragdollsOn(*p)[0]->OwnerClientId, idA) << "every copy knows whose ragdoll it is";
    EXPECT_EQ(ragdollsOn(*p)[0]->gameObject().getComponent<NetworkObject>()->ownerClientId(), idA);
  }

  // b names a's ragdolls from its own bike: refused, whatever the argument says.
  statusOf(b, bikeB).DespawnRagdollServerRpc(static_cast<int32_t>(idA));
  // A refused call gives no change to wait for. Counting at once would pass even if a despawn were
  // still on its way, so the session settles first.
  s.settle();
  EXPECT_EQ(ragdollsOn(host).size(), 1u);
  EXPECT_EQ(ragdollsOn(a).size(), 1u);
  EXPECT_FALSE(host.errors().empty()) << "the refusal is logged";

  // b cannot use a's bike to ask either: the call needs ownership.
  statusOf(b, bikeA).DespawnRagdollServerRpc(static_cast<int32_t>(idA));
  s.settle();
  EXPECT_EQ(ragdollsOn(a).size(), 1u);

  // Same bike and same argument as the refused call just before. Only the calling peer differs, so
  // ownership of the bike decides the outcome.
  statusOf(a, bikeA).DespawnRagdollServerRpc(static_cast<int32_t>(idA));
  ASSERT_TRUE(s.runUntil([&] { return ragdollsOn(a).empty() && ragdollsOn(b).empty(); }));
  EXPECT_TRUE(ragdollsOn(host).empty());
}

INSTANTIATE_TEST_SUITE_P(Media, RagdollServerCalls, testing::Values(Medium::InMemory, Medium::Udp), mediumName);

TEST(RagdollServerCallsOffline, NeedARunningSession) {
  Game game(GameConfig{.logToFile = false, .name = "offline"});
  game.log().setCapture(true);
  game.log().setEcho(false);
  GameObject& bike = game.create("bike");
  auto& status = bike.addComponent<MotoStatus>();
  game.frame(1.f / 60);
  status.SpawnRagdollServerRpc(Vec3{}, Quat::identity(), 0);
  // One more frame gives a spawn that was merely delayed the chance to show up before the count.
  game.frame(1.f / 60);
  EXPECT_TRUE(game.findAll<MotoRagdollJointImitation>().empty());
}

}  // namespace
}  // namespace rl::test
