/*
 * Turns the parsed catalogue into a finished list of ads at construction, painting each poster in
 * memory. fromFile reads the whole file, parses it and builds the source even when parsing
 * reported an error.
 */
#include "game/ads/catalogue_house_ads.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/log.h"

namespace rl {
namespace {

constexpr int kPosterSide = 64;

/// A poster of the game's own colour (drawn from its title) with two wheels on it.
SpritePtr posterFor(const std::string& title) {
  const size_t hash = std::hash<std::string>{}(title);
  // Each channel takes its own bits of the hash and lands in 60 to 199, darker than the 245 ink. A
  // hash of 1000 gives 80, 63 and 60.
  const uint8_t base[3] = {static_cast<uint8_t>(60 + hash % 140), static_cast<uint8_t>(60 + (hash >> 8) % 140),
                           static_cast<uint8_t>(60 + (hash >> 16) % 140)};
  Sprite poster{"cartaz " + title, kPosterSide, kPosterSide, std::vector<uint8_t>(kPosterSide * kPosterSide * 4)};
  const float wheels[2][2] = {{18, 42}, {46, 42}};
  for (int y = 0; y < kPosterSide; ++y)
    for (int x = 0; x < kPosterSide; ++x) {
      bool ink = y >= 30 && y <= 33 && x >= 18 && x <= 46;  // the frame between the wheels
      for (const auto& w : wheels) {
        const float d = std::hypot(x - w[0], y - w[1]);
        // Inks a ring around each wheel centre: (28, 42) is 10 from (18, 42) and is inked, while
        // the centre itself keeps the base colour.
        ink = ink || (d >= 8 && d <= 11);
      }
      uint8_t* p = &poster.rgba[(y * kPosterSide + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = ink ? 245 : base[c];
      p[3] = 255;
    }
  return std::make_shared<const Sprite>(std::move(poster));
}

}  // namespace

CatalogueHouseAds::CatalogueHouseAds(const std::vector<RecommendedGame>& games) {
  for (const RecommendedGame& game : games) ads_.push_back({game.title, game.link, posterFor(game.title)});
}

std::shared_ptr<CatalogueHouseAds> CatalogueHouseAds::fromFile(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file);
  std::stringstream text;
  // A file that cannot be opened adds no text, so that failure can only surface through the
  // parser's error.
  text << in.rdbuf();
  std::string error;
  std::vector<RecommendedGame> games = parseCatalogue(text.str(), error);
  if (!error.empty()) log.error("No house ads: {} ({})", error, file.string());
  return std::make_shared<CatalogueHouseAds>(games);
}

}  // namespace rl
