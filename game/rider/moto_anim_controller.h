#pragma once
// MotoAnimController: looks after the rider model around the animation rig.
//
// On the rider's node (a direct child of the bike body), on every copy. It
//  - publishes the bike's forward speed (owner), which the head constraint
//    and the feet read on every copy,
//  - hides the seated model while the rider is off the bike (MotoStatus's
//    `dislodged`) and shows it again: on the owner copy only through the R
//    key or Respawn(), which also clear `dislodged`; on remote copies as soon
//    as the cleared flag arrives,
//  - moves the left foot between its peg and the ground with the speed,
//  - has the models animated only while they are seen (animator culling), but
//    always for the local player's rider and while the rider is off the bike
//    (the crash's ragdoll takes its pose from the seated model's bones).
//
// Lifecycle:
//   start()   looks up the controller and crash status on the parent node and
//             the two foot constraints; shows the seated or the standing
//             model by MotoStatus's `onBike`; lifts the peg foot weight to 0
//   update()  speed, the hidden rider, the R key, the feet, the culling
// While `disable` is set (a trick pose), the feet keep their weights.
#include "engine/core/ref.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class Animator;
class CapsuleCollider;
class GameObject;
class MotoController;
class MotoStatus;
class TwoBoneIKConstraint;

class MotoAnimController : public NetworkBehaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  /// Carry the rig's hip, chest and head constraints (read by the posing).
  Ref<GameObject> hipIK, chestIK, headIK;
  /// Carry the two-bone IK constraints of the left foot: on its peg, on the ground.
  Ref<GameObject> leftFootIK, leftFootIdleIK;
  /// The rider model seated on the bike.
  Ref<GameObject> characterGeometry;
  /// A rider model standing apart from the bike; may be absent.
  Ref<GameObject> externalCharacter;
  /// May be absent.
  Ref<GameObject> helmet;

  // ---- replicated -------------------------------------------------------------------------------
  /// Forward speed of the bike body along its own z axis, m/s (negative rolling back), held to
  /// ±2.5 mm/s within ±100 m/s.
  NetworkVariable<float> speed{this, 0.f, FixedPoint{-100, 100, 0.005f}};

  // ---- state ----------------------------------------------------------------------------------------
  Ref<MotoController> Controladordamoto;
  Ref<rl::MotoStatus> MotoStatus;
  Ref<TwoBoneIKConstraint> leftFoot, leftFootIdle;
  /// Set by a trick while its own pose is on: the feet are left alone.
  bool disable = false;

  /// Puts the rider back on the bike (the respawn button, on the local player's copy).
  void Respawn();

  void start() override;
  void update() override;

 private:
  void showSeatedRider(bool shown);
  void setRiderCollider(bool on);
  void publishSpeed();
  void keepHiddenWhileDown();
  void showOnceBackOnBike();
  void moveFeet();
  void chooseCulling();

  Ref<Animator> seatedAnimator_, standingAnimator_;
  bool ridByBot_ = false;
};

}  // namespace rl
