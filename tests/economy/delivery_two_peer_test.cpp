// The delivery bag between devices over real UDP on loopback: a host, a
// client that runs its courier job, and a player who joins while the
// client's rider carries a package.
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/net/network_manager.h"
#include "engine/net/network_object.h"
#include "engine/net/udp_transport.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/ui_builder.h"
#include "game/content/bikes/bike_templates.h"
#include "game/content/delivery/delivery_content.h"
#include "game/economy/delivery_controller.h"
#include "game/economy/delivery_system.h"
#include "tests/bike/bike_peers.h"
#include "tests/net/free_port.h"

namespace rl::test {
namespace {

constexpr float kFrame = 0.02f;

// Adds bag queries to a peer. A network id is resolved through this peer's own net, so asking two
// peers about the same id compares two separate copies of one bike.
struct Peer : BikePeerGame {
  Peer(const char* name, uint16_t port) : BikePeerGame(name, port, registerDeliveryContent) {}
  /// The bag model of bike `id` as this peer draws it.
  GameObject* bagOf(uint32_t id) const {
    NetworkObject* object = net->spawnedObject(id);
    DeliveryController* d = object ? object->gameObject().getComponent<DeliveryController>() : nullptr;
    return d ? d->bag.get() : nullptr;
  }
  // False also covers a bike not spawned on this peer or one without a controller, so a check for
  // no bag means something only once the bike is known to exist here.
  bool showsBag(uint32_t id) const {
    GameObject* bag = bagOf(id);
    return bag && bag->activeInHierarchy();
  }
};

class DeliveryBagOnTwoPeers : public ::testing::Test {
 protected:
  // Steps every peer by the same 0.02 s of game time, then sleeps 300 microseconds of real time,
  // because datagrams travel between the sockets in real time and not in game time.
  void frame() {
    for (Peer* p : peers()) p->game->frame(kFrame);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  // Built afresh on each call, so the late peer is stepped as soon as it is assigned.
  std::vector<Peer*> peers() {
    std::vector<Peer*> all{&host, &client};
    if (late) all.push_back(late.get());
    return all;
  }
  template <class F>
  bool runUntil(F&& done, int frames = 600) {
    // The condition is tested before each frame, so one that already holds costs none. The default
    // 600 frames are 12 s of game time, and the last call below still counts a condition met on
    // the final frame; it must therefore be harmless to call repeatedly.
    for (int i = 0; i < frames && !done(); ++i) frame();
    return done();
  }
  uint32_t spawn(const char* bike, ClientId owner, Vec3 at) { return spawnBike(*host.net, bike, owner, at); }
  void SetUp() override {
    ASSERT_TRUE(host.net->startHost());
    ASSERT_TRUE(client.net->startClient());
    // Has to come before the spawns: the client's bike is given to localClientId, which is read
    // once the client is connected.
    ASSERT_TRUE(runUntil([&] { return client.net->isConnectedClient(); })) << "client never welcomed";
    hostBike = spawn("bike1", kServerClientId, {0, 0.02f, 0});
    clientBike = spawn("bike2", client.net->localClientId(), {5, 0.02f, 0});
    // The client's copies arrive over the network, and the check at the end of SetUp dereferences
    // one of them.
    ASSERT_TRUE(runUntil([&] { return client.net->spawnedObject(hostBike) && client.net->spawnedObject(clientBike); }));
    // The client runs its own courier job; the host only sees the bag.
    job = addDeliveryJob(*client.game, createCanvas(*client.game, "Controles").gameObject()).getComponent<DeliverySystem>();
    for (int i = 0; i < 10; ++i) frame();
    // The client's game holds copies of both bikes, so this makes sure the current controller is
    // that of the bike it owns before any test presses a job button.
    ASSERT_EQ(DeliveryController::Instance(*client.game), client.net->spawnedObject(clientBike)->gameObject().getComponent<DeliveryController>());
  }

  // Declared ahead of the peers because members are initialised in declaration order and both
  // constructors take the port.
  uint16_t port = freeUdpPort();
  Peer host{"host", port}, client{"client", port};
  std::unique_ptr<Peer> late;
  DeliverySystem* job = nullptr;
  uint32_t hostBike = 0, clientBike = 0;
};

TEST_F(DeliveryBagOnTwoPeers, EveryBikeTemplateCarriesAHiddenBag) {
  for (int i = 0; i < bikeTemplateCount(); ++i) {
    GameObject& bike = host.game->templates().instantiate(bikeTemplateId(i), {20.f * (i + 1), 0, 30}, Quat::identity());
    DeliveryController* d = bike.getComponent<DeliveryController>();
    ASSERT_NE(d, nullptr) << bikeTemplateId(i);
    ASSERT_TRUE(d->bag) << bikeTemplateId(i);
    EXPECT_FALSE(d->bag->activeSelf());
    EXPECT_GT(d->bag->transform().localPosition().y, 0.8f) << "above the rear wheel";
  }
}

TEST_F(DeliveryBagOnTwoPeers, TheBagAppearsOnTheOtherPeerAtPickUpAndVanishesOnDelivery) {
  EXPECT_FALSE(host.showsBag(clientBike));
  EXPECT_FALSE(client.showsBag(clientBike));

  job->RandomizeDeliverPackagePoint();  // the pick-up button
  // No frame has run since the button, so this passes only if the owner shows the bag without
  // waiting for the network.
  EXPECT_TRUE(client.showsBag(clientBike)) << "the owner's own copy at once";
  ASSERT_TRUE(runUntil([&] { return host.showsBag(clientBike); })) << "the host never saw the bag";
  EXPECT_FALSE(host.showsBag(hostBike)) << "only the carrying rider's bike";
  EXPECT_FALSE(client.showsBag(hostBike));

  job->AddMoney();  // the deliver button
  job->RandomizeGetPackagePoint();
  EXPECT_FALSE(client.showsBag(clientBike));
  ASSERT_TRUE(runUntil([&] { return !host.showsBag(clientBike); })) << "the bag stayed on the host's copy";
}

TEST_F(DeliveryBagOnTwoPeers, APlayerWhoJoinsWhileARiderCarriesSeesTheBagAtOnce) {
  job->RandomizeDeliverPackagePoint();
  ASSERT_TRUE(runUntil([&] { return host.showsBag(clientBike); }));

  // The joiner was not connected at pick-up, so it must learn of the bag from the state it
  // receives with the bike, not from the moment of change.
  late = std::make_unique<Peer>("late", port);
  ASSERT_TRUE(late->net->startClient());
  ASSERT_TRUE(runUntil([&] { return late->net->isConnectedClient() && late->net->spawnedObject(clientBike) &&
                                    late->net->spawnedObject(hostBike); }));
  late->game->frame(kFrame);  // the copies' first frame
  EXPECT_TRUE(late->showsBag(clientBike));
  EXPECT_FALSE(late->showsBag(hostBike));

  // The delivery must also reach a peer that neither owns the bike nor hosts the session.
  job->AddMoney();
  job->RandomizeGetPackagePoint();
  EXPECT_TRUE(runUntil([&] { return !late->showsBag(clientBike); }));
}

}  // namespace
}  // namespace rl::test
