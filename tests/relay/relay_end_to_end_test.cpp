// The relay path with real processes on loopback: `rodalivre-services all` runs
// sign-in, lobby and relay; a host and a client (each a game of its own in this
// process, with the real bike content) sign in, the host creates an allocation
// and reads its join code, the client joins by code, and both start the
// networking layer over relay transports built from their endpoint data. The
// host's bike and the client's bike exist on both, with their replicated
// variables and transforms.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/relay_endpoint_json.h"
#include "engine/net/relay_transport.h"
#include "engine/physics/box_collider.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "tests/server/lobby_api.h"
#include "tests/server/service_process.h"

namespace rl::test {
namespace {

constexpr float kFrame = 0.02f;

struct Services {
  TempDir dir;
  ServiceProcess all{{"all", "--key-file", dir.path("signing.key"), "--store", dir.path("lobbies.sqlite")}};
  Player player() const { return Player(all.url(), all.url()); }
};

/// A game with the bike content whose session runs over the relay.
struct RelayBikePeer {
  std::unique_ptr<Game> game;
  NetworkManager* net = nullptr;

  RelayBikePeer(const char* name, const RelayEndpoint& endpoint) {
    game = std::make_unique<Game>(GameConfig{.logToFile = false, .name = name});
    game->log().setEcho(false);
    GameObject& ground = game->create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({100, 1, 100});
    registerBikeTemplates(*game);
    net = &game->create("MultiplayerObj").addComponent<NetworkManager>();
    auto transport = std::make_unique<RelayTransport>();
    transport->setRelayServerData(endpoint);
    net->setTransport(std::move(transport));
    registerBikeNetworkTemplates(*net);
  }
  MotoController& moto(uint32_t id) const {
    return *net->spawnedObject(id)->gameObject().getComponent<MotoController>();
  }
};

RelayEndpoint endpointOf(const ApiReply& reply) {
  std::optional<RelayEndpoint> e = relayEndpointFromJson(reply.body["endpoint"]);
  EXPECT_TRUE(e) << reply.body;
  return e.value_or(RelayEndpoint{});
}

class RelayEndToEnd : public ::testing::Test {
 protected:
  void frame(RelayBikePeer& a, RelayBikePeer& b) {
    a.game->frame(kFrame);
    b.game->frame(kFrame);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  template <class F>
  bool runUntil(RelayBikePeer& a, RelayBikePeer& b, F&& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) frame(a, b);
    return done();
  }
  /// Over a second of riding, how far the remote copy strays at worst from the
  /// nearest of its owner's poses of the last half second.
  float trailingDistance(RelayBikePeer& a, RelayBikePeer& b, MotoController& owner, MotoController& remote) {
    std::deque<Vec3> recent;
    float worst = 0;
    for (int i = 0; i < 50; ++i) {
      frame(a, b);
      recent.push_back(owner.transform().position());
      if (recent.size() > 25) recent.pop_front();
      float nearest = 1e9f;
      for (const Vec3& p : recent) nearest = std::min(nearest, distance(p, remote.transform().position()));
      if (i >= 25) worst = std::max(worst, nearest);
    }
    return worst;
  }
  uint32_t spawn(RelayBikePeer& host, const char* bike, ClientId owner, Vec3 at) {
    NetworkObject& object = *host.net->instantiate(bike, at).getComponent<NetworkObject>();
    object.spawnWithOwnership(owner);
    return object.networkObjectId();
  }

  Services services;
};

TEST_F(RelayEndToEnd, AClientJoinsByCodeAndBothBikesReplicateThroughTheRelay) {
  ASSERT_TRUE(services.all.running());
  const Player ana = services.player(), bia = services.player();

  const ApiReply allocation = ana.call("POST", "/v1/relay/allocations", {{"maxConnections", 5}});
  ASSERT_EQ(allocation.status, 201) << allocation.body;
  const std::string allocationId = allocation.body["allocationId"];
  const ApiReply code = ana.call("POST", "/v1/relay/allocations/" + allocationId + "/join-code", Json::object());
  ASSERT_EQ(code.status, 200) << code.body;
  const ApiReply joined = bia.call("POST", "/v1/relay/join", {{"joinCode", code.body["joinCode"]}});
  ASSERT_EQ(joined.status, 200) << joined.body;
  EXPECT_EQ(joined.body["allocationId"], allocationId);
  EXPECT_EQ(joined.body["endpoint"]["connectionType"], "dtls");

  RelayBikePeer host("host", endpointOf(allocation)), client("client", endpointOf(joined));
  ASSERT_TRUE(host.net->startHost());
  ASSERT_TRUE(client.net->startClient());
  ASSERT_TRUE(runUntil(host, client, [&] { return client.net->isConnectedClient(); }))
      << "the client never reached the host through the relay";

  const uint32_t hostBike = spawn(host, "bike0", kServerClientId, {0, 0.02f, 0});
  const uint32_t clientBike = spawn(host, "bike1", client.net->localClientId(), {5, 0.02f, 0});
  ASSERT_TRUE(runUntil(host, client, [&] {
    return client.net->spawnedObject(hostBike) && client.net->spawnedObject(clientBike);
  }));

  // The host rides forward at full throttle; the client rides its own bike.
  MotoController& hostOwner = host.moto(hostBike);
  MotoController& clientOwner = client.moto(clientBike);
  for (int i = 0; i < 100; ++i) {
    hostOwner.customAccelerationAxis = 1;
    hostOwner.rawCustomAccelerationAxis.setValue(2.f);
    clientOwner.customAccelerationAxis = 1;
    clientOwner.rawCustomAccelerationAxis.setValue(1.5f);
    frame(host, client);
  }
  MotoController& hostRemote = client.moto(hostBike);
  MotoController& clientRemote = host.moto(clientBike);
  ASSERT_TRUE(runUntil(host, client, [&] {
    return hostRemote.rawCustomAccelerationAxis.value() == 2.f && clientRemote.rawCustomAccelerationAxis.value() == 1.5f;
  })) << "replicated variables crossed the relay both ways";
  EXPECT_GT(hostRemote.deltaAngularVelocity.value(), 1.f) << "the host's rear wheel spin arrived";

  // Each remote copy plays its owner's poses back a few ticks late: it stands
  // where its owner stood a moment ago (to within the distance between two
  // ticks, the bikes making several metres a second).
  ASSERT_GT(distance(hostOwner.transform().position(), Vec3{0, 0, 0}), 1.f) << "the host's bike moved";
  EXPECT_LT(trailingDistance(host, client, hostOwner, hostRemote), 0.3f);
  EXPECT_LT(trailingDistance(host, client, clientOwner, clientRemote), 0.3f);
}

TEST_F(RelayEndToEnd, AJoinCodeFailsOnceTheHostHasLeftTheRelay) {
  ASSERT_TRUE(services.all.running());
  const Player ana = services.player();
  const ApiReply allocation = ana.call("POST", "/v1/relay/allocations", {{"maxConnections", 2}});
  ASSERT_EQ(allocation.status, 201) << allocation.body;
  const std::string path = "/v1/relay/allocations/" + allocation.body["allocationId"].get<std::string>() + "/join-code";

  RelayTransport transport;
  transport.setRelayServerData(endpointOf(allocation));
  ASSERT_TRUE(transport.listen());
  TransportEvent e;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (transport.relayState() != RelayLink::State::Bound && std::chrono::steady_clock::now() < until)
    transport.poll(e);
  ASSERT_EQ(transport.relayState(), RelayLink::State::Bound);
  EXPECT_EQ(ana.call("POST", path, Json::object()).status, 200);

  transport.close();  // the host leaves: the node ends the allocation, the service forgets it
  ApiReply after;
  const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    after = ana.call("POST", path, Json::object());
  } while (after.status == 200 && std::chrono::steady_clock::now() < later);
  EXPECT_EQ(after.status, 404);
  EXPECT_EQ(after.error(), "relay allocation not found");
}

}  // namespace
}  // namespace rl::test
