#pragma once
// MotoSuspensionManager: the bike's suspension, next to MotoController on the
// bike body.
//
// On the owner copy two configurable joints are the suspension and the
// physics moves them: a front slider (`fSuspension`) travelling along its
// joint's y axis and a rear swing arm (`rSuspension`) turning about its joint's
// x axis. The owner publishes how far each has moved on every network tick;
// remote copies, whose joints are not simulated, place the slider and the arm
// from those two values every frame. Every copy keeps the drawn upper fork
// turned with the handlebar and squashes the drawn rear spring as the arm turns.
//
// The rest pose is read on the first frame: the bike must be at rest in its
// authored pose then. Both published values are unsigned (a distance and an
// angle), so remote copies always show them in the positive sense.
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"
#include "engine/net/signal.h"

namespace rl {

class GameObject;
class MotoController;
class NetworkManager;

class MotoSuspensionManager : public NetworkBehaviour {
 public:
  // ---- authored ---------------------------------------------------------------------------------
  /// Suspension on; off locks both joints.
  bool enable = true;
  /// Front slider: carries a configurable joint whose y motion is the travel. Required.
  Ref<GameObject> fSuspension;
  /// Rear swing arm: carries a configurable joint that turns about x. Required.
  Ref<GameObject> rSuspension;
  float frontSpring = 0;
  float frontDamper = 0;
  float rearSpring = 0;
  float rearDamper = 0;
  /// Drawn upper fork; may be absent.
  Ref<GameObject> frontSuspensionMesh;
  /// Drawn rear shock spring; may be absent.
  Ref<GameObject> spring;
  /// Direction, in the slider's parent frame, along which remote copies displace the slider.
  Vec3 fSuspensionDirection{0, 1, 0};

  // ---- state ------------------------------------------------------------------------------------
  Ref<MotoController> motoController;
  /// Distance of the front slider from its rest position (owner writes every network tick),
  /// held to ±0.05 mm within 2 m.
  NetworkVariable<float> fSuspensionElevation{this, 0.f, FixedPoint{0, 2, 0.0001f}};
  /// Angle in degrees of the swing arm from its rest rotation (owner writes every network tick),
  /// held to ±0.005°.
  NetworkVariable<float> rSuspensionAngle{this, 0.f, FixedPoint{0, 180, 0.01f}};

  /// The published values from the current pose (the owner's network tick).
  void onNetworkTick();
  /// Puts the front slider and the swing arm back at their rest pose (a bike
  /// put back on its wheels after a crash starts unsprung).
  void ReturnToRest();

  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void setUpJoints();
  void lockJoints();
  void followHandlebar();
  void squashSpring();
  void placeFromPublishedValues();

  Vec3 restSliderPosition_;
  Quat restArmRotation_;
  Vec3 restSpringScale_ = Vec3::one();
  Ref<NetworkManager> tickSource_;
  Signal<>::Id tickConnection_ = 0;
};

}  // namespace rl
