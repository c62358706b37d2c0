#pragma once
// The crash's content: the "ragdoll" template (a thrown rider) and the bike
// fitting that gives every bike its crash status, read from the bike file's
// "crash" block:
//   "crash": {
//     "impactThreshold": 9,        m/s of speed change between two frames
//     "angularThreshold": 600,     degrees per second of turning
//     "safeTime": 2,               grace seconds after the bike appears (default 2)
//     "AngleLimit": 87,            nose-up or nose-down degrees
//     "bagPrefab": "",             template of the loose delivery bag
//     "fallenColliders": [ { "center": [x, y, z], "size": [x, y, z] } ]
//   }
// Every key may be left out; fallenColliders, when given, become the boxes
// that hold the bike while the rider is down (MotoStatus::inactiveColliders).
namespace rl {

class Game;

inline constexpr const char* kRagdollTemplateId = "ragdoll";

void registerRagdollContent(Game& game);

}  // namespace rl
