/*
 * Turns the city's JSON file into a CityLayout that the builders can use, falling back rather than
 * failing. Text goes from loadCityLayout to parseCityLayout, which starts from a default layout
 * and lets small read functions overwrite the fields that the file supplies, each through a
 * FieldReader for its part of the document. keepBuildable then corrects the combined values, so it
 * has to come after all the reading. A file that cannot be opened, or text that is not a JSON
 * object, yields the built-in city and a log entry.
 */
#include "game/content/city/city_layout.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/content/city/city_plan.h"
#include "game/content/content_path.h"

namespace rl {

namespace {

using nlohmann::json;

// Reads the fields of one JSON object into plain values. A field that is
// absent keeps its default silently; a field of the wrong shape keeps its
// default and is logged (once per field: each is read once).
class FieldReader {
 public:
  // Keeps references to the JSON object and the log and a view of the source name, so all three
  // must outlive the reader and any child made from it.
  FieldReader(const json& object, std::string path, std::string_view source, Log& log)
      : object_(object), path_(std::move(path)), source_(source), log_(log) {}

  // A missing or misshapen child reads as an empty object, so its fields all keep their defaults
  // and callers can chain child() without testing. The empty object is static because the returned
  // reader keeps a reference to it.
  FieldReader child(const char* key) const {
    static const json kEmpty = json::object();
    const json* found = find(key);
    if (found && !found->is_object()) {
      complain(key, "an object");
      found = nullptr;
    }
    return FieldReader(found ? *found : kEmpty, name(key), source_, log_);
  }

  void read(const char* key, float& out) const {
    if (const json* v = find(key)) {
      if (v->is_number()) out = v->get<float>();
      else complain(key, "a number");
    }
  }
  // Stricter than the float overload: 4 is accepted, 4.0 is not, because the JSON library stores
  // it as a floating-point number.
  void read(const char* key, int& out) const {
    if (const json* v = find(key)) {
      if (v->is_number_integer()) out = v->get<int>();
      else complain(key, "an integer");
    }
  }
  void read(const char* key, uint32_t& out) const {
    if (const json* v = find(key)) {
      if (v->is_number_unsigned()) out = v->get<uint32_t>();
      else complain(key, "a non-negative integer");
    }
  }
  void read(const char* key, bool& out) const {
    if (const json* v = find(key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else complain(key, "true or false");
    }
  }
  void read(const char* key, Color& out) const {
    if (const json* v = find(key)) {
      if (!parseColor(*v, out)) complain(key, "a colour \"#rrggbb\"");
    }
  }
  // The second element goes into y, which stands for the world's z in these ground-plane vectors.
  void read(const char* key, Vec2& out) const {
    if (const json* v = find(key)) {
      if (!parseVector(*v, &out.x, &out.y, nullptr)) complain(key, "[x, z]");
    }
  }
  void read(const char* key, Vec3& out) const {
    if (const json* v = find(key)) {
      if (!parseVector(*v, &out.x, &out.y, &out.z)) complain(key, "[x, y, z]");
    }
  }
  // All or nothing: the list is built aside and replaces the default only if every entry parses,
  // so one bad colour keeps the whole default list. An empty list is refused too, as buildings
  // pick a wall colour by index.
  void read(const char* key, std::vector<Color>& out) const {
    if (const json* v = find(key)) {
      std::vector<Color> colors;
      bool ok = v->is_array() && !v->empty();
      for (size_t i = 0; ok && i < v->size(); ++i) ok = parseColor((*v)[i], colors.emplace_back());
      if (ok) out = std::move(colors);
      else complain(key, "a non-empty list of colours");
    }
  }
  // Unlike the colour list, an empty one is valid and means no such blocks. Only the shape is
  // tested here; whether a block lies inside the grid is for the city builder to report.
  void read(const char* key, std::vector<BlockCoord>& out) const {
    if (const json* v = find(key)) {
      std::vector<BlockCoord> blocks;
      bool ok = v->is_array();
      for (size_t i = 0; ok && i < v->size(); ++i) {
        const json& b = (*v)[i];
        ok = b.is_array() && b.size() == 2 && b[0].is_number_integer() && b[1].is_number_integer();
        if (ok) blocks.push_back({b[0].get<int>(), b[1].get<int>()});
      }
      if (ok) out = std::move(blocks);
      else complain(key, "a list of [column, row]");
    }
  }
  /// Calls `each(FieldReader)` for every object of the list under `key`; true when there was one.
  template <class F>
  bool forEach(const char* key, F&& each) const {
    const json* v = find(key);
    if (!v) return false;
    if (!v->is_array()) {
      complain(key, "a list");
      return false;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      std::string item = name(key) + "[" + std::to_string(i) + "]";
      // A bad item is skipped and the rest still get read, with the item's index in its path, as
      // in "ramps[2]".
      if ((*v)[i].is_object()) each(FieldReader((*v)[i], item, source_, log_));
      else log_.error("{}: {} is not an object; left out", source_, item);
    }
    // An empty list also gives true, though `each` was never called.
    return true;
  }

 private:
  // An explicit null in the file counts as present, so it is logged as a wrong shape instead of
  // being passed over like an absent key.
  const json* find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  std::string name(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
  void complain(const char* key, const char* expected) const {
    log_.error("{}: {} should be {}; the default is used", source_, name(key), expected);
  }

  // Takes exactly "#" and six digits, and leaves `out` alone on failure. For "#ff8000" the shifts
  // give 255, 128 and 0, hence 1, about 0.502 and 0.
  static bool parseColor(const json& v, Color& out) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() != 7 || s[0] != '#') return false;
    char* end = nullptr;
    unsigned long rgb = std::strtoul(s.c_str() + 1, &end, 16);
    // strtoul stops at the first character that is not a hex digit, so "#12345g" ends one short
    // and is refused.
    if (end != s.c_str() + s.size()) return false;
    out = Color(((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f);
    return true;
  }
  // A null `c` selects the two-element form. Every element is tested before the first write, so a
  // refused vector never leaves the default half overwritten.
  static bool parseVector(const json& v, float* a, float* b, float* c) {
    size_t n = c ? 3 : 2;
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
      if (!v[i].is_number()) return false;
    *a = v[0].get<float>();
    *b = v[1].get<float>();
    if (c) *c = v[2].get<float>();
    return true;
  }

  const json& object_;
  std::string path_;
  std::string_view source_;
  Log& log_;
};

void readGrid(const FieldReader& r, CityGrid& g) {
  r.read("blocksX", g.blocksX);
  r.read("blocksZ", g.blocksZ);
  r.read("blockSize", g.blockSize);
  r.read("streetWidth", g.streetWidth);
  r.read("sidewalkWidth", g.sidewalkWidth);
}

void readBuildings(const FieldReader& r, BuildingStyle& b) {
  r.read("minHeight", b.minHeight);
  r.read("maxHeight", b.maxHeight);
  r.read("floorHeight", b.floorHeight);
  r.read("lotGap", b.lotGap);
  r.read("wallColors", b.wallColors);
  r.read("windowColor", b.windowColor);
  r.read("roofColor", b.roofColor);
}

void readPark(const FieldReader& r, ParkStyle& p) {
  r.read("treesPerBlock", p.treesPerBlock);
  r.read("grassColor", p.grassColor);
  r.read("pathColor", p.pathColor);
  r.read("trunkColor", p.trunkColor);
  r.read("leafColors", p.leafColors);
  r.read("waterColor", p.waterColor);
  r.read("stoneColor", p.stoneColor);
}

// Values out of range are clamped without a log entry: a staticFriction of 3 becomes 2, a
// rollingResistance of -0.2 becomes 0.
void readSurface(const FieldReader& r, SurfaceLayout& s) {
  r.read("staticFriction", s.staticFriction);
  r.read("dynamicFriction", s.dynamicFriction);
  r.read("rollingResistance", s.rollingResistance);
  // Friction and hold are never negative; a surface that asks for more than
  // gravity gives still rolls (it is a drag, not a wall).
  s.staticFriction = std::clamp(s.staticFriction, 0.f, 2.f);
  s.dynamicFriction = std::clamp(s.dynamicFriction, 0.f, 2.f);
  s.rollingResistance = std::clamp(s.rollingResistance, 0.f, 1.f);
}

void readStraight(const FieldReader& r, StraightLayout& s) {
  r.read("start", s.start);
  r.read("heading", s.heading);
  r.read("length", s.length);
  r.read("width", s.width);
  r.read("lampSpacing", s.lampSpacing);
}

RampLayout readRamp(const FieldReader& r) {
  RampLayout ramp;
  r.read("position", ramp.position);
  r.read("heading", ramp.heading);
  r.read("width", ramp.width);
  r.read("height", ramp.height);
  r.read("length", ramp.length);
  r.read("table", ramp.table);
  r.read("landing", ramp.landing);
  return ramp;
}

SpawnPointLayout readSpawnPoint(const FieldReader& r) {
  SpawnPointLayout spawn;
  r.read("position", spawn.position);
  r.read("heading", spawn.heading);
  return spawn;
}

// One spawn point in the middle of each outer street, facing along it.
std::vector<SpawnPointLayout> outerStreetSpawnPoints(const CityGrid& grid) {
  // A grid of n blocks has streets 0 to n along each axis, so the block count is the index of the
  // last one. The plan is centred on the origin, which makes a 0 in the other coordinate the
  // street's middle.
  CityPlan plan(grid);
  const float lift = 0.5f;  // bikes settle onto the road from just above it
  return {{{plan.streetX(0), lift, 0}, 0},
          {{plan.streetX(grid.blocksX), lift, 0}, 180},
          {{0, lift, plan.streetZ(0)}, 90},
          {{0, lift, plan.streetZ(grid.blocksZ)}, 270}};
}

// Values that would build nothing sensible are brought back to something that does.
void keepBuildable(CityLayout& c, std::string_view source, Log& log) {
  // Logs before raising, so that the message shows the value from the file.
  auto atLeast = [&](auto& value, auto least, const char* what) {
    if (value < least) {
      log.error("{}: {} is below {}; raised to it", source, what, least);
      value = least;
    }
  };
  atLeast(c.grid.blocksX, 1, "grid.blocksX");
  atLeast(c.grid.blocksZ, 1, "grid.blocksZ");
  atLeast(c.grid.blockSize, 10.f, "grid.blockSize");
  atLeast(c.grid.streetWidth, 4.f, "grid.streetWidth");
  atLeast(c.buildings.minHeight, 3.f, "buildings.minHeight");
  // Has to follow the minHeight line, whose result is its limit: a file with minHeight 2 and
  // maxHeight 1 ends with both at 3.
  atLeast(c.buildings.maxHeight, c.buildings.minHeight, "buildings.maxHeight");
  // Building heights and window rows are worked out by dividing by this, so it must stay above
  // zero.
  atLeast(c.buildings.floorHeight, 2.f, "buildings.floorHeight");
  // Leaves at least half the block's side for buildings: a 10 m block allows 2.5 m of sidewalk and
  // keeps 5 m inside. It relies on blockSize having been raised already.
  c.grid.sidewalkWidth = std::clamp(c.grid.sidewalkWidth, 0.f, c.grid.blockSize / 4);
  // Ramps with no volume are dropped without a log entry. A table of 0 is allowed.
  std::erase_if(c.ramps,
                [](const RampLayout& r) { return r.width <= 0 || r.height <= 0 || r.length <= 0 || r.table < 0; });
  // Comes after the grid limits because the fallback points are placed from the corrected grid.
  if (c.spawnPoints.empty()) {
    log.error("{}: no spawn points; four are placed on the outer streets", source);
    c.spawnPoints = outerStreetSpawnPoints(c.grid);
  }
}

// The city used when no layout can be read: the defaults, with somewhere to ride from.
CityLayout builtInCity() {
  CityLayout city;
  city.spawnPoints = outerStreetSpawnPoints(city.grid);
  return city;
}

}  // namespace

std::filesystem::path cityLayoutPath() { return contentPath("city/city.json"); }

CityLayout parseCityLayout(std::string_view text, std::string_view source, Log& log) {
  CityLayout city;
  // With exceptions off, a syntax error comes back as a discarded value, tested below. Comments
  // are allowed in the file.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (root.is_discarded() || !root.is_object()) {
    log.error("{}: not a JSON object; the built-in city is used", source);
    return builtInCity();
  }
  FieldReader r(root, "", source, log);
  r.read("seed", city.seed);
  readGrid(r.child("grid"), city.grid);
  r.read("groundSize", city.groundSize);
  r.read("grassColor", city.grassColor);
  r.read("asphaltColor", city.asphaltColor);
  r.read("sidewalkColor", city.sidewalkColor);
  r.read("markingColor", city.markingColor);
  r.read("wallColor", city.wallColor);
  r.read("rampColor", city.rampColor);
  r.read("pavingColors", city.pavingColors);
  r.read("pavingTile", city.pavingTile);
  readBuildings(r.child("buildings"), city.buildings);
  readPark(r.child("park"), city.park);
  r.read("parks", city.parks);
  r.read("plazas", city.plazas);
  r.forEach("ramps", [&](const FieldReader& item) { city.ramps.push_back(readRamp(item)); });
  readStraight(r.child("straight"), city.straight);
  r.forEach("spawnPoints", [&](const FieldReader& item) { city.spawnPoints.push_back(readSpawnPoint(item)); });
  // With no "surfaces" in the file, the first child() is empty and so is the second, and the
  // surface keeps its defaults.
  readSurface(r.child("surfaces").child("grass"), city.grass);
  readSurface(r.child("surfaces").child("dirt"), city.dirt);
  r.read("borderMargin", city.borderMargin);
  r.read("borderHeight", city.borderHeight);
  keepBuildable(city, source, log);
  return city;
}

CityLayout loadCityLayout(const std::filesystem::path& path, Log& log) {
  std::ifstream file(path);
  if (!file) {
    log.error("City layout {} cannot be read; the built-in city is used", path.string());
    return builtInCity();
  }
  std::stringstream text;
  text << file.rdbuf();
  // Both strings are temporaries that last until the call returns, long enough for the views that
  // parseCityLayout and its readers hold.
  return parseCityLayout(text.str(), path.string(), log);
}

}  // namespace rl
