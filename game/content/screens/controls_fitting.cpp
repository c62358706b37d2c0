#include "game/content/screens/controls_fitting.h"

#include "engine/core/game.h"
#include "game/bike/controls/mobile_controller0.h"
#include "game/bike/controls/play_screen_controls.h"
#include "game/bike/controls/speed_readout_link.h"
#include "game/content/bikes/bike_fittings.h"
#include "game/rider/crash/remove_components.h"

namespace rl {

namespace {

struct ControlsFittingRegistered {
  bool done = false;
};

void fitControls(Game& game, GameObject& bikeRoot, const nlohmann::json& /*bikeData*/) {
  MobileController0& controls = bikeRoot.addComponent<MobileController0>();
  // The screen of the scene the bike is built in; null buttons read as released.
  const PlayScreenControls& screen = game.context().get<PlayScreenControls>();
  controls.forward = screen.forward;
  controls.wheelie = screen.wheelie;
  controls.wheelie1 = screen.wheelie1;
  SpeedReadoutLink& readout = bikeRoot.addComponent<SpeedReadoutLink>();
  // The controls and the readout are the player's own bike's: every other
  // copy drops them before their first frame would apply the stored mode to
  // the local bike or take over the readout.
  if (auto* playersOnly = bikeRoot.getComponent<RemoveComponents>()) {
    playersOnly->components.push_back(Ref<Component>(controls));
    playersOnly->components.push_back(Ref<Component>(readout));
  }
}

}  // namespace

void registerControlsFitting(Game& game) {
  bool& done = game.context().get<ControlsFittingRegistered>().done;
  if (done) return;
  done = true;
  game.context().get<BikeFittings>().fittings.push_back(fitControls);
}

}  // namespace rl
