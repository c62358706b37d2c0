#pragma once
// The builders of the city's pieces, called in turn by buildCity().
#include "engine/core/transform.h"
#include "game/content/city/city_kit.h"
#include "game/content/city/city_layout.h"
#include "game/content/city/city_plan.h"

namespace rl {

/// Height of the slabs that raise sidewalks, park lawns and the plaza above the street.
inline constexpr float kSlabHeight = 0.05f;
/// Height at which road markings are drawn, just above the asphalt.
inline constexpr float kMarkingHeight = 0.012f;

/// The ground's collider (tagged "Ground"), the grass around the city and the border walls.
void buildGround(CityKit& kit, const CityLayout& city, const CityPlan& plan);
/// Asphalt of every street of the grid with its lane markings and crossings.
void buildStreets(CityKit& kit, const CityLayout& city, const CityPlan& plan);
/// A block of buildings on a sidewalk.
void buildBuildingBlock(CityKit& kit, const CityLayout& city, const CityPlan& plan, BlockCoord block,
                        Transform& parent);
/// A block of lawn with paths, trees, benches and a fountain.
void buildPark(CityKit& kit, const CityLayout& city, const CityPlan& plan, BlockCoord block, Transform& parent);
/// An open paved square with planters at its corners (its ramps come from the layout's ramp list).
void buildPlaza(CityKit& kit, const CityLayout& city, const CityPlan& plan, BlockCoord block, Transform& parent);
/// One ramp, drawn and solid, tagged "Ground" so it rides like the road.
void buildRamp(CityKit& kit, const RampLayout& ramp, Color color, Transform& parent);
/// The long straight with its markings and street lamps.
void buildStraight(CityKit& kit, const CityLayout& city, Transform& parent);

/// A tree with a solid trunk at (x, z), its crown drawn in one of the park's leaf colours.
void addTree(CityKit& kit, const ParkStyle& style, Vec2 at, Transform& parent);

/// Where the straight ends (x, z).
Vec2 straightEnd(const StraightLayout& s);

}  // namespace rl
