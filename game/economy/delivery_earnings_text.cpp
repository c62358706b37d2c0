#include "game/economy/delivery_earnings_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rl {

std::string deliveryEarningsText(float balance) {
  // Cents are rounded on the widened value; nearbyint rounds halves to even
  // in the default rounding mode.
  const double cents = std::nearbyint(static_cast<double>(balance) * 100.0);
  double rounded = cents / 100.0;
  if (rounded == 0) rounded = 0;  // no "-0"
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.15g", rounded);
  std::string text = std::string("R$ ") + digits;
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace rl
