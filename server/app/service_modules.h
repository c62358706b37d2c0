#pragma once
// Every service module this build provides, each with default settings.
#include <memory>
#include <vector>

#include "server/app/service_module.h"

namespace rl::server {

/// Fresh modules in their start order: sign-in, lobby, relay.
std::vector<std::shared_ptr<ServiceModule>> makeServiceModules();

}  // namespace rl::server
