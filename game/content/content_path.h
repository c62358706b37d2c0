#pragma once
// Where the authored data files (bikes, city, ride scripts) are read from.
// The build bakes in the source tree's game/content folder; the environment
// variable RODALIVRE_CONTENT points elsewhere (an installed copy, a test's
// own fixtures).
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace rl {

inline std::filesystem::path contentRoot() {
  if (const char* dir = std::getenv("RODALIVRE_CONTENT"); dir && *dir) return dir;
  return RL_CONTENT_DIR;
}

/// A file under the content root, e.g. contentPath("bikes/bike0.json").
inline std::filesystem::path contentPath(std::string_view relative) { return contentRoot() / relative; }

}  // namespace rl
