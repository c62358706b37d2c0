#pragma once
// The relay service as a module of a service process: the allocation routes on
// the process's HTTP server and the relay node on a UDP port of its own. The
// node's secret is derived from the services' signing key, so every instance
// that shares the key file can serve every allocation.
#include <memory>

#include "server/app/service_module.h"
#include "server/relay/relay_settings.h"

namespace rl::relay {

class RelayModule : public server::ServiceModule {
 public:
  RelaySettings settings;

  std::string name() const override { return "relay"; }
  std::string description() const override;
  void addOptions(CLI::App& command) override;
  std::unique_ptr<server::RunningService> start(server::ServiceEnvironment& env) override;
};

}  // namespace rl::relay
