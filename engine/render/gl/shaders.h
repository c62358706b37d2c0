/*
 * The shadow program writes depth from the light's point of view, and the forward program compares
 * against that depth when it shades each pixel. The sky program needs no vertex buffer and places
 * its triangle at the far depth. Mesh positions and normals arrive in attribute slots 0 and 1, and
 * the uniform names here must match those passed to GlProgram::set().
 */
#pragma once
// GLSL sources of the three programs: the light's depth pass, the sky, and
// the forward pass that lights, shadows, emits and fogs every surface.
// Lighting is done in world space (left-handed, but dot products do not care).

namespace rl::shaders {

// Takes one combined matrix, because only the depth seen from the light matters here.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModelViewProjection;
void main() { gl_Position = uLightModelViewProjection * vec4(aPosition, 1.0); }
)";

// Empty on purpose: the depth is written without any fragment output.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle that covers the screen, made from the vertex index alone.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec4 fragColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  vec3 c = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.5))
                        : mix(uSkyHorizon, uSkyGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// The normal is normalised before use because uNormalMatrix may carry scale; otherwise
// uShadowNormalOffset would not be a plain world-space distance. Only the shadow lookup is
// shifted, while the drawn position stays put.
inline constexpr const char* kForwardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vWorld = world.xyz;
  vNormal = n;
  // Looking the shadow up a little off the surface keeps it from shadowing itself.
  vLight = uLightViewProjection * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
  gl_Position = uViewProjection * world;
}
)";

// Shadows dim only the direct light; ambient light and emission stay, and fog is mixed over the
// sum. uToLight must have unit length, as it is not normalised here. Points past the light's far
// plane count as lit. Soft taps sit at -1.5, -0.5, 0.5 and 1.5 texels on each axis, centred on the
// point. With a shadow distance of 50, the fade at 47.5 is 2.5 / 5, so shadows have half their
// strength there. The alpha of uColor is not used.
inline constexpr const char* kForwardFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uShadowMode;      // 0 none, 1 hard, 2 soft
uniform int uReceiveShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform float uShadowStrength;
uniform float uShadowDistance;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;       // start, end; no fog when end <= start
out vec4 fragColor;

float lightVisibility(float distanceToCamera) {
  if (uShadowMode == 0 || uReceiveShadows == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z >= 1.0) return 1.0;
  float lit;
  if (uShadowMode == 1) {
    lit = texture(uShadowMap, p);
  } else {
    // 4 x 4 taps one texel apart, each a 2 x 2 comparison of its own: a rim
    // that fades over about four texels, without the gaps (and blotches)
    // of taps spread wider than a texel.
    lit = 0.0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        lit += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 1.5) * uShadowTexel, p.z));
    lit /= 16.0;
  }
  // Shadows fade out over the last tenth of the shadow distance instead of ending on a line.
  float fade = clamp((uShadowDistance - distanceToCamera) / (0.1 * uShadowDistance), 0.0, 1.0);
  return mix(1.0, lit, uShadowStrength * fade);
}

void main() {
  vec3 n = normalize(vNormal);
  float distanceToCamera = distance(vWorld, uCameraPosition);
  float direct = max(dot(n, uToLight), 0.0) * lightVisibility(distanceToCamera);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 c = uColor.rgb * (ambient + uLightColor * direct) + uEmission;
  float fog = uFogRange.y > uFogRange.x
                  ? clamp((distanceToCamera - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0)
                  : 0.0;
  fragColor = vec4(mix(c, uFogColor, fog), 1.0);
}
)";

}  // namespace rl::shaders
