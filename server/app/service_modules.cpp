#include "server/app/service_modules.h"

#include "server/lobby/lobby_module.h"
#include "server/signin/signin_module.h"

namespace rl::server {

std::vector<std::shared_ptr<ServiceModule>> makeServiceModules() {
  std::vector<std::shared_ptr<ServiceModule>> modules{std::make_shared<signin::SigninModule>(),
                                                      std::make_shared<lobby::LobbyModule>()};
  // Each service adds its module here; the program makes a sub-command of
  // each and runs them all under `all`. The relay module (server/relay) goes
  // last: include its header above and push_back its factory's module here,
  // and link its library into rl_service_modules (server/app/CMakeLists.txt).
  return modules;
}

}  // namespace rl::server
