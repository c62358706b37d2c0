/*
 * Makes the sign-in routes available inside a service process. The options write straight into the
 * module's settings, and start passes these on to a new service, so parsing must be finished
 * before start is called.
 */
#include "server/signin/signin_module.h"

#include <CLI/CLI.hpp>

#include "server/app/service_host.h"

namespace rl::signin {

namespace {
class RunningSignin final : public server::RunningService {
 public:
  RunningSignin(server::ServiceEnvironment& env, const SigninSettings& settings)
      : service_(env.key, env.tokens, settings, env.metrics, env.log) {
    // The handlers are registered with the address of service_, so this object must live for as
    // long as the router can dispatch to it.
    service_.addRoutes(env.router);
  }

 private:
  SigninService service_;
};

}  // namespace

void SigninModule::addOptions(CLI::App& c) {
  server::addSecondsOption(c, "--access-token-seconds", settings.accessLifetime, "Lifetime of an access token");
  server::addSecondsOption(c, "--refresh-token-seconds", settings.refreshLifetime, "Lifetime of a refresh token");
  server::addRateOptions(c, "signin-", settings.perAddress, "one address (sign-ins)");
}

std::unique_ptr<server::RunningService> SigninModule::start(server::ServiceEnvironment& env) {
  return std::make_unique<RunningSignin>(env, settings);
}

}  // namespace rl::signin
