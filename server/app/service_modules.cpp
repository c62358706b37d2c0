#include "server/app/service_modules.h"

namespace rl::server {

std::vector<std::shared_ptr<ServiceModule>> makeServiceModules() {
  std::vector<std::shared_ptr<ServiceModule>> modules;
  // Each service adds its module here; the program makes a sub-command of
  // each and runs them all under `all`. The relay module (server/relay) goes
  // last: include its header above and push_back its factory's module here,
  // and link its library into rl_service_modules (server/app/CMakeLists.txt).
  return modules;
}

}  // namespace rl::server
