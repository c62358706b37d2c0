#pragma once
// The sign-in service as a module of a service process.
#include <memory>

#include "server/app/service_module.h"
#include "server/signin/signin_service.h"

namespace rl::signin {

class SigninModule : public server::ServiceModule {
 public:
  SigninSettings settings;

  std::string name() const override { return "signin"; }
  std::string description() const override { return "Anonymous sign-in: player ids and access tokens"; }
  void addOptions(CLI::App& command) override;
  std::unique_ptr<server::RunningService> start(server::ServiceEnvironment& env) override;
};

}  // namespace rl::signin
