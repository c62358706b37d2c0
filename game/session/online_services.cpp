/*
 * Registers one set of online clients in a slot of the game's context, where behaviours look it up
 * through the game alone, and turns the exception of a failed call into text for logs and the
 * menu.
 */
#include "game/session/online_services.h"

#include <exception>

#include "game/menus/game_prefs.h"

namespace rl {
namespace {

struct OnlineServicesSlot {
  OnlineServices* services = nullptr;
};

}  // namespace

OnlineServices::OnlineServices(Game& game, const services::ServicesEndpoint& endpoint)
    : game_(game),
      http_(game.tasks()),
      signin_(http_, endpoint.signinUrl),
      lobby_(http_, signin_, endpoint.lobbyUrl),
      relay_(http_, signin_, endpoint.relayUrl) {
  game.context().get<OnlineServicesSlot>().services = this;
}

OnlineServices::OnlineServices(Game& game) : OnlineServices(game, services::endpointFromPrefs(prefsOf(game))) {}

OnlineServices::~OnlineServices() {
  OnlineServicesSlot& slot = game_.context().get<OnlineServicesSlot>();
  // Clears the slot only while it still points here, so destroying an older instance does not
  // unregister a newer one that has taken its place.
  if (slot.services == this) slot.services = nullptr;
}

OnlineServices* OnlineServices::of(Game& game) {
  OnlineServicesSlot* slot = game.context().find<OnlineServicesSlot>();
  return slot ? slot->services : nullptr;
}

std::string failureMessage(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace rl
