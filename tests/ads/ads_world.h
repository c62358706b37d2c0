#pragma once
// A game with an ads kit drawn on nothing: two house ads, a load latency of
// 0.2 s of real time, a wall clock the test moves, links caught instead of
// opened, and the log captured.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/ads_kit.h"
#include "engine/ads/headless_ad_surface.h"
#include "engine/core/game.h"
#include "engine/core/link_opener.h"
#include "game/ads/ads_clock.h"

namespace rl::test {

class FixedHouseAds : public ads::HouseAdSource {
 public:
  std::vector<ads::HouseAd> ads{{"Grau na Quebrada", "https://a.example/grau", nullptr},
                                {"Entregador Veloz", "https://a.example/entregas", nullptr}};
  std::vector<ads::HouseAd> houseAds() override { return ads; }
};

struct AdsWorld : testing::Test {
  static constexpr float kFrame = 1.f / 60;
  static constexpr float kLatency = 0.2f;

  Game game{GameConfig{.logToFile = false}};
  std::shared_ptr<FixedHouseAds> houseAds = std::make_shared<FixedHouseAds>();
  ads::HeadlessAdSurface* surface = nullptr;
  std::vector<std::string> opened;
  std::chrono::system_clock::time_point wallClock{std::chrono::hours(24 * 365 * 50)};

  AdsWorld() {
    game.log().setCapture(true);
    game.log().setEcho(false);
    game.context().get<LinkOpener>().launch = [this](const std::string& address) {
      opened.push_back(address);
      return true;
    };
    game.context().get<AdsClock>().now = [this] { return wallClock; };
    install({});
  }

  /// A new kit with these settings (latency kLatency unless given).
  ads::AdsKit& install(ads::AdsSettings settings, bool latencyGiven = false) {
    if (!latencyGiven) settings.loadLatencySeconds = kLatency;
    auto headless = std::make_unique<ads::HeadlessAdSurface>();
    surface = headless.get();
    return ads::installAdsKit(game, {std::move(headless), houseAds, settings});
  }
  ads::AdsKit& kit() { return ads::adsKitOf(game); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) game.frame(kFrame);
  }
  /// Long enough for any load to be answered and delivered.
  void settle() { game.runFor(kLatency + 0.1f, kFrame); }

  bool logged(const std::string& text) {
    for (const std::string& line : game.log().captured())
      if (line == text) return true;
    return false;
  }
  bool loggedStartingWith(const std::string& start) {
    for (const std::string& line : game.log().captured())
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }
};

}  // namespace rl::test
