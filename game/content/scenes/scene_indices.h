#pragma once
// The game's scenes, loaded by index.
namespace rl {

inline constexpr int kLoadingScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kPlayScene = 2;

}  // namespace rl
