#pragma once
// BulletWorld: the Bullet objects behind one Physics, with our contact rules
// hooked in. Internal to engine/physics.
//
// Bullet's world gives two hooks without any process-wide callback:
// - a broadphase pair filter, which applies ContactRules::admits to every new
//   pair of collision objects;
// - solveConstraints (virtual), where ContactRules::prepare drops contacts of
//   excluded collider pairs and sets each contact's combined friction and
//   bounciness just before the solver reads them, and where the islands go to
//   the solver through IslandBatches (Bullet's own order, without its scan of
//   every joint per island);
// - calculateSimulationIslands (virtual) and the world's island manager,
//   replaced by TouchingIslands: bodies sleep and wake together only while
//   they touch or are jointed, so a body lying near an awake one can sleep;
// - the solver's convertJoints (virtual), after which the rows of our drive
//   constraints are given their soft form (DriveConstraint::soften);
// - the solver's convertContacts (virtual), after which each contact row's
//   target velocity and push-out are set by ContactPushOut;
// - integrateTransforms (virtual), after which bodies that turned faster than
//   Bullet integrates exactly get their exact turn (exact_turn_integration.cpp).
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/island_batches.h"
#include "engine/physics/touching_islands.h"

namespace rl {

class ContactRules;

class BulletWorld {
 public:
  /// How far ahead a moving object's broadphase box reaches, in its own half sizes.
  static constexpr float kBroadphaseLookAhead = 1.f;
  /// Share of the moving tree's leaves whose paths are re-balanced every step, in percent.
  static constexpr int kMovingTreeRebalancePercent = 50;

  explicit BulletWorld(const ContactRules& rules);
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  btDiscreteDynamicsWorld& dynamics() { return *world_; }
  const btDiscreteDynamicsWorld& dynamics() const { return *world_; }
  btCollisionDispatcher& dispatcher() { return dispatcher_; }

  /// Drops the broadphase pair of two objects (and its contacts), if there is one.
  void forgetPair(btBroadphaseProxy& a, btBroadphaseProxy& b);
  /// Adds the broadphase pair of two objects whose bounds overlap and that the pair filter
  /// admits, as Bullet does when it finds an overlap.
  void findPairIfOverlapping(btBroadphaseProxy& a, btBroadphaseProxy& b);

  /// Takes an object in the world out of the broadphase, for good (it meets nothing and no ray):
  /// a body without colliders, which is still simulated. Bullet leaves its bounds alone after.
  void leaveBroadphase(btCollisionObject& object);

  /// One integration step of `h` seconds; forces on Bullet bodies are cleared after it.
  void step(float h) { world_->stepSimulation(h, 0, h); }

 private:
  class PairFilter : public btOverlapFilterCallback {
   public:
    explicit PairFilter(const ContactRules& rules) : rules_(rules) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

   private:
    const ContactRules& rules_;
  };

  class Solver : public btSequentialImpulseConstraintSolver {
   protected:
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;
    void convertContacts(btPersistentManifold** manifolds, int numManifolds, const btContactSolverInfo& info) override;
  };

  class Dynamics : public btDiscreteDynamicsWorld {
   public:
    Dynamics(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
             btConstraintSolver* solver, btCollisionConfiguration* config,
             const ContactRules& rules);

   protected:
    /// Bullet's, for the objects in the broadphase only (see leaveBroadphase).
    void updateAabbs() override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& info) override;
    void integrateTransforms(btScalar timeStep) override;

   private:
    struct FastTurn {
      btRigidBody* body;
      btQuaternion before;  ///< its rotation before the sub-step
    };
    const ContactRules& rules_;
    IslandBatches islands_;
    TouchingIslands touchingIslands_;
    /// The bodies of this sub-step turning faster than Bullet integrates exactly (kept to reuse).
    btAlignedObjectArray<FastTurn> fastTurns_;
  };

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  Solver solver_;
  PairFilter filter_;
  std::unique_ptr<Dynamics> world_;
};

}  // namespace rl
