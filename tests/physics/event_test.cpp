// Trigger and collision events: once per change, to both objects, after the step.
#include <gtest/gtest.h>

#include "tests/physics/physics_scene.h"

namespace rl::test {
namespace {

using Events = std::vector<std::string>;

// A ball flying at 5 m/s along x through a 1 m trigger box at the origin.
class TriggerPass : public ::testing::Test {
 protected:
  TriggerPass() {
    scene.physics.setGravity({});
    GameObject& gate = scene.staticBox("gate", {0, 0, 0}, {1, 1, 1});
    gate.getComponent<Collider>()->setTrigger(true);
    gateEvents = &gate.addComponent<EventRecorder>();
    ball = &scene.sphere("ball", {-3, 0, 0}, 0.25f, 1.f);
    ballEvents = &ball->gameObject().addComponent<EventRecorder>();
  }
  PhysicsScene scene;
  RigidBody* ball;
  EventRecorder* gateEvents;
  EventRecorder* ballEvents;
};

TEST_F(TriggerPass, EntersAndExitsOnceEachForBothObjects) {
  ball->setVelocity({5, 0, 0});
  scene.simulate(2.f);
  EXPECT_EQ(gateEvents->events, (Events{"enter ball", "exit ball"}));
  EXPECT_EQ(ballEvents->events, (Events{"enter gate", "exit gate"}));
  EXPECT_GT(ball->position().x, 5.f) << "a trigger does not push";
}

TEST_F(TriggerPass, EnterComesInTheStepOfFirstOverlap) {
  ball->setVelocity({5, 0, 0});
  // The ball's front reaches the gate's face at x = −0.5 after (3 − 0.5 − 0.25) / 5 = 0.45 s.
  scene.simulate(0.44f);
  EXPECT_TRUE(gateEvents->events.empty());
  scene.step(2);
  EXPECT_EQ(gateEvents->events, (Events{"enter ball"}));
}

TEST_F(TriggerPass, StayingInsideReportsNothingMore) {
  ball->setPosition({0, 0, 0});
  scene.simulate(1.f);
  EXPECT_EQ(gateEvents->events, (Events{"enter ball"}));
}

TEST_F(TriggerPass, DisabledBehavioursHearToo) {
  gateEvents->setEnabled(false);
  ball->setVelocity({5, 0, 0});
  scene.simulate(2.f);
  EXPECT_EQ(gateEvents->events, (Events{"enter ball", "exit ball"}));
}

TEST_F(TriggerPass, AnIgnoredPairReportsNothing) {
  scene.physics.ignoreCollision(*scene.game.find("gate")->getComponent<Collider>(),
                                *ball->gameObject().getComponent<Collider>());
  ball->setVelocity({5, 0, 0});
  scene.simulate(2.f);
  EXPECT_TRUE(gateEvents->events.empty());
}

TEST_F(TriggerPass, IgnoringAPairInsideExitsItAndLiftingTheIgnoreEntersItAgain) {
  // The ball rests inside the gate (and falls asleep there): nothing moves to bring the
  // pair up again but the ignore rule itself.
  Collider& gate = *scene.game.find("gate")->getComponent<Collider>();
  Collider& ballCollider = *ball->gameObject().getComponent<Collider>();
  ball->setPosition({0, 0, 0});
  scene.simulate(3.f);
  scene.physics.ignoreCollision(gate, ballCollider);
  scene.step(2);
  EXPECT_EQ(gateEvents->events, (Events{"enter ball", "exit ball"}));
  scene.physics.ignoreCollision(gate, ballCollider, false);
  scene.step(2);
  EXPECT_EQ(gateEvents->events, (Events{"enter ball", "exit ball", "enter ball"}));
  EXPECT_EQ(ballEvents->events, (Events{"enter gate", "exit gate", "enter gate"}));
}

TEST(TriggerOnABody, FindsTaggedGroundAndReachesTheBodysObject) {
  // Like a bike's ground-contact volume: a trigger child of a falling body touches the ground.
  PhysicsScene scene;
  scene.ground();
  RigidBody& body = scene.box("bike", {0, 2, 0}, {1, 0.5f, 2}, 10.f);
  GameObject& feeler = scene.game.create("feeler", &body.transform());
  feeler.transform().setLocalPosition({0, -0.5f, 0});
  feeler.addComponent<SphereCollider>().setRadius(0.3f);
  feeler.getComponent<Collider>()->setTrigger(true);
  auto& feelerEvents = feeler.addComponent<EventRecorder>();
  auto& bodyEvents = body.gameObject().addComponent<EventRecorder>();
  scene.simulate(2.f);
  EXPECT_EQ(feelerEvents.events, (Events{"enter ground"}));
  EXPECT_EQ(feeler.getComponent<Collider>()->attachedRigidbody(), &body);
  // The body's object hears its trigger's event and its own landing.
  EXPECT_EQ(bodyEvents.events, (Events{"enter ground", "collide ground"}));
  body.setPosition({0, 5, 0});
  scene.step(2);
  EXPECT_EQ(feelerEvents.events, (Events{"enter ground", "exit ground"}));
}

// A crate dropped from 1 m lands once and stays down (no hop off the ground after the impact),
// whatever the sub-step count.
class Landing : public ::testing::TestWithParam<int> {};

TEST_P(Landing, TellsBothSidesWithContactDetails) {
  PhysicsScene scene(GetParam());
  GameObject& floor = scene.ground();
  auto& floorEvents = floor.addComponent<EventRecorder>();
  RigidBody& crate = scene.box("crate", {0, 1.5f, 0}, {1, 1, 1}, 2.f);
  auto& crateEvents = crate.gameObject().addComponent<EventRecorder>();
  scene.simulate(2.f);
  EXPECT_EQ(crateEvents.events, (Events{"collide ground"}));
  EXPECT_EQ(floorEvents.events, (Events{"collide crate"}));
  const Collision& hit = crateEvents.lastCollision;
  EXPECT_EQ(hit.collider->gameObject().tag(), "Ground");
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.f, 1e-3f) << "from the ground towards the crate";
  EXPECT_NEAR(hit.contacts[0].point.y, 0.f, 0.02f);
  EXPECT_GT(hit.impulse.y, 0.f);
  EXPECT_GT(hit.relativeVelocity.y, 1.f) << "the ground approached the crate from below";
  EXPECT_EQ(floorEvents.lastCollision.rigidbody, &crate);

  crate.setPosition({0, 5, 0});
  scene.step(2);
  EXPECT_EQ(crateEvents.events, (Events{"collide ground", "part ground"}));
  EXPECT_EQ(floorEvents.events, (Events{"collide crate", "part crate"}));
}

INSTANTIATE_TEST_SUITE_P(SubSteps, Landing, ::testing::ValuesIn(kSubStepCounts));

TEST(CollisionEvents, ADisabledColliderLeavesWithoutEvents) {
  PhysicsScene scene;
  scene.ground();
  RigidBody& crate = scene.box("crate", {0, 0.5f, 0}, {1, 1, 1}, 2.f);
  auto& crateEvents = crate.gameObject().addComponent<EventRecorder>();
  scene.simulate(0.5f);
  crate.gameObject().getComponent<Collider>()->setEnabled(false);
  scene.simulate(0.5f);
  EXPECT_EQ(crateEvents.events, (Events{"collide ground"}));
  EXPECT_LT(crate.position().y, 0.f) << "fell through once its collider was off";
}

// Enough touching pairs at once that the tracker's records outgrow their first room.
TEST(CollisionEvents, EachOfManyLandingsEntersOnceAndPartsOnce) {
  PhysicsScene scene;
  scene.ground();
  std::vector<RigidBody*> crates;
  std::vector<EventRecorder*> events;
  for (int i = 0; i < 150; ++i) {
    crates.push_back(&scene.box("crate", {2.f * (i % 15), 0.6f, 2.f * (i / 15)}, {1, 1, 1}, 1.f));
    events.push_back(&crates.back()->gameObject().addComponent<EventRecorder>());
  }
  scene.simulate(0.5f);
  for (RigidBody* crate : crates) crate->setPosition(crate->position() + Vec3{0, 3.f, 0});
  scene.step();
  for (EventRecorder* recorder : events) EXPECT_EQ(recorder->events, (Events{"collide ground", "part ground"}));
}

}  // namespace
}  // namespace rl::test
