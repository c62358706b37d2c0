// The relay path with real processes on loopback: `rodalivre-services all` runs
// sign-in, lobby and relay; a host and a client (each a game of its own in this
// process, with the real bike content and the game's service clients) sign in,
// the host creates an allocation and reads its join code, the client joins by
// code, and both start the networking layer over relay transports built from
// their endpoint data. The host's bike and the client's bike exist on both,
// with their replicated variables and transforms.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <sstream>
#include <thread>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/relay_transport.h"
#include "engine/physics/box_collider.h"
#include "engine/services/relay_client.h"
#include "engine/services/service_error.h"
#include "engine/services/signin_client.h"
#include "game/bike/moto_controller.h"
#include "game/content/bikes/bike_templates.h"
#include "tests/relay/relay_fixture.h"
#include "tests/server/blocking_http.h"
#include "tests/server/service_process.h"

namespace rl::test {
namespace {

constexpr float kFrame = 0.02f;

// The games here run their clocks many times faster than real time, and send
// as many more datagrams a second as a game would: the relay's budget is raised.
const std::vector<std::string> kFastGames{"--relay-peer-packet-rate", "1000000", "--relay-peer-packet-burst", "1000000"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

/// The sum of every series of `name` (a prefix, labels included) in a /metrics text.
double counterSum(const std::string& metrics, const std::string& name) {
  double sum = 0;
  std::istringstream lines(metrics);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name, 0) == 0) sum += std::stod(line.substr(line.rfind(' ') + 1));
  return sum;
}

struct Services {
  TempDir dir;
  ServiceProcess all{with({"all", "--key-file", dir.path("signing.key"), "--store", dir.path("lobbies.sqlite")},
                          kFastGames)};
};

/// A game with the bike content and the game's service clients.
struct RelayBikePeer {
  std::unique_ptr<Game> game = std::make_unique<Game>(GameConfig{.logToFile = false, .name = "peer"});
  services::ServiceHttp http{game->tasks()};
  services::SigninClient signin;
  services::RelayClient relay;
  NetworkManager* net = nullptr;

  explicit RelayBikePeer(const std::string& url) : signin(http, url), relay(http, signin, url) {
    game->log().setEcho(false);
    GameObject& ground = game->create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({100, 1, 100});
    registerBikeTemplates(*game);
    net = &game->create("MultiplayerObj").addComponent<NetworkManager>();
    registerBikeNetworkTemplates(*net);
  }
  /// Runs this game's frames until the future completes (ten seconds at most).
  template <class T>
  T await(Future<T> future) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!future.ready() && std::chrono::steady_clock::now() < until) {
      game->frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!future.ready()) throw std::runtime_error("no answer within ten seconds");
    return future.get();
  }
  void useRelay(const RelayEndpoint& endpoint) {
    auto transport = std::make_unique<RelayTransport>();
    transport->setRelayServerData(endpoint);
    net->setTransport(std::move(transport));
  }
  MotoController& moto(uint32_t id) const {
    return *net->spawnedObject(id)->gameObject().getComponent<MotoController>();
  }
};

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
  RelayBikePeer host(services.all.url()), client(services.all.url());
  host.await(host.signin.signInAnonymously());
  client.await(client.signin.signInAnonymously());

  const services::RelayAllocation hosted = host.await(host.relay.createAllocation(5));
  EXPECT_TRUE(hosted.endpoint.isHost);
  EXPECT_EQ(hosted.endpoint.connectionType, "dtls");
  const std::string code = host.await(host.relay.getJoinCode(hosted.allocationId));
  const services::RelayAllocation joined = client.await(client.relay.joinAllocation(code));
  EXPECT_EQ(joined.allocationId, hosted.allocationId);
  EXPECT_FALSE(joined.endpoint.isHost);

  host.useRelay(services::relayServerData(hosted, "dtls"));
  client.useRelay(services::relayServerData(joined, "dtls"));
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

  // The relay dropped none of the honest peers' datagrams (its figures reach /metrics within a moment).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string metrics = httpRequest("GET", services.all.url() + "/metrics").body;
  EXPECT_GT(counterSum(metrics, "rl_relay_packets_total"), 100);
  EXPECT_EQ(counterSum(metrics, "rl_relay_drops_total{"), 0) << metrics;
}

TEST_F(RelayEndToEnd, AJoinCodeFailsOnceTheHostHasLeftTheRelay) {
  ASSERT_TRUE(services.all.running());
  RelayBikePeer host(services.all.url());
  host.await(host.signin.signInAnonymously());
  const services::RelayAllocation hosted = host.await(host.relay.createAllocation(2));

  RelayTransport transport;
  transport.setRelayServerData(hosted.endpoint);
  ASSERT_TRUE(transport.listen());
  TransportEvent e;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (transport.relayState() != RelayLink::State::Bound && std::chrono::steady_clock::now() < until)
    transport.poll(e);
  ASSERT_EQ(transport.relayState(), RelayLink::State::Bound);
  EXPECT_FALSE(host.await(host.relay.getJoinCode(hosted.allocationId)).empty());

  transport.close();  // the host leaves: the node ends the allocation, the service forgets it
  std::string failure;
  const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (failure.empty() && std::chrono::steady_clock::now() < later) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    try {
      host.await(host.relay.getJoinCode(hosted.allocationId));
    } catch (const services::ServiceError& error) {
      failure = error.what();
      EXPECT_EQ(error.status(), 404);
    }
  }
  EXPECT_EQ(failure, "relay allocation not found") << "the failure carries the service's own text";
}

TEST_F(RelayEndToEnd, TheRelayClientFailsWithTheServicesTextBeforeSignInAndForUnknownCodes) {
  ASSERT_TRUE(services.all.running());
  RelayBikePeer player(services.all.url());
  auto failureOf = [&](auto future) -> std::string {
    try {
      player.await(future);
    } catch (const services::ServiceError& error) {
      return error.what();
    }
    return "(succeeded)";
  };
  EXPECT_NE(failureOf(player.relay.createAllocation(2)), "(succeeded)") << "nothing before sign-in";
  player.await(player.signin.signInAnonymously());
  EXPECT_EQ(failureOf(player.relay.joinAllocation("ZZZZZZZZ")), "relay join code not found");
  EXPECT_EQ(failureOf(player.relay.getJoinCode("AAAAAAAAAAAAAAAAAAAAAA")), "relay allocation not found");
  EXPECT_NE(failureOf(player.relay.createAllocation(0)).find("maxConnections"), std::string::npos);
}

TEST(RelayScaleOut, OneServicePlacesAllocationsOnAnotherRelayProcesssNode) {
  // Two relay processes that share the signing key: the first places every
  // other allocation on the second's node.
  TempDir dir;
  const std::string key = dir.path("signing.key");
  uint16_t peerPort = 0;
  {
    RelayUdpSocket probe;  // a UDP port that was free a moment ago
    ASSERT_TRUE(probe.open("127.0.0.1", 0));
    peerPort = probe.localPort();
  }
  ServiceProcess peer{{"relay", "--key-file", key, "--relay-port", std::to_string(peerPort)}};
  // A bind timeout of a second makes the front ask the other node from then on.
  ServiceProcess front{{"all", "--key-file", key, "--store", dir.path("lobbies.sqlite"), "--relay-peer-node",
                        "127.0.0.1:" + std::to_string(peerPort), "--relay-bind-timeout", "1"}};
  ASSERT_TRUE(peer.running() && front.running());

  RelayBikePeer ana(front.url()), bia(front.url());
  ana.await(ana.signin.signInAnonymously());
  bia.await(bia.signin.signInAnonymously());
  const services::RelayAllocation own = ana.await(ana.relay.createAllocation(2));
  const services::RelayAllocation placed = ana.await(ana.relay.createAllocation(2));
  EXPECT_NE(own.endpoint.port, peerPort);
  ASSERT_EQ(placed.endpoint.port, peerPort) << "the second allocation is on the other process's node";

  RawRelayPeer host(placed.endpoint);
  ASSERT_TRUE(host.bind());
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const std::string code = ana.await(ana.relay.getJoinCode(placed.allocationId));  // the other node says: live
  RawRelayPeer client(bia.await(bia.relay.joinAllocation(code)).endpoint);
  ASSERT_TRUE(client.bind());
  client.sendData(relay::kHostSlot, {7});
  EXPECT_TRUE(host.receiveData()) << "host and client meet at the other node";

  host.sendRaw(host.sealed(relay::Kind::Leave, 0, {}));  // the host leaves the other node
  std::string failure;
  for (int attempt = 0; attempt < 5 && failure.empty(); ++attempt) {
    try {
      ana.await(ana.relay.getJoinCode(placed.allocationId));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the leave may still be on its way
    } catch (const services::ServiceError& e) {
      failure = e.what();
    }
  }
  EXPECT_EQ(failure, "relay allocation not found") << "the front learnt it from the other node";
}

}  // namespace
}  // namespace rl::test
