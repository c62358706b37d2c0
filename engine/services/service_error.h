#pragma once
// The failure of an online-service call.
//
// what() is the service's own message text ("cannot join: lobby is full"),
// unchanged, so the game can show it and look for the words it maps; when no
// service answered, it says so and why. status() is the HTTP status, 0 when
// nothing answered.
#include <stdexcept>
#include <string>

namespace rl::services {

class ServiceError : public std::runtime_error {
 public:
  ServiceError(long status, const std::string& message) : std::runtime_error(message), status_(status) {}
  long status() const { return status_; }
  bool unreachable() const { return status_ == 0; }

 private:
  long status_;
};

}  // namespace rl::services
