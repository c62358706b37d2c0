#include "server/app/service_modules.h"

#include "server/lobby/lobby_module.h"
#include "server/relay/relay_module.h"
#include "server/signin/signin_module.h"

namespace rl::server {

std::vector<std::shared_ptr<ServiceModule>> makeServiceModules() {
  std::vector<std::shared_ptr<ServiceModule>> modules{std::make_shared<signin::SigninModule>(),
                                                      std::make_shared<lobby::LobbyModule>(),
                                                      std::make_shared<relay::RelayModule>()};
  // The program makes a sub-command of each and runs them all under `all`.
  return modules;
}

}  // namespace rl::server
