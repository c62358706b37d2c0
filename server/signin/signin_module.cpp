#include "server/signin/signin_module.h"

#include <CLI/CLI.hpp>

namespace rl::signin {

namespace {
class RunningSignin final : public server::RunningService {
 public:
  RunningSignin(server::ServiceEnvironment& env, const SigninSettings& settings)
      : service_(env.key, env.tokens, settings, env.metrics, env.log) {
    service_.addRoutes(env.router);
  }

 private:
  SigninService service_;
};

void secondsOption(CLI::App& c, const char* name, std::chrono::seconds& value, const char* help) {
  c.add_option_function<long>(name, [&value](long v) { value = std::chrono::seconds(v); }, help)
      ->default_str(std::to_string(value.count()))
      ->check(CLI::PositiveNumber);
}
}  // namespace

void SigninModule::addOptions(CLI::App& c) {
  secondsOption(c, "--access-token-seconds", settings.accessLifetime, "Lifetime of an access token");
  secondsOption(c, "--refresh-token-seconds", settings.refreshLifetime, "Lifetime of a refresh token");
  c.add_option("--signin-rate", settings.perAddress.perSecond, "Sign-ins per second one address may make on average")
      ->capture_default_str();
  c.add_option("--signin-burst", settings.perAddress.burst, "Sign-ins one address may make at once (then 429)")
      ->capture_default_str();
}

std::unique_ptr<server::RunningService> SigninModule::start(server::ServiceEnvironment& env) {
  return std::make_unique<RunningSignin>(env, settings);
}

}  // namespace rl::signin
