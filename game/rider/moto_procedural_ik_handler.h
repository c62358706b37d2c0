#pragma once
// MotoProceduralIKHandler: the seated rider follows the bike without clips.
//
// It sits on the rider's node (a direct child of the bike body) next to the
// MotoAnimController, on every copy of the bike. Every frame it
//  - fades the chest, hip and head constraints with the bike's speed,
//  - pitches and rolls the whole rider node and slides it along the seat,
//  - places and turns the chest constraint's target.
// The owner copy measures the bike's pitch and publishes it with the rest of
// its pose inputs; remote copies pose from those published values, so the
// rider looks the same everywhere except for two constants (see pose()).
// The lean targets are written by the bike controller's per-frame work. On a
// wheelie the rider leans back: the forward lean is capped so he stays behind
// the vertical, and a third of the sideways lean poses him (see
// wheelieForward, wheelieSideways).
//
// Lifecycle:
//   start()   looks up the controller, the animation component and the three
//             constraints, records the chest target's rest pose, and hands
//             itself to the controller (qzMPIKH)
//   update()  weights, publishing (owner) and the pose
// Switched off by a trick while its own limb animation runs: the rig keeps
// the last weights and target pose.
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"

namespace rl {

class MotoAnimController;
class MotoController;
class MultiAimConstraint;
class MultiParentConstraint;
class Transform;
class TwoBoneIKConstraint;

class MotoProceduralIKHandler : public NetworkBehaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  /// Bounds (min, max) of each constraint's weight.
  Vec2 chestIKRange{0, 1};
  Vec2 hipIKRange{0, 1};
  Vec2 headIKRange{0, 1};
  /// Only x is used: extra forward pitch of the rider, degrees, off a wheelie.
  Vec3 rotationOffset;
  /// Seat position along the bike: local z goes to -x on a wheelie, to -y otherwise.
  Vec2 MaxMin;

  // ---- replicated, in wire order ------------------------------------------------------------------
  /// Written by the bike controller on the owner copy.
  NetworkVariable<float> leanFowardAngle{this, 0.f};
  NetworkVariable<float> leanSidewaysAngle{this, 0.f};
  NetworkVariable<bool> isOnWheelie{this, false};
  /// The owner's pose inputs; the bike's pitch in degrees (-180 .. 180) held to ±0.005°.
  NetworkVariable<Vec3> impactDirectionNV{this, Vec3{0, 0, 1}};
  NetworkVariable<float> turnAngleXNV{this, 0.f, FixedPoint{-180, 180, 0.01f}};
  NetworkVariable<float> stuntModeBodyNV{this, 0.f};
  NetworkVariable<float> wheelieFactorNV{this, 0.f};

  // ---- state ----------------------------------------------------------------------------------------
  Ref<MotoController> motoController;
  Ref<MotoAnimController> motoAnimController;
  Ref<Transform> chestIKTarget;
  Ref<TwoBoneIKConstraint> chestRange;
  Ref<MultiParentConstraint> hipRange;
  Ref<MultiAimConstraint> headRange;
  /// The chest target's local position at start.
  Vec3 chestOffset;
  /// The chest target's world pitch (Euler x) at start, degrees.
  float initialChestRotationX = 0;
  /// The bike body's pitch in (-180, 180], degrees (owner copy).
  float turnAngleX = 0;
  /// Nothing writes these three; they are published and applied all the same
  /// so every copy computes the same pose.
  float stuntModeBody = 0;
  float wheelieFactor = 0;
  Vec3 impactDirection{0, 0, 1};

  /// On a wheelie the rider stays this far behind the vertical, degrees.
  static constexpr float kWheelieLeanBack = 12;
  /// Share of the sideways lean that poses the rider on a wheelie.
  static constexpr float kWheelieSidewaysShare = 0.15f;

  void start() override;
  void update() override;

  /// The forward pitch of the rider node on a wheelie: the forward lean, but
  /// no more than keeps him kWheelieLeanBack behind the vertical over a bike
  /// pitched `bikePitch` (negative nose up); never forward of the bike.
  static float wheelieForward(float forwardLean, float bikePitch);
  /// The sideways lean the rider is posed with on a wheelie.
  static float wheelieSideways(float sidewaysLean);

 private:
  /// What differs between the owner's pose and a remote copy's.
  struct PoseInputs {
    float pitch;            ///< P: the bike's pitch
    float blend;            ///< B: chest rotation blend towards its current rotation
    float height;           ///< H: extra chest height
    Vec3 impact;            ///< D: chest shift, scaled by 0.05
    float sidewaysShift;    ///< k: chest shift per unit of lean input
    float yawSign;          ///< g: how the sideways lean enters the chest's yaw
  };

  bool ready() const;
  void fadeConstraints();
  void publishPoseInputs();
  void measurePitch();
  void pose(const PoseInputs& in);
  void placeChestTarget(const PoseInputs& in, float r, float lean, float sideways);
  void turnRiderNode(float r, float forward, float sideways);
  void slideAlongSeat(bool onWheelie);
};

}  // namespace rl
