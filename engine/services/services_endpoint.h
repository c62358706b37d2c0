#pragma once
// Where the game finds the online services.
//
// One base address serves sign-in, lobby and relay when they run in one
// process (`rodalivre-services all`); each may be pointed elsewhere on its
// own. The player's setting is the preference "ServicesUrl" (set it with
// `rodalivre prefs set ServicesUrl --text http://host:7780`); without it the
// game talks to the local machine.
#include <string>

namespace rl {
class PreferenceStore;
}

namespace rl::services {

inline constexpr const char* kDefaultServicesUrl = "http://127.0.0.1:7780";
inline constexpr const char* kServicesUrlPref = "ServicesUrl";

struct ServicesEndpoint {
  std::string signinUrl;
  std::string lobbyUrl;
  std::string relayUrl;

  /// Every service at one base address ("http://host:port", no trailing slash needed).
  static ServicesEndpoint at(std::string baseUrl);
};

/// The endpoint the preference store names, or the local machine's.
ServicesEndpoint endpointFromPrefs(const PreferenceStore& prefs);

}  // namespace rl::services
