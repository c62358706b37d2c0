// The controls belong to the owner's copy of a bike: every other copy drops
// them before their first frame, so a remote bike never touches the local
// player's controls or their stored mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/bike/controls/mobile_controller0.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "game/content/screens/play_screen.h"
#include "tests/net/session_fixture.h"

namespace rl {
namespace {

using test::Peer;

/// The real bikes with their crash status (which strips owner-only pieces) and a play screen.
void addRidingContent(Peer& peer) {
  registerRagdollContent(*peer.game);
  buildPlayScreen(*peer.game);
  registerBikeTemplates(*peer.game);
  registerBikeNetworkTemplates(*peer.net);
}

GameObject& bikeOf(Peer& peer, uint32_t id) { return peer.net->spawnedObject(id)->gameObject(); }

long startLines(Peer& peer) {
  const std::vector<std::string> lines = peer.game->log().captured();
  return std::count(lines.begin(), lines.end(), " nadaaaa");
}

class RemoteControls : public test::SessionTest {};

TEST_P(RemoteControls, OnlyTheOwnersCopyOfABikeKeepsItsControls) {
  test::Session s = session();
  Peer& host = s.host();
  addRidingContent(host);
  Peer& client = s.client("client");
  addRidingContent(client);

  const uint32_t hostBike = host.spawn(bikeTemplateId(0), kServerClientId, {0, 1, 0});
  const uint32_t clientBike = host.spawn(bikeTemplateId(1), client.net->localClientId(), {6, 1, 0});
  ASSERT_TRUE(s.runUntil([&] { return client.net->spawnedObject(hostBike) && client.net->spawnedObject(clientBike); }));
  s.settle();

  EXPECT_NE(bikeOf(host, hostBike).getComponent<MobileController0>(), nullptr);
  EXPECT_EQ(bikeOf(host, clientBike).getComponent<MobileController0>(), nullptr);
  EXPECT_NE(bikeOf(client, clientBike).getComponent<MobileController0>(), nullptr);
  EXPECT_EQ(bikeOf(client, hostBike).getComponent<MobileController0>(), nullptr);
  // Each device's controls started once: for its own bike.
  EXPECT_EQ(startLines(host), 1);
  EXPECT_EQ(startLines(client), 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, RemoteControls, ::testing::Values(test::Medium::InMemory, test::Medium::Udp),
                         test::mediumName);

}  // namespace
}  // namespace rl
