#pragma once
// Extra telemetry columns contributed by other subsystems.
//
// The headless ride writes one JSON object per physics step and bike copy.
// It fills the bike controller's own state itself; every other subsystem
// (rider posing, crash, cameras...) that wants its state in the record pushes
// a field writer here when it registers its content:
//   game.context().get<TelemetryFields>().fields.push_back(
//       [](GameObject& bikeRoot, nlohmann::json& line) { line["dislodged"] = ...; });
// A writer is called on every logged copy, owner and remote, so it must read
// only what it finds (use getComponentInChildren and test for null) and never
// change the bike. Writers run in registration order; a later writer may
// overwrite a key of an earlier one, so each uses names of its own state.
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace rl {

struct TelemetryFields {
  std::vector<std::function<void(GameObject& bikeRoot, nlohmann::json& line)>> fields;
};

}  // namespace rl
