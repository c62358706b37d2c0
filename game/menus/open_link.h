#pragma once
// OpenLink: a button that opens a web address in the player's browser (http
// and https only).
#include <string>

#include "engine/core/behaviour.h"

namespace rl {

class OpenLink : public Behaviour {
 public:
  std::string linkToOpen;

  void OpenTheLink();
};

}  // namespace rl
