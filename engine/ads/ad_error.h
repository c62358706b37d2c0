#pragma once
// Why an ad request was not filled or an ad could not be shown.
#include <string>

namespace rl::ads {

enum class AdErrorCode {
  LoadFailed = 1,    ///< the request did not get through (the kit's load-failure setting)
  NoFill = 2,        ///< no ad to give: the fill rate, an empty catalogue, or ads switched off
  ShowFailed = 3,    ///< the ad could not be put on the screen (the kit's show-failure setting)
  AlreadyShown = 4,  ///< a full-screen ad is shown at most once
  Destroyed = 5,     ///< the ad was destroyed before it was shown
};

struct AdError {
  AdErrorCode code;
  std::string message;

  /// "message (code N)": what a log line shows of the error.
  std::string text() const { return message + " (code " + std::to_string(static_cast<int>(code)) + ")"; }
};

}  // namespace rl::ads
