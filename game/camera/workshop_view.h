#pragma once
// The view of the local bike in the workshop: the orbit rig's camera (the
// bike's child "OrbitRig1", published in WorkshopOrbitRig) instead of the
// scene's main camera.
//
// While the rig's camera shows, the main camera's Camera is switched off, so
// the rig's is the first usable one the renderer finds (the camera switcher
// has the main camera chosen inside the workshop, its bike camera hidden).
// The follow camera keeps following the bike meanwhile, so it is in place
// the moment the rider leaves.
namespace rl {

class Game;

/// Where the rig's heading starts, relative to the bike's: front-left three-quarters.
inline constexpr float kWorkshopViewHeading = 120;

/// Inside: the rig's camera shows, turned to start at the bike's heading
/// `bikeHeading` (degrees) plus kWorkshopViewHeading; outside: the main camera again.
void showWorkshopView(Game& game, bool inside, float bikeHeading = 0);

}  // namespace rl
