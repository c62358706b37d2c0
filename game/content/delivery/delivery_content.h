#pragma once
// The courier job's content: the bag fitted to every bike template (with its
// DeliveryController), the loose bag a crash throws, the two marker templates,
// and the play scene's job with its points, buttons and earnings readout, all
// from delivery.json.
#include <string>

namespace rl {

class Game;
class GameObject;

inline constexpr const char* kPickUpButtonName = "Pegar pacote";
inline constexpr const char* kDeliverButtonName = "Entregar";
inline constexpr const char* kEarningsTextName = "Ganhos";

/// Registers the bag fitting and the bag and marker templates; before the bike templates are built.
void registerDeliveryContent(Game& game);
/// The play scene's DeliverySystem, its points and its widgets on `playScreen`.
GameObject& addDeliveryJob(Game& game, GameObject& playScreen);

}  // namespace rl
