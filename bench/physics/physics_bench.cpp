// Cost of one engine physics step (0.02 s) with 1 to 256 wheel-and-body rigs
// resting on flat ground, through the physics layer and through the raw Bullet
// API doing the same work (same shapes, joints and sub-steps), so that the
// layer's overhead reads as the ratio of the two. A third family shows what
// the sub-steps that keep fast wheels right cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "apps/physics-demo/wheel_rig.h"
#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"

namespace {

using namespace rl;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 3.f;

Vec3 rigPlace(int i) {
  const WheelRigShape shape;
  return {kSpacing * static_cast<float>(i % 16), shape.wheelRadius, kSpacing * static_cast<float>(i / 16)};
}

// Rigs are kept awake (a small push every step), as bikes being ridden are.
void keepRolling(const std::vector<WheelRig>& rigs) {
  for (const WheelRig& rig : rigs) rig.body->addForce({0, 0, 5.f});
}

void LayerStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Game game(GameConfig{.logToFile = false, .name = "bench-physics"});
  Physics& physics = physicsOf(game);
  if (state.range(1) > 0) physics.setSubSteps(static_cast<int>(state.range(1)));
  GameObject& ground = game.create("ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({400, 1, 400});
  std::vector<WheelRig> rigs;
  for (int i = 0; i < count; ++i) rigs.push_back(buildWheelRig(game, rigPlace(i)));
  for (int i = 0; i < 10; ++i) game.frame(kStep);  // settle
  for (auto _ : state) {
    keepRolling(rigs);
    game.frame(kStep);
  }
  state.counters["rigs"] = count;
  state.counters["time_per_rig"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- the same through Bullet alone ----------------------------------------------------------

class RawWorld {
 public:
  RawWorld() {
    world_.setGravity({0, -9.81f, 0});
    groundShape_ = std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200));
    add(0, *groundShape_, btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    const WheelRigShape shape;
    wheelShape_ = std::make_unique<btSphereShape>(shape.wheelRadius);
    boxShape_ = std::make_unique<btBoxShape>(btVector3(shape.bodySize.x, shape.bodySize.y, shape.bodySize.z) * 0.5f);
    // The centre of mass below the axle, as in the rig: the box moves up in the compound.
    bodyComY_ = 0.1f - shape.wheelRadius;
    bodyShape_ = std::make_unique<btCompoundShape>();
    bodyShape_->addChildShape(btTransform(btQuaternion::getIdentity(), {0, -bodyComY_, 0}), boxShape_.get());
  }
  ~RawWorld() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void addRig(btVector3 axle) {
    const WheelRigShape shape;
    btRigidBody& body = add(shape.bodyMass, *bodyShape_, btTransform(btQuaternion::getIdentity(),
                                                                     axle + btVector3(0, bodyComY_, 0)));
    pushed_.push_back(&body);
    for (float side : {-0.5f, 0.5f}) {
      const btVector3 at = axle + btVector3(side * shape.track, 0, 0);
      btRigidBody& wheel = add(shape.wheelMass, *wheelShape_, btTransform(btQuaternion::getIdentity(), at));
      wheel.setDamping(0, 0);
      const btTransform inBody(btQuaternion::getIdentity(), at - body.getCenterOfMassPosition());
      auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(wheel, body, btTransform::getIdentity(),
                                                                    inBody, RO_XYZ);
      joint->setLinearLowerLimit({0, 0, 0});
      joint->setLinearUpperLimit({0, 0, 0});
      joint->setAngularLowerLimit({1, 0, 0});  // x free, y and z locked
      joint->setAngularUpperLimit({-1, 0, 0});
      world_.addConstraint(joint.get(), true);
      constraints_.push_back(std::move(joint));
    }
  }

  void step(int subSteps) {
    for (btRigidBody* body : pushed_) body->applyCentralForce({0, 0, 5.f});
    world_.stepSimulation(kStep, subSteps, kStep / static_cast<float>(subSteps));
  }

 private:
  btRigidBody& add(float mass, btCollisionShape& shape, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = pose;
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    bodies_.back()->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(bodies_.back().get());
    return *bodies_.back();
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::unique_ptr<btCollisionShape> groundShape_, wheelShape_, boxShape_;
  std::unique_ptr<btCompoundShape> bodyShape_;
  float bodyComY_ = 0;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::vector<btRigidBody*> pushed_;
};

void RawBulletStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int subSteps = state.range(1) > 0 ? static_cast<int>(state.range(1)) : 6;
  RawWorld world;
  for (int i = 0; i < count; ++i) {
    const Vec3 p = rigPlace(i);
    world.addRig({p.x, p.y, p.z});
  }
  for (int i = 0; i < 10; ++i) world.step(subSteps);
  for (auto _ : state) world.step(subSteps);
  state.counters["rigs"] = count;
  state.counters["time_per_rig"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: rigs, sub-steps (0: the layer's default, 6).
BENCHMARK(LayerStep)->ArgsProduct({{1, 16, 64, 256}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(RawBulletStep)->ArgsProduct({{1, 16, 64, 256}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerStep)->ArgsProduct({{64}, {1, 4, 6, 8}})->Unit(benchmark::kMicrosecond);

}  // namespace
