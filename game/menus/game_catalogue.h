#pragma once
// The recommended-games catalogue: a small JSON feed of other games to show
// in the menu, fetched from an address in the settings, with a copy bundled
// with the game.
//
//   {"games": [{"title": "Grau na Favela", "link": "https://...",
//               "picture": "https://.../icon.png"}, ...]}
//
// The feed comes from the net: entries whose link is not a web address, or
// whose title is empty, are skipped; titles are cut to kMaxTitleLength code
// points, and at most kMaxGames entries are taken.
#include <string>
#include <string_view>
#include <vector>

namespace rl {

struct RecommendedGame {
  std::string title;
  std::string link;     ///< opened by the entry's button
  std::string picture;  ///< address of a PNG picture; may be empty
};

inline constexpr int kMaxGames = 8;
inline constexpr int kMaxTitleLength = 48;

/// The games of a feed; empty, with the reason in `error`, when the text is not a feed.
std::vector<RecommendedGame> parseCatalogue(std::string_view json, std::string& error);

}  // namespace rl
