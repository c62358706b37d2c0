#pragma once
// The seated rider: the node that goes on a bike body, with its posing and
// animation components, the humanoid model seated on it, a helmet, a standing
// model beside the bike, and the rig of constraints that hold it in place.
//
//   rider                 MotoAnimController, MotoProceduralIKHandler,
//                         CapsuleCollider (a trigger, no part of the body) with
//                         RiderWallContact;
//                         its origin at the hip joint
//     characterGeometry   the seated humanoid ("mixamorig:" bones, helmet on the head)
//     chestIKTarget       the chest constraint's target (the posing moves it)
//     rig                 hipIK, chestIK, headIK, leftFootIK, leftFootIdleIK,
//                         rightFootIK, leftHandIK, rightHandIK
// The targets on the bike (seat, pegs, ground spot, grips, look-ahead point)
// go under `bike`; the grips under its "handles" node when it has one, so
// the hands turn with the handlebar. The standing model goes under `bike` too.
#include "game/content/rider/rider_seating.h"

namespace rl {

class Game;
class GameObject;

/// Template id of the rider.
inline constexpr const char* kRiderTemplateId = "rider";

/// Builds the rider on `bike`; with no bike, as a root that holds its own targets.
GameObject& buildRider(Game& game, GameObject* bike, const RiderSeating& seating);

}  // namespace rl
