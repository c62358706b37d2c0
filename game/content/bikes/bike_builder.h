#pragma once
// Builds one bike from its data file (docs/adding-a-bike.md describes the format).
//
// The tree, with the bike's origin on the ground between the wheels:
//   <id>                 body: RigidBody, BoxCollider, NetworkObject, NetworkTransform,
//                        RemoteBikeBodies, MotoController, MotoSuspensionManager
//     handles            steering head; turned about MotoController::RotationAxis
//     upperFork          drawn upper fork, turned with the handlebar
//     fSuspension        front slider body, joined to the body, travelling along y
//       fPhysicsWheel    front wheel body, joined to the slider
//         fVisualWheel   drawn front wheel; its first child spins
//       secondaryFPhysicsWheel   (optional) second front wheel body
//     secondaryFVisualWheel      (optional) its drawn wheel
//     rSuspension        swing arm body, joined to the body, turning about x
//       rPhysicsWheel    rear wheel body, joined to the arm
//       rVisualWheel     drawn rear wheel
//     spring             drawn rear shock
//     Pedals             (optional) crank
// Every collider of the bike is on the ignore-raycast layer, so the bike's own
// ground probes see the ground and not the bike.
#include <string>

#include <nlohmann/json.hpp>

namespace rl {

class Game;
class GameObject;

/// Template id of the floating name plate that remote copies carry.
inline constexpr const char* kNamePlateTemplateId = "NamePlate";

/// Builds the bike described by `data` as a root object named `id`, then runs
/// every registered BikeFitting on it.
GameObject& buildBike(Game& game, const std::string& id, const nlohmann::json& data);

/// The bike's looks alone (frame, parts, wheels), without bodies or
/// behaviours: a model for showing, e.g. on the menu's display stand. An
/// unreadable data file gives an empty object.
GameObject& buildBikeModel(Game& game, const std::string& id, const nlohmann::json& data);

/// The name plate: a root, a world-space canvas above it, and the label under
/// that canvas (the first child of the first child, where the bike writes the name).
GameObject& buildNamePlate(Game& game);

}  // namespace rl
