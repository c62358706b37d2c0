#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/bike/moto_controller.h"
#include "game/camera/moto_camera.h"
#include "game/camera/play_camera.h"
#include "game/camera/trocar_camera.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/ragdoll/ragdoll_content.h"
#include "tests/net/session_fixture.h"

namespace rl {
namespace {

using test::Peer;
using test::Session;

// Every peer has the play camera and the real bikes with their crash status
// (which strips owner-only pieces) and their cameras.
void addPlayCameras(Peer& peer) {
  registerRagdollContent(*peer.game);
  registerCameraContent(*peer.game);
  registerBikeTemplates(*peer.game);
  registerBikeNetworkTemplates(*peer.net);
  buildPlayCamera(*peer.game);
}

GameObject& bikeOf(Peer& peer, uint32_t id) { return peer.net->spawnedObject(id)->gameObject(); }
bool hasSwitcher(GameObject& bike) { return bike.transform().find(kCameraCanvasName) != nullptr; }
int switchersOn(Peer& peer) { return static_cast<int>(peer.game->findAll<TrocarCamera>(true).size()); }

class SessionCameras : public test::SessionTest {};

// Two riders in one session: each device keeps only its own bike's switch
// button and second camera, and its follow camera follows its own bike.
TEST_P(SessionCameras, EachPlayerKeepsOnlyTheirOwnBikesCameras) {
  Session s = session();
  Peer& host = s.host();
  addPlayCameras(host);
  Peer& client = s.client("client");
  addPlayCameras(client);

  ClientId clientId = client.net->localClientId();
  uint32_t hostBike = host.spawn(bikeTemplateId(0), kServerClientId, {0, 1, 0});
  uint32_t clientBike = host.spawn(bikeTemplateId(1), clientId, {6, 1, 0});
  ASSERT_TRUE(s.runUntil([&] {
    return client.net->spawnedObject(hostBike) && client.net->spawnedObject(clientBike);
  }));
  s.settle();

  EXPECT_TRUE(hasSwitcher(bikeOf(host, hostBike)));
  EXPECT_FALSE(hasSwitcher(bikeOf(host, clientBike)));
  EXPECT_TRUE(hasSwitcher(bikeOf(client, clientBike)));
  EXPECT_FALSE(hasSwitcher(bikeOf(client, hostBike)));
  EXPECT_EQ(switchersOn(host), 1);
  EXPECT_EQ(switchersOn(client), 1);

  for (auto [peer, own] : {std::pair{&host, hostBike}, std::pair{&client, clientBike}}) {
    Camera* main = Camera::main(*peer->game);
    ASSERT_NE(main, nullptr);
    MotoCamera* follow = main->gameObject().getComponent<MotoCamera>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target.get(), &bikeOf(*peer, own).transform());
  }
}

INSTANTIATE_TEST_SUITE_P(Cameras, SessionCameras,
                         ::testing::Values(test::Medium::InMemory, test::Medium::Udp), test::mediumName);

}  // namespace
}  // namespace rl
