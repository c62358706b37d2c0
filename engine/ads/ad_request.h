#pragma once
// A request for an ad. The game asks only for plain requests: no keywords and
// no extra parameters, so the request carries nothing; it exists so that a
// load names what it asks for, as every format's load does.
namespace rl::ads {

struct AdRequest {};

}  // namespace rl::ads
