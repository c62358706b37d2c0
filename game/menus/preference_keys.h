#pragma once
// Every key the game keeps in the preference store, with its kind and the
// default that every reader passes. Game code reads and writes preferences only
// through these keys and the read()/write() helpers below, so a name, a kind or
// a default is written down once.
//
// Kinds: PrefKey<int> (32-bit integer), PrefKey<float>, TextPrefKey (text).
// Keys are case-sensitive: kWalletMoney ("money", integer) and kDeliveryMoney
// ("Money", float) are unrelated entries.
//
// What persists across runs: money, diamantes, skinsUnlocked, the bikeUnlocked keys, Money,
// playername, Selected, IdBike, jm, RenderDistance, ShowFps, UiSize and the
// driving keys. The rest hands values
// from one scene to the next (menu -> play scene -> menu).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ads/ads_settings.h"
#include "engine/prefs/pref_entry.h"
#include "engine/prefs/preference_store.h"

namespace rl {

template <class T>
struct PrefKey {
  std::string_view name;
  T defaultValue;
};
using TextPrefKey = PrefKey<std::string_view>;

// ---- Rider and bike ---------------------------------------------------------------------------

/// The rider name shown to others and in chat; written only with 2 to 32 characters.
inline constexpr TextPrefKey kPlayerName{"playername", "Guest"};
/// Chosen bike: index of the bike template spawned for the player.
inline constexpr PrefKey<int> kIdBike{"IdBike", 0};
/// Bike last shown on the selection screen.
inline constexpr PrefKey<int> kSelected{"Selected", 0};

/// "bikeUnlocked" followed by the bike index in decimal (bikeUnlocked0,
/// bikeUnlocked1, ...): kBikeIsUnlocked once that bike is unlocked, else 0.
struct BikeUnlockedKey {
  int bikeIndex;
  static constexpr int defaultValue = 0;
  std::string name() const { return "bikeUnlocked" + std::to_string(bikeIndex); }
};
inline constexpr int kBikeIsUnlocked = 1;
constexpr BikeUnlockedKey bikeUnlockedKey(int bikeIndex) { return {bikeIndex}; }

// ---- Balances ---------------------------------------------------------------------------------

/// Wallet money.
inline constexpr PrefKey<int> kWalletMoney{"money", 0};
/// Wallet diamonds.
inline constexpr PrefKey<int> kWalletDiamonds{"diamantes", 0};
/// Third wallet balance; nothing writes it, so it always reads 0.
inline constexpr PrefKey<int> kWalletIsta{"ista", 0};
/// 1 once the player has paid diamonds for the skins (LiberarSkin), else 0.
inline constexpr PrefKey<int> kSkinsUnlocked{"skinsUnlocked", 0};
/// Delivery earnings balance, a float, separate from the wallet's "money".
inline constexpr PrefKey<float> kDeliveryMoney{"Money", 0.f};

// ---- Session hand-over between the menu and the play scene ------------------------------------

/// How the play scene starts the session; one of the kMode values.
inline constexpr PrefKey<int> kMode{"Mode", 0};
inline constexpr int kModeRelayHost = 0;
inline constexpr int kModeRelayClient = 1;
inline constexpr int kModeSolo = 2;
/// A session of the local network without any online service: a host that
/// listens on every interface at "DirectPort", and a client of "DirectAddress":"DirectPort".
inline constexpr int kModeDirectHost = 10;
inline constexpr int kModeDirectClient = 11;
/// Where a direct client connects, and where a direct host listens.
inline constexpr TextPrefKey kDirectAddress{"DirectAddress", ""};
inline constexpr PrefKey<int> kDirectPort{"DirectPort", 27015};
/// Id of the lobby to join, and to leave on the way out.
inline constexpr TextPrefKey kLobbyId{"ID", ""};
/// Name of the lobby a relay host creates.
inline constexpr TextPrefKey kLobbyName{"LobbyName", "Error.Name.null"};
/// Maximum players of the lobby and of the relay connections.
inline constexpr PrefKey<int> kLobbyMaxPlayers{"LobbyMaxPlayers", 5};
/// Explanation of the last forced return to the menu; shown once, then set to "".
inline constexpr TextPrefKey kError{"error", ""};
/// 1 = show the notice that a newer version of the game exists; 0 once shown.
inline constexpr PrefKey<int> kNewVersionMessage{"message", 0};

// ---- Settings ---------------------------------------------------------------------------------

/// Touch control mode; one of the kControl values.
inline constexpr PrefKey<int> kControllerMode{"jm", 1};
inline constexpr int kControlButtons = 0;
inline constexpr int kControlJoystick = 1;
/// Far clipping distance of the main camera, written clamped to 100 ... 1000;
/// the default is the settings' maximum render distance.
inline constexpr PrefKey<float> kRenderDistance{"RenderDistance", 1000.f};
/// 1: the frames-per-second counter is shown (F3 or the options' switch), else 0.
inline constexpr PrefKey<int> kShowFps{"ShowFps", 0};
/// Size of the screen's widgets in tenths (10 = as laid out), written clamped to
/// kUiSizeMin ... kUiSizeMax; a stored value outside that range is read clamped.
inline constexpr PrefKey<int> kUiSize{"UiSize", 10};
inline constexpr int kUiSizeMin = 8;
inline constexpr int kUiSizeMax = 12;
/// The player's own key for a driving action: a key name (key_names.h), or ""
/// for the action's default keys.
inline constexpr TextPrefKey kKeyThrottle{"TeclaAcelerar", ""};
inline constexpr TextPrefKey kKeyBrake{"TeclaFreio", ""};
inline constexpr TextPrefKey kKeySteerLeft{"TeclaEsquerda", ""};
inline constexpr TextPrefKey kKeySteerRight{"TeclaDireita", ""};
inline constexpr TextPrefKey kKeyWheelie{"TeclaGrau", ""};
inline constexpr TextPrefKey kKeyThrottleWheelie{"TeclaAcelerarGrau", ""};
inline constexpr TextPrefKey kKeyRevCut{"TeclaCorte", ""};
/// Address of the recommended-games feed; empty: the catalogue bundled with the game.
inline constexpr TextPrefKey kRecommendedGamesUrl{"RecommendedGamesUrl", ""};
/// Ad-settings request flag: the ads settings button writes -1 and nothing
/// reads it. It has no default of its own; 0 stands for "never requested".
inline constexpr PrefKey<int> kAdsSettingsRequest{"npa", 0};

// ---- Typed access -----------------------------------------------------------------------------

inline int read(const PreferenceStore& store, const PrefKey<int>& key) {
  return store.getInt(key.name, key.defaultValue);
}
inline float read(const PreferenceStore& store, const PrefKey<float>& key) {
  return store.getFloat(key.name, key.defaultValue);
}
inline std::string read(const PreferenceStore& store, const TextPrefKey& key) {
  return store.getString(key.name, key.defaultValue);
}
inline int read(const PreferenceStore& store, BikeUnlockedKey key) {
  return store.getInt(key.name(), BikeUnlockedKey::defaultValue);
}

inline void write(PreferenceStore& store, const PrefKey<int>& key, int value) {
  store.setInt(key.name, value);
}
inline void write(PreferenceStore& store, const PrefKey<float>& key, float value) {
  store.setFloat(key.name, value);
}
inline void write(PreferenceStore& store, const TextPrefKey& key, std::string_view value) {
  store.setString(key.name, value);
}
inline void write(PreferenceStore& store, BikeUnlockedKey key, int value) {
  store.setInt(key.name(), value);
}

// ---- The whole table, for tools -------------------------------------------------------------

/// Every key with the value the game reads while nothing is stored under it
/// (the `prefs` command shows these for keys never written), with the
/// bikeUnlocked keys of `bikeCount` bikes.
inline std::vector<PrefEntry> preferenceDefaults(int bikeCount) {
  std::vector<PrefEntry> all;
  auto add = [&all](const auto& key) {
    if constexpr (std::is_same_v<std::decay_t<decltype(key.defaultValue)>, std::string_view>)
      all.push_back({std::string(key.name), std::string(key.defaultValue)});
    else
      all.push_back({std::string(key.name), key.defaultValue});
  };
  add(kPlayerName);
  add(kIdBike);
  add(kSelected);
  for (int i = 0; i < bikeCount; ++i) all.push_back({bikeUnlockedKey(i).name(), BikeUnlockedKey::defaultValue});
  add(kWalletMoney);
  add(kWalletDiamonds);
  add(kWalletIsta);
  add(kSkinsUnlocked);
  add(kDeliveryMoney);
  add(kMode);
  add(kLobbyId);
  add(kLobbyName);
  add(kLobbyMaxPlayers);
  add(kDirectAddress);
  add(kDirectPort);
  add(kError);
  add(kNewVersionMessage);
  add(kControllerMode);
  add(kRenderDistance);
  add(kShowFps);
  add(kUiSize);
  for (const TextPrefKey& key : {kKeyThrottle, kKeyBrake, kKeySteerLeft, kKeySteerRight, kKeyWheelie,
                                 kKeyThrottleWheelie, kKeyRevCut})
    add(key);
  add(kRecommendedGamesUrl);
  add(kAdsSettingsRequest);
  // The ads kit's settings (engine/ads/ads_settings.h).
  const ads::AdsSettings adsDefaults;
  all.push_back({ads::kAdsOnPref, adsDefaults.adsOn ? 1 : 0});
  all.push_back({ads::kFillRatePref, adsDefaults.fillRate});
  all.push_back({ads::kLoadFailurePref, adsDefaults.loadFailureRate});
  all.push_back({ads::kShowFailurePref, adsDefaults.showFailureRate});
  all.push_back({ads::kLatencyPref, adsDefaults.loadLatencySeconds});
  return all;
}

}  // namespace rl
