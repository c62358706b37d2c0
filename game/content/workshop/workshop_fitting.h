#pragma once
// The workshop's part of every bike template: the OficinaController on the
// bike's root, with the bike's own screen canvases as its controls to hide
// inside, the child "pivo camera" the workshop camera orbits, and the child
// "OrbitRig1" with the orbit rig and its camera (hidden until the rider is
// inside; only the owner's copy keeps it). Values from workshop.json.
//
// Registered after the fittings that give bikes their screen canvases (the
// camera switcher's, the siren's), so they are there to be listed.
namespace rl {

class Game;

void registerWorkshopContent(Game& game);

}  // namespace rl
