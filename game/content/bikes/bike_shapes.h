#pragma once
// The simple solids a bike data file draws its pieces with: "shape" (box,
// sphere, cylinder, capsule; box when absent) and "size" of one entry.
#include <nlohmann/json.hpp>

#include "engine/render/mesh.h"

namespace rl {

/// A sphere takes size.x as its diameter; a cylinder or capsule size.x as its
/// diameter and size.y as its height; a box the three edge lengths.
MeshData shapeData(const nlohmann::json& entry);

}  // namespace rl
