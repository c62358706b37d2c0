#pragma once
// The play scene's workshop: the spot on the avenue (a painted bay with a
// floating "OFICINA" sign), the OficinaSystem with its enter button on the
// driving controls, and the workshop screens (play_workshop_screens.h).
//
// Keys: O enters the workshop while its button shows; Backspace does what the
// workshop's "Voltar" button does.
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class GameObject;
class OficinaSystem;

inline constexpr const char* kEnterWorkshopButtonName = "Entrar na oficina";
inline constexpr const char* kWorkshopSpotName = "Oficina";

/// Builds the workshop; `playScreen` is the driving controls, `hiddenInside`
/// further objects hidden while the local rider is inside.
OficinaSystem& addWorkshop(Game& game, GameObject& playScreen, std::vector<Ref<GameObject>> hiddenInside);

}  // namespace rl
