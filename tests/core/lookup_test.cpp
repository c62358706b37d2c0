// Finding objects by tag and name, and components by type along the tree.
#include <gtest/gtest.h>

#include "tests/core/recorder.h"

namespace rl::test {
namespace {

// Checks searches by component type, tag, name and path over one small tree that each test builds
// afresh. Switching off rear also makes hub inactive, and this separates the default searches,
// which pass over inactive objects, from those given true. A search for Wheel also matches
// FrontWheel, so the expected counts include derived types.
struct Wheel : Behaviour {};
struct FrontWheel : Wheel {};
struct Engine : Behaviour {};

// bike
// ├── front (FrontWheel)
// ├── rear  (Wheel), inactive
// │   └── hub (Wheel)
// └── body  (Engine)
struct Bike : Scene {
  // Members are initialised in the order they are declared, so a parent must stand above the
  // children that use its transform.
  GameObject& bike = object("bike");
  GameObject& front = object("front", true, &bike.transform());
  GameObject& rear = object("rear", true, &bike.transform());
  GameObject& hub = object("hub", true, &rear.transform());
  GameObject& body = object("body", true, &bike.transform());
  Bike() {
    front.addComponent<FrontWheel>();
    rear.addComponent<Wheel>();
    hub.addComponent<Wheel>();
    body.addComponent<Engine>();
    rear.setActive(false);
    bike.setTag("Player");
    body.setTag("Player");
    hub.setTag("Player");
  }
};

TEST(Lookup, ComponentsInChildrenSkipInactiveSubtreesUnlessAsked) {
  Bike b;
  EXPECT_EQ(b.bike.getComponentsInChildren<Wheel>().size(), 1u);
  // The default finds front's wheel alone; with true, rear and hub join it.
  EXPECT_EQ(b.bike.getComponentsInChildren<Wheel>(true).size(), 3u);
  EXPECT_EQ(b.bike.getComponentInChildren<Wheel>(), b.front.getComponent<FrontWheel>());
  // rear is itself inactive, so even its own Wheel is passed over.
  EXPECT_EQ(b.rear.getComponentInChildren<Wheel>(), nullptr);
  EXPECT_EQ(b.rear.getComponentInChildren<Wheel>(true), b.rear.getComponent<Wheel>()) << "self first";
  EXPECT_EQ(b.bike.getComponentInChildren<Engine>(), b.body.getComponent<Engine>());
  EXPECT_EQ(b.bike.getComponentsInChildren<Transform>(true).size(), 5u);
}

TEST(Lookup, ComponentInParentLooksAtSelfThenAncestors) {
  Bike b;
  b.bike.addComponent<Engine>();
  EXPECT_EQ(b.front.getComponentInParent<Engine>(), b.bike.getComponent<Engine>());
  EXPECT_EQ(b.front.getComponentInParent<Wheel>(), b.front.getComponent<Wheel>());
  // hub's own flag is on, but it is inactive through rear; bike is active and has no Wheel.
  EXPECT_EQ(b.hub.getComponentInParent<Wheel>(), nullptr) << "inactive objects skipped";
  EXPECT_EQ(b.hub.getComponentInParent<Wheel>(true), b.hub.getComponent<Wheel>());
}

TEST(Lookup, GetComponentMatchesDerivedTypes) {
  Bike b;
  EXPECT_NE(b.front.getComponent<Wheel>(), nullptr);
  EXPECT_EQ(b.front.getComponent<Engine>(), nullptr);
  EXPECT_EQ(b.front.getComponent<Transform>(), &b.front.transform());
}

TEST(Lookup, TagsAndNamesFindOnlyActiveObjects) {
  Bike b;
  EXPECT_EQ(b.game.findWithTag("Player"), &b.bike);
  // hub carries the tag too and is left out as inactive.
  EXPECT_EQ(b.game.findAllWithTag("Player"), (std::vector<GameObject*>{&b.bike, &b.body}));
  EXPECT_EQ(b.game.findWithTag("Ground"), nullptr);
  EXPECT_EQ(b.game.find("body"), &b.body);
  EXPECT_EQ(b.game.find("bike/body"), &b.body);
  EXPECT_EQ(b.game.find("hub"), nullptr);
  EXPECT_EQ(b.game.find("bike/rear/hub"), nullptr);
  b.rear.setActive(true);
  EXPECT_EQ(b.game.find("bike/rear/hub"), &b.hub);
}

TEST(Lookup, FindAllListsEveryInstanceOfABehaviourType) {
  Bike b;
  b.object("spare").addComponent<Wheel>();
  // Active wheels are on front and spare; true adds rear and hub for 4.
  EXPECT_EQ(b.game.findAll<Wheel>().size(), 2u);
  EXPECT_EQ(b.game.findAll<Wheel>(true).size(), 4u);
  // No frame runs after this, so the count drops to spare alone on the request itself.
  b.game.destroy(b.front);
  EXPECT_EQ(b.game.findAll<Wheel>().size(), 1u) << "objects being destroyed are not found";
}

}  // namespace
}  // namespace rl::test
