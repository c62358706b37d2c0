#include "game/content/workshop/workshop_data.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/content/content_path.h"

namespace rl {

namespace {

using nlohmann::json;

bool finiteNumber(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

void readNumber(const json& object, const char* key, float& into) {
  const auto found = object.find(key);
  if (found != object.end() && finiteNumber(*found)) into = found->get<float>();
}

void readVec3(const json& object, const char* key, Vec3& into) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array() || found->size() != 3) return;
  const json& v = *found;
  if (finiteNumber(v[0]) && finiteNumber(v[1]) && finiteNumber(v[2]))
    into = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

void readOrbit(const json& object, const char* key, Orbit& into) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array() || found->size() != 2) return;
  const json& v = *found;
  if (finiteNumber(v[0]) && finiteNumber(v[1]) && v[1].get<float>() > 0) into = {v[0].get<float>(), v[1].get<float>()};
}

json objectAt(const json& data, const char* key) {
  const auto found = data.find(key);
  return found != data.end() && found->is_object() ? *found : json::object();
}

}  // namespace

WorkshopData loadWorkshopData(Log& log) {
  WorkshopData w;
  const std::filesystem::path file = contentPath("workshop/workshop.json");
  std::ifstream in(file);
  const json data = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!data.is_object()) {
    log.error("workshop data " + file.string() + " cannot be read");
    return w;
  }
  const json spot = objectAt(data, "spot");
  readVec3(spot, "position", w.spot);
  readNumber(spot, "heading", w.spotHeading);
  const json camera = objectAt(data, "camera");
  readVec3(camera, "pivot", w.pivot);
  readNumber(camera, "fieldOfView", w.fieldOfView);
  readOrbit(camera, "top", w.top);
  readOrbit(camera, "middle", w.middle);
  readOrbit(camera, "bottom", w.bottom);
  return w;
}

}  // namespace rl
