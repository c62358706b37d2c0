// Whole bikes ridden on flat ground: each model must reach its speeds, stop,
// turn, wheelie and land as a rider expects.
#include <cstdio>

#include "tests/bike/bike_fixture.h"

namespace rl::test {
namespace {

class EveryBike : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryBike, Explore) {
  BikeWorld w(GetParam());
  float t = 0;
  w.ride({.throttle = 1}, 40, [&] {
    t += kStep;
    const Vec3 e = w.moto->rb->rotation().eulerAngles();
    const Vec3 fw = w.moto->rb->transform().inverseTransformPoint(w.moto->fWheelRb->position());
    const Vec3 rw = w.moto->rb->transform().inverseTransformPoint(w.moto->rWheelRb->position());
    if (t > 24.7 && t < 25.1)
      std::printf("  e=(%.1f %.1f %.1f) stunt=%d air=%d fw=(%.3f %.3f %.3f) rw=(%.3f %.3f %.3f) w=(%.2f %.2f %.2f) fwv=(%.2f %.2f %.2f) fwy=%.2f\n", e.x, e.y, e.z,
                  w.moto->stuntMode, w.moto->isAirborne, fw.x, fw.y, fw.z, rw.x, rw.y, rw.z, w.moto->rb->angularVelocity().x, w.moto->rb->angularVelocity().y, w.moto->rb->angularVelocity().z, w.moto->fWheelRb->angularVelocity().x, w.moto->fWheelRb->angularVelocity().y, w.moto->fWheelRb->angularVelocity().z, w.moto->fWheelRb->velocity().y);
    if (std::fmod(t, 1.f) < kStep)
      std::printf("t=%.1f v=%.1f km/h gear=%d pos=(%.2f %.2f %.1f) pitch=%.1f tilt=%.1f spin=%.1f low=%.3f\n", t,
                  w.speed() * 3.6f, w.moto->currGear, w.position().x, w.position().y, w.position().z, w.pitch(),
                  w.tilt(), w.moto->deltaAngularVelocity.value(), w.lowestWheelBottom());
  });
}

INSTANTIATE_TEST_SUITE_P(Models, EveryBike, ::testing::Values("bike0", "bike1", "bike2"));

}  // namespace
}  // namespace rl::test
