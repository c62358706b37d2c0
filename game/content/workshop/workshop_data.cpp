/*
 * Reads the workshop's JSON into a WorkshopData that starts with its defaults, overwriting only
 * values that pass a check. loadWorkshopData deals with the file and hands the parsed object to
 * parseWorkshopData, where a Reader fills one field at a time. A refused value costs a warning and
 * that one field; an unreadable file costs an error and gives all the defaults.
 */
#include "game/content/workshop/workshop_data.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/content/content_path.h"

namespace rl {

namespace {

using nlohmann::json;

/// Reads the values of one file, logging each it has to refuse.
class Reader {
 public:
  explicit Reader(Log& log) : log_(log) {}

  // `into` is written only on success, so whatever the caller put there is the default. A missing
  // key returns without a log line; only a value that is present but unusable is logged.
  void number(const json& object, const char* key, float min, float max, float& into) {
    const json* v = find(object, key);
    if (!v) return;
    if (inRange(*v, min, max)) into = v->get<float>();
    else refuse(key);
  }
  void vec3(const json& object, const char* key, float limit, Vec3& into) {
    const json* v = find(object, key);
    if (!v) return;
    // The vector is taken whole or not at all: [1, 2, "x"] keeps all three defaults.
    if (v->is_array() && v->size() == 3 && inRange((*v)[0], -limit, limit) && inRange((*v)[1], -limit, limit) &&
        inRange((*v)[2], -limit, limit))
      into = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    else refuse(key);
  }
  void ring(const json& object, const char* key, Orbit& into) {
    const json* v = find(object, key);
    if (!v) return;
    if (v->is_array() && v->size() == 2 && inRange((*v)[0], -kMaxRingSize, kMaxRingSize) &&
        inRange((*v)[1], 1e-3f, kMaxRingSize))
      into = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    else refuse(key);
  }

 private:
  static const json* find(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }
  static bool inRange(const json& v, float min, float max) {
    if (!v.is_number()) return false;
    // Compared as a double, so a number too large for a float, such as 1e300, fails the range test
    // before it is narrowed.
    const double d = v.get<double>();
    return std::isfinite(d) && d >= min && d <= max;
  }
  void refuse(const char* key) { log_.warn("workshop data: \"{}\" is not usable; the default stays", key); }

  Log& log_;
};

json objectAt(const json& data, const char* key) {
  const auto found = data.find(key);
  return found != data.end() && found->is_object() ? *found : json::object();
}

}  // namespace

WorkshopData loadWorkshopData(Log& log) {
  const std::filesystem::path file = contentPath("workshop/workshop.json");
  std::ifstream in(file);
  // With exceptions off, a parse failure yields a discarded value, which is not an object, so a
  // missing file and malformed text both end in the branch below.
  const json data = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!data.is_object()) {
    log.error("workshop data " + file.string() + " cannot be read");
    return {};
  }
  return parseWorkshopData(data, log);
}

WorkshopData parseWorkshopData(const json& data, Log& log) {
  WorkshopData w;
  Reader read(log);
  const json spot = objectAt(data, "spot");
  read.vec3(spot, "position", kMaxSpotCoordinate, w.spot);
  read.number(spot, "heading", -360, 360, w.spotHeading);
  const json camera = objectAt(data, "camera");
  read.vec3(camera, "pivot", kMaxRingSize, w.pivot);
  read.number(camera, "fieldOfView", kMinFieldOfView, kMaxFieldOfView, w.fieldOfView);
  read.ring(camera, "top", w.top);
  read.ring(camera, "middle", w.middle);
  read.ring(camera, "bottom", w.bottom);
  return w;
}

}  // namespace rl
