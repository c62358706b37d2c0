#pragma once
// MotoRagdollJointImitation: the root of a thrown rider's ragdoll.
//
// The ragdoll template holds a physically simulated body (rigid bodies joined
// by configurable joints, nodes named like the rider's bones) and, inside it,
// an animated copy of the rider (CharacterCopyAnimations) whose bones tagged
// `limbTag` the joints follow through their slerp drives. On its first frame
// the ragdoll finds the bike it came from (by OwnerClientId), stands where that
// bike's rider sat, takes the bike's velocity and puts a MotoRagdollJointConfig
// on every joint; the first follower to run then copies the rider's pose onto
// the ragdoll and the animated copy (CopyInitialPositions).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/net/client_id.h"

namespace rl {

class ConfigurableJoint;
class GameObject;
class MotoController;
class Transform;

class MotoRagdollJointImitation : public Behaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  /// Tag of the animated copy's bones that the joints follow.
  std::string limbTag = "TrackedLimb";
  /// The animated copy of the rider inside the ragdoll.
  Ref<GameObject> CharacterCopyAnimations;
  /// Mass of every jointed ragdoll body, kg.
  int bodyPartMass = 1;
  /// Damper of every joint drive.
  float jointAngularDamping = 100;
  /// Spring of every joint drive.
  float Stiffness = 1000;
  /// Share of the bike's velocity given to every jointed body.
  float launchVelocityMultiplier = 1;

  // ---- set at run time --------------------------------------------------------------------------
  /// Client id of the owner of the bike the ragdoll came from; set by MotoStatus.
  ClientId OwnerClientId = 0;
  /// The crashed rider's model on the bike.
  Ref<GameObject> CharacterCopyPosition;
  /// The bike the ragdoll came from.
  Ref<MotoController> motoController;
  /// The animated copy's "mixamorig:Hips".
  Ref<Transform> animRoot;
  /// Bones of the animated copy tagged limbTag.
  std::vector<Ref<Transform>> allAnimTrans;
  /// The ragdoll's joints.
  std::vector<Ref<ConfigurableJoint>> confJoints;

  void start() override;

  /// Puts the rider's pose on the ragdoll, then the ragdoll's on the animated
  /// copy, matching nodes by name.
  void CopyInitialPositions();
  /// Stands the ragdoll where its bike's rider sits, in his pose, at once. The
  /// physics may step before the ragdoll's first frame (several times in a slow
  /// frame): left in its template's pose at the bike's body, the ragdoll would
  /// stand with its legs through the road, and the road's surface would push
  /// them, and then the whole body, down through it.
  void takeTheRidersPlace();

 private:
  void findBike();
  void standWhereTheRiderSat();
  void populate();
  void attachFollowers();
};

}  // namespace rl
