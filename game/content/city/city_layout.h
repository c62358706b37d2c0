#pragma once
// The authored layout of the play scene's city, as plain data with defaults.
//
// The city is a grid of square blocks separated by streets, centred on the
// world origin. Most blocks hold buildings; blocks named in `parks` and
// `plazas` hold a park or an open paved square. A long straight road leaves
// the grid, ramps stand where the layout puts them, and the spawn points give
// where bikes appear. Everything is in metres and degrees; a heading is a yaw
// about +Y, 0 facing +Z.
//
// The authored values live in game/content/city/city.json (see
// loadCityLayout); the defaults here only make a missing or partial file
// still give a rideable city.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace rl {

class Log;

struct CityGrid {
  int blocksX = 6;
  int blocksZ = 6;
  float blockSize = 56;
  float streetWidth = 16;
  /// Paved strip around each block, inside its square.
  float sidewalkWidth = 3;
};

struct BuildingStyle {
  float minHeight = 8;
  float maxHeight = 60;
  float floorHeight = 3.2f;
  /// Space between neighbouring buildings on one block.
  float lotGap = 2;
  std::vector<Color> wallColors{{0.78f, 0.72f, 0.62f}, {0.62f, 0.66f, 0.72f}};
  Color windowColor{0.20f, 0.28f, 0.36f};
  Color roofColor{0.30f, 0.30f, 0.32f};
};

struct ParkStyle {
  int treesPerBlock = 24;
  Color grassColor{0.30f, 0.55f, 0.25f};
  Color pathColor{0.80f, 0.72f, 0.55f};
  Color trunkColor{0.42f, 0.30f, 0.20f};
  std::vector<Color> leafColors{{0.20f, 0.45f, 0.18f}};
  Color waterColor{0.25f, 0.50f, 0.75f};
  Color stoneColor{0.70f, 0.70f, 0.68f};
};

/// A block by column (x) and row (z), both counted from 0 at the -x / -z corner.
struct BlockCoord {
  int column = 0;
  int row = 0;
  bool operator==(const BlockCoord&) const = default;
};

/// A ramp that rises along its heading: ride in at the low edge to jump. Its
/// profile is a slope of `length`, then a flat top of `table` metres, then
/// either a vertical drop or, with `landing`, a slope down as long as the first.
struct RampLayout {
  Vec2 position;  ///< x, z of the centre of its footprint
  float heading = 0;
  float width = 4;
  float height = 0.5f;
  float length = 4;
  float table = 0;
  bool landing = false;
};

/// The long straight: a road that starts at `start` and runs `length` metres along `heading`.
struct StraightLayout {
  Vec2 start{0, -236};
  float heading = 180;
  float length = 1200;
  float width = 18;
  /// Street lamps stand along both sides this far apart (0: none).
  float lampSpacing = 40;
};

/// How a kind of ground holds the wheels: the friction of its collider's
/// material (combined with the tyres' by multiplying) and how much speed it
/// takes from a rolling bike (a fraction of gravity; the streets take none).
struct SurfaceLayout {
  float staticFriction = 0.6f;
  float dynamicFriction = 0.6f;
  float rollingResistance = 0;
};

struct SpawnPointLayout {
  Vec3 position;
  float heading = 0;
};

struct CityLayout {
  /// Seeds the buildings' and trees' variety, so the same file gives the same city.
  uint32_t seed = 7;
  CityGrid grid;
  /// Side of the square ground (grass) centred on the origin.
  float groundSize = 3000;
  Color grassColor{0.36f, 0.52f, 0.28f};
  Color asphaltColor{0.22f, 0.22f, 0.24f};
  Color sidewalkColor{0.62f, 0.61f, 0.58f};
  Color markingColor{0.92f, 0.90f, 0.80f};
  Color wallColor{0.55f, 0.52f, 0.48f};
  /// The ramps stand out from the paving and the road they stand on.
  Color rampColor{0.85f, 0.45f, 0.15f};
  /// The plaza's paving: square slabs of `pavingTile` metres in these colours, in turn.
  std::vector<Color> pavingColors{{0.79f, 0.77f, 0.72f}, {0.62f, 0.59f, 0.54f}};
  float pavingTile = 8;
  BuildingStyle buildings;
  ParkStyle park;
  std::vector<BlockCoord> parks{{1, 3}, {2, 3}};
  std::vector<BlockCoord> plazas{{4, 1}};
  std::vector<RampLayout> ramps;
  StraightLayout straight;
  std::vector<SpawnPointLayout> spawnPoints;
  /// The lawns around the city and in the parks.
  SurfaceLayout grass{0.55f, 0.45f, 0.3f};
  /// The parks' paths.
  SurfaceLayout dirt{0.7f, 0.6f, 0.12f};
  /// Low walls that keep riders on the ground: this far outside the city and the straight.
  float borderMargin = 60;
  float borderHeight = 1.5f;
};

/// The layout file: $RODALIVRE_CONTENT/city/city.json when that variable is
/// set, else the content folder the build was configured with.
std::filesystem::path cityLayoutPath();

/// Reads a layout file. A missing or unreadable file, or a field of the wrong
/// shape, is logged once and replaced by its default, so the city always builds.
CityLayout loadCityLayout(const std::filesystem::path& path, Log& log);
/// The same from JSON text (`source` names it in log lines).
CityLayout parseCityLayout(std::string_view json, std::string_view source, Log& log);

}  // namespace rl
