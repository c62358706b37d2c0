#pragma once
// MotoStatus: whether the rider is on the bike, on the bike's main body, on
// every copy of the bike in a session.
//
// The owner copy decides crashes (a hard impact, a fast turn, the nose too far
// up or down) and publishes them in one replicated flag, `dislodged`. Every
// copy reacts to a change of the flag by itself, the first frame it sees it:
//   crash     bike controller off, a local ragdoll thrown with the bike's
//             speed, the delivery bag thrown, the owner's camera on the ragdoll
//   recovery  bike controller on, the bike back on its wheels (upright at
//             its heading, clear of the ground and of what it hit, at rest;
//             upright_placement.h), ragdoll gone, bag back, camera back,
//             5 s without crash detection
// The ragdoll is never networked: every machine simulates its own.
//
// Lifecycle:
//   start()      takes the controller, body and delivery component of its
//                node; the current flag counts as already seen, so a copy that
//                joins while the bike is down shows no ragdoll
//   update()     runs a pending transition, measures wheelieAngle and, on the
//                owner copy while riding, checks for a crash
//   onDestroy()  the ragdoll and the loose bag go with the bike
// The workshop switches the component off while the rider is inside.
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"
#include "engine/net/server_rpc.h"

namespace rl {

class DeliveryController;
class GameObject;
class MotoController;
class RigidBody;

class MotoStatus : public NetworkBehaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  /// Whether the rider model rides the bike; read by the rider animation on its first frame.
  bool onBike = true;
  /// Largest change of the body's speed (m/s) between two frames that does not throw the rider.
  float impactThreshold = 10;
  /// Largest turning rate of the body (degrees per second) that does not throw the rider.
  float angularThreshold = 720;
  /// Template id of the ragdoll.
  std::string ragdollPrefab = "ragdoll";
  /// Colliders that hold the fallen bike; shown only while the rider is down. May be absent.
  Ref<GameObject> inactiveColliders;
  /// Template id of the loose delivery bag thrown in a crash.
  std::string bagPrefab;
  /// Largest nose-up or nose-down angle of the bike, degrees.
  float AngleLimit = 87;

  // ---- replicated -------------------------------------------------------------------------------
  /// The rider is off the bike. Written true by the owner's crash detection,
  /// false by the rider animation when the rider gets back on.
  NetworkVariable<bool> dislodged{this, false};

  // ---- state --------------------------------------------------------------------------------------
  /// This copy's ragdoll; absent while riding.
  Ref<GameObject> instantiatedRagdoll;
  /// `dislodged` as seen at the end of the previous frame.
  bool prevDislodged = false;
  Ref<MotoController> motoController;
  /// This copy's loose bag; absent when none.
  Ref<GameObject> InstantiatedBag;
  Ref<RigidBody> rb;
  /// Body speed seen in the previous checked frame, m/s.
  float lastSpeed = 0;
  /// Body rotation seen in the previous checked frame; none right after a crash or recovery.
  std::optional<Quat> lastV;
  /// Grace time in seconds during which no crash is detected (the workshop sets it too).
  float safeTime = 0;
  /// Angle in degrees between the body's forward axis and the horizontal: the
  /// nose-up or nose-down angle whatever the roll, 0..90.
  float wheelieAngle = 0;
  Ref<DeliveryController> d;

  // ---- server calls (declared for a networked ragdoll; the crash itself never uses them) ------
  /// On the server: builds a ragdoll at that pose and spawns it owned by this bike's owner.
  ServerRpc<Vec3, Quat, int32_t> SpawnRagdollServerRpc;
  /// On the server: despawns every ragdoll owned by `clientID`, when that is the caller.
  ServerRpc<int32_t> DespawnRagdollServerRpc;

  MotoStatus();

  void start() override;
  void update() override;
  void onDestroy() override;

  /// Waits 0.25 s of game time, then switches the bike controller on or off.
  Routine MotocontrollerToggle(bool toggle);

 private:
  void runPendingTransition();
  void measureWheelieAngle();
  void detectCrash();
  /// While the rider is down, the speed readout follows the fallen bike.
  void showFallenBikesSpeed();
  /// The owner's verdict: the rider leaves the bike (the sequences follow next frame).
  void throwRider();

  void crashSequence();
  void recoverySequence();
  void switchBikeOff();
  void switchBikeOn();
  /// Owner copy: the bike back on its wheels, upright, clear of walls and at rest.
  void standBikeUp();
  void setWheelCollidersEnabled(bool enabled);
  void setCenterOfMassToBodyBox();
  void restoreCenterOfMass();
  void throwRagdoll();
  void throwBag();
  void returnBag();
  bool carriesBag() const;

  void spawnNetworkedRagdoll(Vec3 position, Quat rotation);
  void despawnRagdollsOf(RpcContext caller, int32_t clientID);
};

}  // namespace rl
