#pragma once
// MotoController: the driving component of a bike, on the bike's main body
// (rigid body + box collider), on every copy of the bike in a session.
//
// The owner copy reads its player's controls (written into the input fields
// below by the touch controls), runs the bike's physics every physics step and
// publishes the replicated outputs. A remote copy only mirrors them: its body
// pose comes from the replicated transform, its drawn wheels and pedals spin at
// the published rate and it carries the rider's name plate.
//
// Lifecycle:
//   awake()        the body is levelled: yaw kept, pitch and roll 0; the body
//                  box stops colliding with the main wheels
//   start()        takes its bodies and joints, publishes the player's name (owner) or makes
//                  the name plate (remote), and claims Owner (owner)
//   fixedUpdate()  the physics step (owner) or the mirroring (remote)
//   update()       owner: wheelie detection, the drawn rear wheel, the rider's lean
//   onDestroy()    the name plate goes with the bike
// While the component is switched off (a crash), neither update() nor the
// physics step runs; every field keeps its value.
//
// Other parts of the game meet the controller only through its fields (the
// names are the game's data model; keep them).
#include <optional>
#include <string>

#include "engine/core/game.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/net/fixed_string.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text.h"
#include "game/bike/chat_console.h"
#include "game/bike/tuning.h"

namespace rl {

class MotoProceduralIKHandler;  // the rider posing component (game/rider)
class Physics;

class MotoController : public NetworkBehaviour {
 public:
  // ---- authored tuning --------------------------------------------------------------------------
  EngineSettings engineSettings;
  MotoGeometry motoGeometry;
  WheelFrictionSettings wheelFrictionSettings;
  QZCONFIG qzCONFIG;
  /// Handlebar angle in degrees at full steer, by speed (m/s).
  Curve steerAngle;
  /// x = steer sensitivity, y = steer gravity of the button controls.
  Vec2 steerControls;
  /// Axis, in the handlebar's parent frame, about which `handles` turns.
  Vec3 RotationAxis{0, 1, 0};
  /// Lean angle in degrees by lean input (-1..1).
  Curve leanCurve;
  /// Centre of mass of the body in its own frame, in normal riding.
  Vec3 centerOfMassOffset;

  // ---- state --------------------------------------------------------------------------------------
  /// The body moves backwards faster than 5 m/s.
  bool isReversing = false;
  /// The air probe found the ground more than 0.5 below the body's origin.
  bool isAirborne = false;
  /// Airborne high enough, with freestyle on: the attitude is left to the physics.
  bool stuntMode = false;
  Ref<RigidBody> rb;
  Ref<RigidBody> fWheelRb;
  /// Set only when the second front wheel is present.
  Ref<RigidBody> secondaryFWheelRb;
  Ref<RigidBody> rWheelRb;
  /// Roll in degrees currently imposed on the body.
  float turnLeanAmount = 0;
  /// Scratch result of the ground probes.
  RaycastHit hit;

  // ---- inputs (written by the touch controls on the owner copy) -------------------------------
  /// Steering, -1 (left) .. 1 (right); local to the owner copy.
  float customSteerAxis = 0;
  /// Smoothed throttle (positive) or brake (negative), -1 .. 1; local to the owner copy.
  float customAccelerationAxis = 0;
  /// Lean input, -1 .. 1. Exact on the wire: the controls ease it from its own last value.
  NetworkVariable<float> customLeanAxis{this, 0.f};
  /// Unsmoothed throttle: twice the sum of the pressed drive buttons' directions (-2, 0, 2, 4),
  /// held in steps of 1/8 from -4 to 4, so those exactly.
  NetworkVariable<float> rawCustomAccelerationAxis{this, 0.f, FixedPoint{-4, 4, 0.125f}};

  // ---- outputs ------------------------------------------------------------------------------------
  /// Speed × 0.2, at most 1. Full precision: the owner's own rider pose (and its colliders) follows it.
  NetworkVariable<float> pickUpSpeed{this, 0.f};

  Ref<ConfigurableJoint> fPhysicsWheelConfigJoint;
  /// Set only when the second front wheel is present.
  Ref<ConfigurableJoint> secondaryFPhysicsWheelConfigJoint;
  /// The rider posing component among the bike's descendants; set by the rider's own set-up.
  Ref<MotoProceduralIKHandler> qzMPIKH;

  /// When on, every physics step re-reads the body's current roll into the roll target.
  bool groundConformity = false;
  /// Last roll read while groundConformity was on; the roll base otherwise.
  float groundZ = 0;
  AirTimeSettings airTimeSettings;
  /// Gear band from the speed.
  int currGear = 0;
  /// currGear of the previous physics step.
  int prevGear = 0;
  /// False while a gear change is in progress (and before the first one has
  /// finished); engineSettings.currentGear follows currGear only while true.
  bool changeGear = false;
  /// Wheelie request from the controls.
  bool wheelieInput = false;
  /// Front wheel off the ground while the rear wheel is on it (owner copy, every frame).
  bool isOnWheelie = false;
  /// Rear wheel spin about its axle, rad/s (positive rolling forward), held to ±0.0125 rad/s
  /// within ±400 rad/s.
  NetworkVariable<float> deltaAngularVelocity{this, 0.f, FixedPoint{-400, 400, 0.025f}};
  /// The rider's name.
  NetworkVariable<FixedString32> playerName{this, FixedString32{}};
  /// Template id of the floating name plate shown over remote bikes.
  std::string NamePlatePrefab;
  /// The plate made from NamePlatePrefab on a remote copy; absent on the owner copy.
  Ref<GameObject> NamePlate;
  /// This rider's last chat line.
  NetworkVariable<FixedString512> message{this, FixedString512{}};
  /// The scene's chat console, when the scene has one.
  Ref<ChatConsole> console;
  /// Forward lean of the rider on a wheelie, degrees.
  float angleOnWheelie = 50;
  /// True while a trick turns the handlebar itself.
  bool disableHandles = false;
  /// Pitch in degrees above which no wheelie torque is applied.
  float AngleLimit = 77;
  /// Wheelie hold latch: while set, the full nose-up torque is applied below
  /// AngleLimit without input. The physics step only ever clears it.
  bool manterGrau = false;
  /// Speed readout in km/h; may be absent.
  Ref<Text> painel;
  /// Direction of the last non-zero steer seen on a wheelie.
  bool lastLeft = false;

  // ---- class-wide ---------------------------------------------------------------------------------
  /// The local player's bike controller in `game`: set on the owner copy's
  /// first frame, never cleared, absent (nullptr) once that bike is gone.
  static MotoController* Owner(Game& game);

  // ---- operations ---------------------------------------------------------------------------------
  /// Starts a gear change: no drive torque for `time` seconds of game time,
  /// counted in physics steps so the drive comes back at the first step
  /// `time` after the change began (not at the next frame after that). When
  /// changes overlap, the first to end gives the drive back.
  void GearChange(float time);
  /// With toggle on, reads the body's current roll into groundZ; returns groundZ (degrees).
  float GroundConformity(bool toggle);
  /// Writes `speed` (m/s) to `painel` in whole km/h, when there is a readout.
  /// The physics step does it every step; while the controller is switched
  /// off (the rider is down) the crash status does, so the readout keeps
  /// following the bike.
  void showSpeed(float speed);
  /// Change handler of `message`: shows the new line in the console (2 bytes or more).
  void AddToConsole(const FixedString512& previous, const FixedString512& current);

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onDestroy() override;

 private:
  struct OwnerSlot {
    Ref<MotoController> controller;
  };

  // When created.
  void excludeWheelCollisions();
  void excludeOwnTriggerOverlaps();
  // First frame.
  void findConsole();
  void giveCameraTarget();
  void takeBodiesAndJoints();
  void publishPlayerName();
  void makeNamePlate();

  // Physics step, every copy first.
  void spinFrontVisualWheel(float dt);
  // Owner physics step, in order.
  void turnPedals(float raw, float dt);
  void steerFrontWheel();
  void steerSecondaryFrontWheel();
  void placeCenterOfMass(float raw);
  void shiftGears(float speed);
  void drive(float raw, float speed);
  void turnHandlebar(float speed);
  void placeSecondaryVisualWheel();
  void lean(float speed);
  void applyFrictionMaterials();
  void gripSideways(RigidBody& wheel, Vec2 friction);
  /// The hold of a soft surface (GroundSurface) under a grounded wheel.
  void rollOn(const RaycastHit& ground);
  void probeAir(float raw);
  void holdAttitude(float dt);
  void driveWheelie();
  void publishWheelSpin();
  void ownerStep(float dt);
  // Remote physics step.
  void remoteStep(float dt);
  void showNameOnPlate();
  void spinRearVisualWheel(float dt);

  // Every frame, owner copy, after the wheelie probes (moto_controller_lean.cpp).
  void leanRider(float dt);

  /// Gives the drive back once the pending gear change has run its time.
  void endGearChangeWhenDue();
  Physics& physics() const;

  /// Game time of the owner's physics steps so far, seconds.
  double stepClock_ = 0;
  /// When the pending gear change ends, on stepClock_; none while no change is pending.
  std::optional<double> gearChangeEndsAt_;

  Signal<const FixedString512&, const FixedString512&>::Id messageConnection_ = 0;
};

}  // namespace rl
