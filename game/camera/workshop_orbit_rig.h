#pragma once
// The orbiting camera rig of the local bike that the workshop turns, kept in
// game.context(): the workshop controller of the local player's bike writes
// the bike's "OrbitRig1" here; the drag behaviour reads it every physics step.
// The Ref reads as absent once that bike is gone.
#include "engine/core/ref.h"
#include "engine/orbit/orbit_rig.h"

namespace rl {

struct WorkshopOrbitRig {
  Ref<OrbitRig> orbitRigCam;
};

}  // namespace rl
