/*
 * Picks the primitive for one shape entry and scales it from "size".
 */
#include "game/content/bikes/bike_shapes.h"

#include <string>

#include "engine/render/primitives.h"
#include "game/content/bikes/bike_json.h"

namespace rl {

MeshData shapeData(const nlohmann::json& entry) {
  const std::string shape = entry.value("shape", std::string("box"));
  // All three numbers are required, even for a sphere, which uses only the first.
  const Vec3 size = vec3From(entry.at("size"));
  if (shape == "sphere") return sphereData(size.x * 0.5f, 16, 10);
  if (shape == "cylinder") return cylinderData(size.x * 0.5f, size.y, 16);
  if (shape == "capsule") return capsuleData(size.x * 0.5f, size.y, 12);
  // Unknown shape names also end up as a box.
  return boxData(size);
}

}  // namespace rl
