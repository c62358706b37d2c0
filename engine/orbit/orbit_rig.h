#pragma once
// OrbitRig: places its object on one of a family of rings around a target and
// turns it to look at the target.
//
// Three rings (top, middle, bottom), each a height above the target and a
// radius around it, define the places the rig can take. Two axis values pick
// one place:
//   xAxis  heading in degrees about the world up axis, like a yaw: 0 puts the
//          rig on the world -Z side of the target (behind a target facing +Z),
//          90 on the -X side (behind a target facing +X)
//   yAxis  0 … 1: 0 on the bottom ring, 0.5 on the middle one, 1 on the top;
//          in between, height and radius blend linearly between the two
//          neighbouring rings
// The behaviours that steer the rig (touch drags, the workshop) only write the
// two values; every lateUpdate the rig first brings them back into range
// (xAxis wrapped into [-180, 180), yAxis clamped to 0 … 1) and then moves.
// With no follow target the rig stays where it is.
#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

namespace rl {

/// One ring of the rig: how high above the followed point and how far from it.
struct Orbit {
  float height = 0;
  float radius = 0;
};

/// An input axis of the rig: the value the steering behaviours write.
struct OrbitAxis {
  float value = 0;
};

class OrbitRig : public Behaviour {
 public:
  static constexpr int kTop = 0;
  static constexpr int kMiddle = 1;
  static constexpr int kBottom = 2;

  /// Top, middle and bottom ring, in that order.
  std::array<Orbit, 3> orbits{{{4.5f, 1.75f}, {2.5f, 3.f}, {0.4f, 1.3f}}};
  /// The point the rings are centred on.
  Ref<Transform> follow;
  /// What the rig looks at; the follow target when absent.
  Ref<Transform> lookAt;
  OrbitAxis xAxis;
  OrbitAxis yAxis{0.5f};

  /// The ring blended for a vertical value (clamped to 0 … 1).
  Orbit orbitAt(float vertical) const;
  /// Where the rig sits relative to the followed point for these axis values.
  Vec3 offsetFor(float heading, float vertical) const;

  /// Brings the axes into range and places the rig.
  void lateUpdate() override;
  /// Does the placing now (tests and the first frame of a scene use it).
  void place();

 private:
  void normaliseAxes();
};

}  // namespace rl
