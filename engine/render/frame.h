#pragma once
// Everything one frame draws, gathered from the scene before any drawing so
// that the GL and headless backends see the same thing (and tests can read it).
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/light.h"
#include "engine/render/matrix.h"
#include "engine/render/mesh.h"

namespace rl {

/// The main light's shadow for this frame. mode None means no shadow pass.
struct ShadowView {
  LightShadows mode = LightShadows::None;
  Mat4 lightViewProjection;  ///< world to the shadow map's clip space
  Mat4 lightView;            ///< world to the light's left-handed view space
  float halfExtent = 0;      ///< half the side of the light's square view, metres
  float depth = 0;           ///< depth range of the light's view, metres
  int mapSize = 0;
  float distance = 0;        ///< how far from the camera shadows reach
  float strength = 1;
};

struct FrameView {
  Vec2 screenSize;
  bool hasCamera = false;
  Mat4 view, projection, viewProjection;  ///< OpenGL conventions
  Vec3 cameraPosition;
  float farClip = 0;

  bool hasLight = false;
  Vec3 toLight = {0, 1, 0};  ///< unit direction from surfaces towards the light
  Color lightColor;          ///< colour times intensity
  ShadowView shadow;

  Color skyTop, skyHorizon, skyBelowHorizon, ambientSky, ambientGround;
  bool fog = false;
  Color fogColor;
  float fogStart = 0, fogEnd = 0;
  int msaaSamples = 0;
};

/// One sub-mesh of one renderer with its material resolved to drawn values.
struct DrawItem {
  MeshPtr mesh;
  int subMesh = 0;
  Mat4 model;
  Color color;     ///< main colour, clamped
  Color emission;  ///< black unless "_EMISSION" is on; brought into range
  bool inView = false;  ///< inside the camera's view (else only casts a shadow)
  bool castShadows = false;
  bool receiveShadows = false;
};

struct DrawList {
  std::vector<DrawItem> items;
  int culled = 0;  ///< sub-meshes skipped as neither in view nor casting into it

  int inViewCount() const;
  int shadowCasterCount() const;
};

}  // namespace rl
