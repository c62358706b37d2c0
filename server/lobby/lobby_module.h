#pragma once
// The lobby service as a module of a service process.
#include <memory>

#include "server/app/service_module.h"
#include "server/lobby/lobby_settings.h"

namespace rl::lobby {

class LobbyModule : public server::ServiceModule {
 public:
  LobbySettings settings;

  std::string name() const override { return "lobby"; }
  std::string description() const override;
  void addOptions(CLI::App& command) override;
  std::unique_ptr<server::RunningService> start(server::ServiceEnvironment& env) override;
};

}  // namespace rl::lobby
