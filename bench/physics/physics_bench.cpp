// Cost of one engine physics step (0.02 s) with 1 to 256 wheel-and-body rigs
// rolling on flat ground, through the physics layer and through plain Bullet
// doing the same work, so that the layer's overhead reads as the ratio of the
// two (LayerBesideRaw steps both in one run and reports the ratio). A third
// family shows what the sub-steps that keep fast wheels right cost.
//
// The plain-Bullet rigs are the layer's rigs as Bullet sees them: every body a
// compound shape around its centre of mass with the same masses and inertias,
// the ground a static box, the same 6-DOF joint per wheel (the layer adds no
// drive constraint to a joint without drives), the layer's drag as Bullet
// damping, its combined friction (0.6), the same sleeping thresholds, solver
// iterations, sub-steps and broadphase look-ahead. Both push every rig forwards and backwards in turn,
// so the rigs roll without ever leaving the ground; the "off_ground" counter
// says how many did not stay (it should read 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "apps/physics-demo/wheel_rig.h"
#include "engine/core/game.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics.h"

namespace {

using namespace rl;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 3.f;
constexpr float kGroundHalf = 200.f;
constexpr float kFriction = 0.6f;
constexpr float kPush = 5.f;
/// Steps of pushing one way before pushing the other.
constexpr int kPushSteps = 100;
constexpr int kSettleSteps = 10;
/// The layer's default sub-steps per step, which plain Bullet steps with too.
constexpr int kDefaultSubSteps = Physics::kDefaultSubSteps;

Vec3 rigPlace(int i) {
  const WheelRigShape shape;
  return {kSpacing * static_cast<float>(i % 16), shape.wheelRadius, kSpacing * static_cast<float>(i / 16)};
}

float pushAt(long step) { return (step / kPushSteps) % 2 == 0 ? kPush : -kPush; }

/// A rig counts as on the ground while its body hangs between its wheels above the ground.
bool onGround(Vec3 body) {
  const WheelRigShape shape;
  return body.y > 0 && body.y < 2 * shape.wheelRadius && std::abs(body.x) < kGroundHalf &&
         std::abs(body.z) < kGroundHalf;
}

void report(benchmark::State& state, int count, int offGround) {
  state.counters["rigs"] = count;
  state.counters["off_ground"] = offGround;
  state.counters["time_per_rig"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// The rigs through the physics layer, pushed forwards and backwards in turn.
class LayerWorld {
 public:
  LayerWorld(int count, int subSteps) : physics_(physicsOf(game_)) {
    if (subSteps > 0) physics_.setSubSteps(subSteps);
    GameObject& ground = game_.create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({2 * kGroundHalf, 1, 2 * kGroundHalf});
    for (int i = 0; i < count; ++i) rigs_.push_back(buildWheelRig(game_, rigPlace(i)));
  }

  void step(float push) {
    for (const WheelRig& rig : rigs_) rig.body->addForce({0, 0, push});
    game_.frame(kStep);
  }

  int offGround() const {
    int off = 0;
    for (const WheelRig& rig : rigs_) off += onGround(rig.body->position()) ? 0 : 1;
    return off;
  }

  const Physics& physics() const { return physics_; }

 private:
  Game game_{GameConfig{.logToFile = false, .name = "bench-physics"}};
  Physics& physics_;
  std::vector<WheelRig> rigs_;
};

void LayerStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  LayerWorld world(count, static_cast<int>(state.range(1)));
  long step = 0;
  for (; step < kSettleSteps; ++step) world.step(pushAt(step));
  for (auto _ : state) world.step(pushAt(step++));
  report(state, count, world.offGround());
}

// ---- the same through Bullet alone ----------------------------------------------------------

class RawWorld {
 public:
  RawWorld() {
    world_.setGravity({0, -9.81f, 0});
    world_.setForceUpdateAllAabbs(false);
    broadphase_.setVelocityPrediction(BulletWorld::kBroadphaseLookAhead);
    broadphase_.m_dupdates = BulletWorld::kMovingTreeRebalancePercent;
    groundShape_ = std::make_unique<btBoxShape>(btVector3(kGroundHalf, 0.5f, kGroundHalf));
    ground_.setCollisionShape(groundShape_.get());
    ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground_.setActivationState(ISLAND_SLEEPING);
    ground_.setFriction(std::sqrt(kFriction));  // Bullet multiplies the two frictions
    world_.addCollisionObject(&ground_);

    const WheelRigShape shape;
    wheelShape_ = std::make_unique<btSphereShape>(shape.wheelRadius);
    wheelCompound_.addChildShape(btTransform::getIdentity(), wheelShape_.get());
    boxShape_ = std::make_unique<btBoxShape>(btVector3(shape.bodySize.x, shape.bodySize.y, shape.bodySize.z) * 0.5f);
    // The centre of mass below the axle, as in the rig: the box sits above it in the compound.
    bodyComY_ = 0.1f - shape.wheelRadius;
    bodyCompound_.addChildShape(btTransform(btQuaternion::getIdentity(), {0, -bodyComY_, 0}), boxShape_.get());
  }
  ~RawWorld() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    world_.removeCollisionObject(&ground_);
  }

  /// `count` rigs at the layer's rig places.
  void addRigs(int count) {
    for (int i = 0; i < count; ++i) {
      const Vec3 p = rigPlace(i);
      addRig({p.x, p.y, p.z});
    }
  }

  void addRig(btVector3 axle) {
    const WheelRigShape shape;
    btRigidBody& body = add(shape.bodyMass, bodyCompound_, *boxShape_, axle + btVector3(0, bodyComY_, 0),
                            shape.bodySwayDrag);
    rigBodies_.push_back(&body);
    for (float side : {-0.5f, 0.5f}) {
      const btVector3 at = axle + btVector3(side * shape.track, 0, 0);
      btRigidBody& wheel = add(shape.wheelMass, wheelCompound_, *wheelShape_, at, shape.wheelDrag);
      const btTransform inBody(btQuaternion::getIdentity(), at - body.getCenterOfMassPosition());
      auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(wheel, body, btTransform::getIdentity(),
                                                                    inBody, RO_XYZ);
      joint->setLinearLowerLimit({0, 0, 0});
      joint->setLinearUpperLimit({0, 0, 0});
      joint->setAngularLowerLimit({1, 0, 0});  // x free, y and z locked
      joint->setAngularUpperLimit({-1, 0, 0});
      joint->setOverrideNumSolverIterations(kSolverIterations);
      world_.addConstraint(joint.get(), true);
      constraints_.push_back(std::move(joint));
    }
  }

  void step(int subSteps, float push) {
    for (btRigidBody* body : rigBodies_) {
      body->activate(true);
      body->applyCentralForce({0, 0, push});
    }
    world_.stepSimulation(kStep, subSteps, kStep / static_cast<float>(subSteps));
  }

  int offGround() const {
    int off = 0;
    for (const btRigidBody* body : rigBodies_) {
      const btVector3 axle = body->getCenterOfMassPosition() - btVector3(0, bodyComY_, 0);
      off += onGround({axle.x(), axle.y(), axle.z()}) ? 0 : 1;
    }
    return off;
  }

 private:
  static constexpr int kSolverIterations = 10;  // the layer's default per body

  // `massShape` gives the inertia about the centre of mass, as the layer computes it from the colliders.
  btRigidBody& add(float mass, btCollisionShape& shape, const btCollisionShape& massShape, btVector3 centre,
                   float angularDrag) {
    btVector3 inertia(0, 0, 0);
    massShape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), centre);
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    // The layer's drag multiplies velocities by exp(−drag·h); Bullet's damping by (1 − d)^h.
    info.m_angularDamping = 1.f - std::exp(-angularDrag);
    info.m_friction = std::sqrt(kFriction);
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    world_.addRigidBody(bodies_.back().get());
    return *bodies_.back();
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::unique_ptr<btCollisionShape> groundShape_, wheelShape_, boxShape_;
  btCompoundShape wheelCompound_, bodyCompound_;
  btCollisionObject ground_;
  float bodyComY_ = 0;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::vector<btRigidBody*> rigBodies_;
};

void RawBulletStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int subSteps = state.range(1) > 0 ? static_cast<int>(state.range(1)) : kDefaultSubSteps;
  RawWorld world;
  world.addRigs(count);
  long step = 0;
  for (; step < kSettleSteps; ++step) world.step(subSteps, pushAt(step));
  for (auto _ : state) world.step(subSteps, pushAt(step++));
  report(state, count, world.offGround());
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The layer and plain Bullet side by side in one run: every iteration steps each world
// kBlockSteps times in turn (in blocks, so each runs with its own data in the caches, as it
// would alone), so a busy machine slows both alike. Counters, in µs per step on the real clock
// (the one the layer times its Bullet steps with): layer_us (the whole layer step),
// layer_bullet_us (the Bullet steps inside it), raw_us (plain Bullet); layer_per_raw, their ratio.
void LayerBesideRaw(benchmark::State& state) {
  constexpr int kBlockSteps = 20;
  const int count = static_cast<int>(state.range(0));
  LayerWorld layer(count, 0);
  RawWorld raw;
  raw.addRigs(count);
  long layerStep = 0, rawStep = 0;
  // A whole push one way first: the pairs, contacts and allocations of a rolling rig are made.
  for (; layerStep < kPushSteps; ++layerStep) layer.step(pushAt(layerStep));
  for (; rawStep < kPushSteps; ++rawStep) raw.step(kDefaultSubSteps, pushAt(rawStep));
  const double bulletBefore = layer.physics().bulletSeconds();
  double layerSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    const auto layerStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlockSteps; ++i) layer.step(pushAt(layerStep++));
    layerSeconds += secondsSince(layerStart);
    const auto rawStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlockSteps; ++i) raw.step(kDefaultSubSteps, pushAt(rawStep++));
    rawSeconds += secondsSince(rawStart);
  }
  const double steps = static_cast<double>(state.iterations()) * kBlockSteps;
  report(state, count, layer.offGround() + raw.offGround());
  state.counters["layer_us"] = layerSeconds / steps * 1e6;
  state.counters["layer_bullet_us"] = (layer.physics().bulletSeconds() - bulletBefore) / steps * 1e6;
  state.counters["raw_us"] = rawSeconds / steps * 1e6;
  state.counters["layer_per_raw"] = layerSeconds / rawSeconds;
}

// Arguments: rigs, sub-steps (0: the layer's default, Physics::kDefaultSubSteps). Layer and raw alternate per size.
BENCHMARK(LayerStep)->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(RawBulletStep)->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerStep)->Args({16, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(RawBulletStep)->Args({16, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerStep)->Args({64, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(RawBulletStep)->Args({64, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerStep)->Args({256, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(RawBulletStep)->Args({256, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerStep)->ArgsProduct({{64}, {1, 4, 6, 8}})->Unit(benchmark::kMicrosecond);
BENCHMARK(LayerBesideRaw)->Arg(1)->Arg(16)->Arg(64)->Arg(256)->MinTime(3)->Unit(benchmark::kMillisecond);

}  // namespace
