#pragma once
// What an ad's "paid" event reports, and what a watched rewarded ad grants.
#include <cstdint>
#include <string>

namespace rl::ads {

/// The value an impression earned. House ads earn nothing: 0 micros.
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode = "BRL";
};

/// The reward of a rewarded ad watched to its end.
struct Reward {
  std::string type;
  double amount = 0;
};

}  // namespace rl::ads
