#pragma once
// A humanoid figure of render primitives over a real skeleton.
//
// The skeleton stands in the T-pose, facing +Z, its feet at the model's
// origin, every bone with no local rotation, named with a prefix
// ("mixamorig:" for the seated rider, so the crash ragdoll finds the same
// bones): Hips, Spine, Spine1, Spine2, Neck, Head, shoulders, arms, forearms,
// hands with three-jointed fingers, legs and feet. The drawn pieces hang
// below the bones as nodes with no rotation of their own, so straightening a
// hand's joints leaves them in place.
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace rl {

class Game;
class GameObject;
class Transform;

/// Colours of the figure.
struct HumanoidLook {
  Color skin{0.87f, 0.67f, 0.52f};
  Color jacket{0.75f, 0.12f, 0.1f};
  Color trousers{0.15f, 0.2f, 0.35f};
  Color shoes{0.1f, 0.1f, 0.1f};
  Color gloves{0.12f, 0.12f, 0.12f};
};

/// Height of the hip joint above the model's origin in the bind pose.
inline constexpr float kHipsHeight = 1.0f;

/// The helmet on the head bone: a sphere of kHelmetRadius centred kHelmetCentre above it, with a visor.
inline constexpr float kHelmetRadius = 0.14f;
inline constexpr Vec3 kHelmetCentre{0, 0.11f, 0};

/// Builds the figure's bones and drawn pieces as `name` under `parent`, bones
/// named `bonePrefix` + bone, pieces `<bone> mesh`. Nothing moves them: the
/// crash ragdoll puts its bodies on them.
GameObject& buildHumanoidFigure(Game& game, const std::string& name, Transform* parent, const std::string& bonePrefix,
                                const HumanoidLook& look = {});

/// The figure with a Skeleton (rooted at the prefixed hips, bound to the
/// T-pose) and an Animator on its root.
GameObject& buildHumanoid(Game& game, const std::string& name, Transform* parent, const std::string& bonePrefix,
                          const HumanoidLook& look = {});

/// Puts the rider's helmet (yellow, with a dark visor) on a head bone.
GameObject& addHelmet(Game& game, Transform& head);

}  // namespace rl
