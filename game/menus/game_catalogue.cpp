/*
 * Parses feed text into a short list of games, checking the overall shape first and then each
 * entry. A bad feed yields an error, while a bad entry is just left out.
 */
#include "game/menus/game_catalogue.h"

#include <nlohmann/json.hpp>

#include "engine/core/link_opener.h"
#include "engine/ui/utf8.h"

namespace rl {
namespace {

constexpr int kMaxFeedDepth = 4;

// A missing key and a value of another type both give an empty string, so the caller needs one
// check.
std::string textOf(const nlohmann::json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<RecommendedGame> parseCatalogue(std::string_view json, std::string& error) {
  // A real feed nests three deep: anything deeper is dropped while parsing,
  // so a hostile feed of deep brackets never becomes a deep tree.
  auto shallow = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= kMaxFeedDepth; };
  // With exceptions off, a syntax error returns a discarded value, which the next check catches.
  nlohmann::json feed = nlohmann::json::parse(json, shallow, /*allow_exceptions=*/false);
  if (feed.is_discarded() || !feed.is_object() || !feed.contains("games") || !feed["games"].is_array()) {
    error = "the catalogue is not a feed of games";
    return {};
  }
  std::vector<RecommendedGame> games;
  for (const nlohmann::json& entry : feed["games"]) {
    // Counts accepted games, so skipped entries do not use up the limit.
    if (static_cast<int>(games.size()) == kMaxGames) break;
    if (!entry.is_object()) continue;
    RecommendedGame game{textOf(entry, "title"), textOf(entry, "link"), textOf(entry, "picture")};
    game.title = std::string(firstCodePoints(game.title, kMaxTitleLength));
    if (game.title.empty() || !isOpenableLink(game.link)) continue;
    // A picture is optional: an unusable address is cleared and the game is kept.
    if (!game.picture.empty() && !isOpenableLink(game.picture)) game.picture.clear();
    games.push_back(std::move(game));
  }
  return games;
}

}  // namespace rl
