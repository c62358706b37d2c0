#pragma once
// Surface properties of colliders: friction and bounciness.
//
// Colliders share materials through shared_ptr, so one edit reaches every
// collider that uses the material. Values are read for every contact in every
// step, so an edit takes effect at the next step.
namespace rl {

/// How the values of the two materials in contact are combined. When the two
/// materials ask for different rules, the later one in this list wins
/// (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
  /// Friction coefficient while the surfaces do not slide (slip below 0.1 m/s).
  float staticFriction = 0.6f;
  /// Friction coefficient while they slide.
  float dynamicFriction = 0.6f;
  /// 0: no bounce, 1: the normal speed is kept.
  float bounciness = 0.f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

/// Combines two values by the rule that wins between `a` and `b`.
float combineMaterialValues(float valueA, PhysicMaterialCombine a, float valueB, PhysicMaterialCombine b);

}  // namespace rl
