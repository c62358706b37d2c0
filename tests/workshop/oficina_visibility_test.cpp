// Riders in the workshop are hidden from each other, over the in-memory hub
// and over real UDP on loopback: a bike shows on a device exactly while
// neither its rider nor that device's rider is inside, late joiners included.
#include <gtest/gtest.h>

#include "game/content/delivery/delivery_content.h"
#include "game/economy/delivery_controller.h"
#include "tests/workshop/workshop_session.h"

namespace rl::test {
namespace {

// Checks which bikes two riders on separate peers can see, with a third joining late in one test.
// The host spawns both bikes, its own and the client's, and each rider then enters or leaves on
// their own peer. A settle follows before sees() is compared, because the change has to cross the
// session first.
class OficinaVisibility : public SessionTest {
 protected:
  void SetUp() override {
    a = addRider(s.host());
    b = addRider(s.client("b"));
    a.bike = a.peer->spawn(bikeTemplateId(0), kServerClientId, {0, 0.05f, 0});
    b.bike = a.peer->spawn(bikeTemplateId(1), b.peer->net->localClientId(), {8, 0.05f, 0});
    // Waiting on b's peer is enough, as the host spawned both bikes itself.
    ASSERT_TRUE(s.runUntil([&] { return b.bikeOn(*b.peer) && a.bikeOn(*b.peer); }));
    s.settle();
    // The x of 4 is midway between the bikes at 0 and 8, so both start about 20.4 m from the spot.
    for (WorkshopRider* r : {&a, &b}) placeSpot(*r, {4, 0.05f, 20});
  }
  WorkshopRider addRider(Peer& peer) {
    registerDeliveryContent(*peer.game);
    return addWorkshopRider(peer);
  }

  Session s = session();
  WorkshopRider a, b;
};

TEST_P(OficinaVisibility, RidersInsideAreHiddenFromEachOtherUntilNeitherIsInside) {
  enum Who { A, B };
  enum Action { Enter, Leave };
  // Both expectations agree in every row, since one rider inside hides both bikes from each other:
  // when A leaves while B is still inside, neither sees the other yet.
  struct Step {
    Who who;
    Action action;
    bool aSeesB, bSeesA;
  };
  // Both riders inside in either order, and one alone; each sequence ends with both riding.
  const std::vector<std::vector<Step>> sequences = {
      {{A, Enter, false, false}, {B, Enter, false, false}, {A, Leave, false, false}, {B, Leave, true, true}},
      {{B, Enter, false, false}, {A, Enter, false, false}, {B, Leave, false, false}, {A, Leave, true, true}},
      {{A, Enter, false, false}, {A, Leave, true, true}},
  };
  for (size_t n = 0; n < sequences.size(); ++n) {
    SCOPED_TRACE("sequence " + std::to_string(n));
    for (const Step& step : sequences[n]) {
      WorkshopRider& r = step.who == A ? a : b;
      if (step.action == Enter) r.enter();
      else r.back();
      s.settle();
      EXPECT_EQ(a.sees(b), step.aSeesB) << (step.who == A ? "A " : "B ") << (step.action == Enter ? "entered" : "left");
      EXPECT_EQ(b.sees(a), step.bSeesA) << (step.who == A ? "A " : "B ") << (step.action == Enter ? "entered" : "left");
      EXPECT_TRUE(a.sees(a) && b.sees(b)) << "a rider always sees their own bike";
    }
  }
}

TEST_P(OficinaVisibility, OnlyWhatWasShownComesBackAndALateJoinerSeesWhoIsInside) {
  a.enter();
  s.settle();
  ASSERT_FALSE(b.sees(a));

  Peer& latePeer = s.add("late");
  // Content and rider are in place before the peer connects, because joining brings the bikes
  // already spawned.
  WorkshopRider late = addRider(latePeer);
  ASSERT_TRUE(latePeer.net->startClient());
  // The hidden bike still exists on the joiner; it is present but not shown.
  ASSERT_TRUE(s.runUntil([&] { return a.bikeOn(latePeer) && b.bikeOn(latePeer); }));
  s.settle();
  EXPECT_FALSE(late.sees(a)) << "a joiner does not see a bike whose rider is inside";
  EXPECT_TRUE(late.sees(b));

  a.back();
  s.settle();
  for (const WorkshopRider* viewer : {&b, &late}) {
    EXPECT_TRUE(viewer->sees(a));
    // Switching on everything under the bike would reveal the bag too, so showing it again must
    // restore just what was visible before.
    GameObject* bag = a.bikeOn(*viewer->peer)->getComponent<DeliveryController>()->bag.get();
    ASSERT_NE(bag, nullptr);
    EXPECT_FALSE(bag->activeSelf()) << "the bag was hidden before: it stays hidden";
  }
}

INSTANTIATE_TEST_SUITE_P(Workshop, OficinaVisibility, ::testing::Values(Medium::InMemory, Medium::Udp), mediumName);

}  // namespace
}  // namespace rl::test
