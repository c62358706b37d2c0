// Pieces and paint between devices, in memory and over real UDP on loopback:
// a host, a client who dresses its bike, and a player who joins later. What
// the owner commits shows everywhere; what it only previews shows nowhere
// else; what a hostile owner writes is dropped or clamped where it is read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/box_collider.h"
#include "game/content/bikes/bike_templates.h"
#include "game/workshop/category.h"
#include "game/workshop/mod_piece.h"
#include "tests/net/session_fixture.h"

namespace rl {
namespace {

using test::Peer;

constexpr int kExhaust = 0, kSeat = 1, kThird = 2;  // the order every bike's data lists them
constexpr Color kCherry{0.8f, 0.05f, 0.2f, 1};
constexpr Color kLime{0.5f, 0.9f, 0.1f, 1};
constexpr Color kNavy{0.05f, 0.1f, 0.45f, 1};

void addBikes(Peer& peer) {
  GameObject& ground = peer.game->create("ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({100, 1, 100});
  registerBikeTemplates(*peer.game);
  registerBikeNetworkTemplates(*peer.net);
}

Category& categoryOf(Peer& peer, uint32_t bike, int category) {
  return *categoriesOf(peer.net->spawnedObject(bike)->gameObject()).at(static_cast<size_t>(category));
}
ModPiece& pieceOf(Peer& peer, uint32_t bike, int category, int piece) {
  return *categoryOf(peer, bike, category).pieces.at(static_cast<size_t>(piece));
}
/// The colour `peer` draws for a slot of a piece.
Color drawn(Peer& peer, uint32_t bike, int category, int piece, int32_t slot = ModPiece::kPrimarySlot) {
  ModPiece& p = pieceOf(peer, bike, category, piece);
  const MaterialWithName& s = slot == ModPiece::kSecondarySlot ? p.SecondaryColor : p.PrimaryColor;
  return p.gameObject().getComponent<MeshRenderer>()->materials().at(static_cast<size_t>(s.index))->color();
}
/// The one piece `peer` shows in a category, -1 unless exactly one.
int shownPiece(Peer& peer, uint32_t bike, int category) {
  int shown = -1, count = 0;
  const Category& c = categoryOf(peer, bike, category);
  for (size_t i = 0; i < c.pieces.size(); ++i)
    if (c.pieces[i]->gameObject().activeInHierarchy()) shown = static_cast<int>(i), ++count;
  return count == 1 ? shown : -1;
}
/// The template's colour of a slot, as the data file authors it.
Color authored(Peer& peer, uint32_t bike, int category, int piece) {
  ModPiece& p = pieceOf(peer, bike, category, piece);
  return p.gameObject().getComponent<MeshRenderer>()->sharedMaterials().at(static_cast<size_t>(p.PrimaryColor.index))->color();
}

class PartsOnPeers : public test::SessionTest {
 protected:
  void SetUp() override {
    addBikes(host);
    addBikes(client);
    hostBike = host.spawn(bikeTemplateId(2), kServerClientId, {0, 0.02f, 0});
    clientBike = host.spawn(bikeTemplateId(1), client.net->localClientId(), {5, 0.02f, 0});
    ASSERT_TRUE(s.runUntil([&] { return client.net->spawnedObject(hostBike) && client.net->spawnedObject(clientBike); }));
    s.settle();
  }
  Peer& joinLate() {
    Peer& late = s.add("late");
    addBikes(late);
    EXPECT_TRUE(late.net->startClient());
    EXPECT_TRUE(s.runUntil([&] {
      return late.net->isConnectedClient() && late.net->spawnedObject(hostBike) && late.net->spawnedObject(clientBike);
    }));
    s.settle();
    return late;
  }

  test::Session s = session();
  Peer& host = s.host();
  Peer& client = s.client("client");
  uint32_t hostBike = 0, clientBike = 0;
};

TEST_P(PartsOnPeers, CommittedPiecesAndPaintShowOnEveryPeerAndPreviewsNowhereElse) {
  // The client fits seat 2 and paints it; the exhaust is fitted and previewed, never committed.
  ModPiece& seat = *categoryOf(client, clientBike, kSeat).select(2);
  seat.SetColorPrimary(kCherry);
  categoryOf(client, clientBike, kExhaust).select(1)->SetColorPrimary(kLime);
  // The host fits its third category's piece 1 and commits its secondary colour.
  ModPiece& hostPiece = *categoryOf(host, hostBike, kThird).select(1);
  hostPiece.SetColorSecondary(kNavy);
  hostPiece.ColorsUpdate();

  ASSERT_TRUE(s.runUntil([&] { return shownPiece(host, clientBike, kSeat) == 2 && shownPiece(host, clientBike, kExhaust) == 1; }));
  s.settle(20);
  EXPECT_EQ(drawn(host, clientBike, kSeat, 2), authored(host, clientBike, kSeat, 2)) << "a preview stays on the owner's device";
  EXPECT_EQ(drawn(client, clientBike, kSeat, 2), kCherry);

  seat.ColorsUpdate();
  EXPECT_TRUE(s.runUntil([&] { return drawn(host, clientBike, kSeat, 2) == kCherry; })) << "the commit never arrived";
  EXPECT_TRUE(s.runUntil([&] { return drawn(client, hostBike, kThird, 1, ModPiece::kSecondarySlot) == kNavy; }));
  EXPECT_EQ(shownPiece(client, hostBike, kThird), 1);

  Peer& late = joinLate();
  EXPECT_EQ(shownPiece(late, clientBike, kSeat), 2) << "not piece 0";
  EXPECT_EQ(drawn(late, clientBike, kSeat, 2), kCherry) << "not the template's colour";
  EXPECT_EQ(shownPiece(late, clientBike, kExhaust), 1);
  EXPECT_EQ(drawn(late, clientBike, kExhaust, 1), authored(late, clientBike, kExhaust, 1)) << "never committed";
  EXPECT_EQ(shownPiece(late, hostBike, kThird), 1);
  EXPECT_EQ(drawn(late, hostBike, kThird, 1, ModPiece::kSecondarySlot), kNavy);
  EXPECT_EQ(shownPiece(late, hostBike, kSeat), 0) << "untouched categories show the template's piece";

  // A later choice reaches everyone, the late joiner included.
  categoryOf(client, clientBike, kSeat).select(0);
  EXPECT_TRUE(s.runUntil([&] { return shownPiece(late, clientBike, kSeat) == 0 && shownPiece(host, clientBike, kSeat) == 0; }));
  for (Peer* p : {&host, &client, &late}) EXPECT_TRUE(p->errors().empty()) << p->game->log().capturedErrors().front();
}

TEST_P(PartsOnPeers, HostileIndicesAndColoursAreDroppedOrClampedWhereTheyAreRead) {
  ModPiece& seat = *categoryOf(client, clientBike, kSeat).select(1);
  ASSERT_TRUE(s.runUntil([&] { return shownPiece(host, clientBike, kSeat) == 1; }));

  // An owner that writes what an honest workshop never would.
  for (int32_t bad : {7, -3, std::numeric_limits<int32_t>::max()}) {
    categoryOf(client, clientBike, kSeat).active.setValue(bad);
    s.settle(6);
    EXPECT_EQ(shownPiece(host, clientBike, kSeat), 1) << bad;
  }
  seat.primary.setValue(Color(4, -1, 0.5f, 9));
  EXPECT_TRUE(s.runUntil([&] { return drawn(host, clientBike, kSeat, 1) == Color(1, 0, 0.5f, 1); })) << "clamped to 0..1";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  seat.primary.setValue(Color(nan, 0.2f, 0.2f, 1));
  seat.secondary.setValue(Color(0.2f, std::numeric_limits<float>::infinity(), 0.2f, 1));
  s.settle(20);
  EXPECT_EQ(drawn(host, clientBike, kSeat, 1), Color(1, 0, 0.5f, 1)) << "a non-number is refused";
  EXPECT_FALSE(std::isnan(drawn(host, clientBike, kSeat, 1, ModPiece::kSecondarySlot).g));

  // A player who joins while the index is out of range still shows one piece.
  Peer& late = joinLate();
  EXPECT_EQ(shownPiece(late, clientBike, kSeat), 0);

  categoryOf(client, clientBike, kSeat).active.setValue(1);
  EXPECT_TRUE(s.runUntil([&] { return shownPiece(host, clientBike, kSeat) == 1 && shownPiece(late, clientBike, kSeat) == 1; }))
      << "valid values are taken again";
  s.settle(2);
  EXPECT_EQ(drawn(late, clientBike, kSeat, 1), Color(1, 0, 0.5f, 1)) << "painted from the held value once shown";
}

INSTANTIATE_TEST_SUITE_P(Workshop, PartsOnPeers, ::testing::Values(test::Medium::InMemory, test::Medium::Udp),
                         test::mediumName);

}  // namespace
}  // namespace rl
