/*
 * Builds the three service addresses from one base address, set in the preferences or defaulting
 * to the local machine, and strips trailing slashes so that paths beginning with "/" can be
 * appended.
 */
#include "engine/services/services_endpoint.h"

#include "engine/prefs/preference_store.h"

namespace rl::services {

ServicesEndpoint ServicesEndpoint::at(std::string baseUrl) {
  while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
  return {baseUrl, baseUrl, baseUrl};
}

ServicesEndpoint endpointFromPrefs(const PreferenceStore& prefs) {
  const std::string url = prefs.getString(kServicesUrlPref, "");
  return ServicesEndpoint::at(url.empty() ? kDefaultServicesUrl : url);
}

}  // namespace rl::services
