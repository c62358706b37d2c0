#pragma once
// The earnings display: "R$ " and the balance rounded to cents (ties to the
// even digit), without trailing zeros, with a decimal comma: 37.2845 shows as
// "R$ 37,28", 40 as "R$ 40".
#include <string>

namespace rl {

std::string deliveryEarningsText(float balance);

}  // namespace rl
