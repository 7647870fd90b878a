#pragma once

// The renderer's shader sources (private to the GL backend).
//
// The software rasteriser shades vertices on one thread and pixels on all of them, so the
// vertex stages only place things; lighting, flat normals and fog are worked out per pixel.

namespace platform::glsl {

// Instanced low-poly meshes: rows of the world matrix and a colour per instance.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aNormal;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec3 uEye;
uniform float uFogDensity;
out vec3 vRelative;
out vec4 vColor;
out float vFog;
out vec4 vNormal;
out vec3 vShadow;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vRelative = world - uEye;
  // A stretched part's normal leans the other way from its shape: divide by each axis's
  // scale squared before turning it.
  vec3 scale2 = vec3(dot(vec3(iRow0.x, iRow1.x, iRow2.x), vec3(iRow0.x, iRow1.x, iRow2.x)),
                     dot(vec3(iRow0.y, iRow1.y, iRow2.y), vec3(iRow0.y, iRow1.y, iRow2.y)),
                     dot(vec3(iRow0.z, iRow1.z, iRow2.z), vec3(iRow0.z, iRow1.z, iRow2.z)));
  vec3 n = aNormal.xyz / max(scale2, vec3(1e-8));
  vNormal = vec4(dot(iRow0.xyz, n), dot(iRow1.xyz, n), dot(iRow2.xyz, n), aNormal.w);
  vColor = aColor * iColor;
  // Fog changes slowly across a face: worked out at the corners, it costs the pixels nothing.
  vFog = exp(-uFogDensity * length(vRelative));
  vShadow = (uShadowMatrix * vec4(world, 1.0)).xyz;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The sun's shadow map: depth only, seen from the sun.
constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
uniform mat4 uLightViewProjection;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  gl_Position = uLightViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Smooth shapes bring their normals; the rest are flat: the normal comes from how the surface
// runs across the screen, turned to face the eye (back faces are culled, so what is seen faces
// the eye). The light counts are
// fixed per compiled variant (DIRECTIONAL_COUNT, POINT_COUNT): loops of a known length are
// unrolled, and the software rasteriser is far slower at loops whose length it cannot know.
constexpr const char* kMeshFragment = R"(
in vec3 vRelative;
in vec4 vColor;
in float vFog;
in vec4 vNormal;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowBias;
uniform vec3 uAmbient;
uniform vec3 uDirectionalDirection[DIRECTIONAL_COUNT + 1];
uniform vec3 uDirectionalColor[DIRECTIONAL_COUNT + 1];
uniform vec3 uPointPosition[POINT_COUNT + 1];
uniform vec3 uPointColor[POINT_COUNT + 1];
uniform vec2 uPointRangeSpot[POINT_COUNT + 1];
uniform vec3 uPointDirection[POINT_COUNT + 1];
uniform vec3 uFogColor;
uniform vec3 uEye;
uniform int uGround;
out vec4 fragColor;
float hash(vec2 p) {
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
// The ground's detail: tufts, bare patches and grain at three sizes, each fading out where it
// would be finer than a pixel (so it holds through the scope and does not shimmer far off).
float groundDetail(vec2 p) {
  float d = 0.0;
  for (int k = 0; k < 3; ++k) {
    float scale = k == 0 ? 0.09 : (k == 1 ? 0.6 : 2.7);
    vec2 q = p * scale;
    float w = clamp(1.5 - 2.0 * length(fwidth(q)), 0.0, 1.0) * (k == 0 ? 1.0 : 0.7);
    d += w * (noise(q) - 0.5);
  }
  return d;
}
void main() {
  vec3 n = normalize(cross(dFdx(vRelative), dFdy(vRelative)));
  if (dot(n, vRelative) > 0.0) n = -n;
  if (vNormal.w > 0.5) n = normalize(vNormal.xyz);
  vec3 light = uAmbient * (0.75 + 0.25 * n.y);
  // The sun (the first directional light) is shadowed where the shadow map says so.
  float sunlit = 1.0;
  if (uShadows == 1) {
    vec3 sc = vShadow * 0.5 + 0.5;
    if (all(greaterThan(sc, vec3(0.0))) && all(lessThan(sc, vec3(1.0))))
      sunlit = texture(uShadowMap, vec3(sc.xy, sc.z - uShadowBias));
  }
  for (int i = 0; i < DIRECTIONAL_COUNT; ++i)
    light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0) *
             (i == 0 ? sunlit : 1.0);
  for (int i = 0; i < POINT_COUNT; ++i) {
    vec3 toLight = uPointPosition[i] - vRelative;
    float d = max(length(toLight), 1e-4);
    vec3 l = toLight / d;
    float range = uPointRangeSpot[i].x;
    float k = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
    k *= k;
    float spotCos = uPointRangeSpot[i].y;
    if (spotCos > -1.5)
      k *= smoothstep(spotCos, min(spotCos + 0.05, 1.0), dot(-l, uPointDirection[i]));
    light += uPointColor[i] * k * max(dot(n, l), 0.0);
  }
  vec3 albedo = vColor.rgb;
  if (uGround == 1) {
    vec3 world = vRelative + uEye;
    albedo *= 1.0 + 0.3 * groundDetail(world.xz);
    // Warm steep ground (the canyon's walls) shows its rock in beds a few metres thick, wavering
    // a little along the wall.
    float warm = clamp((vColor.r - vColor.g) * 5.0 - 0.3, 0.0, 1.0);
    float steep = clamp((0.985 - n.y) * 8.0, 0.0, 1.0);
    float bed = world.y * 0.2 + 0.8 * noise(world.xz * 0.015);
    float layer = fract(bed);
    float band = 0.85 + 0.25 * smoothstep(0.0, 0.08, layer) * (1.0 - smoothstep(0.6, 0.7, layer)) +
                 0.12 * sin(floor(bed) * 2.3);
    albedo = mix(albedo, albedo * band * vec3(1.06, 0.94, 0.88), warm * steep);
  }
  fragColor = vec4(mix(uFogColor, albedo * light, vFog), vColor.a);
}
)";

// One triangle over the whole screen at the far plane, drawn after the scene so only what the
// scene leaves uncovered is shaded; the fragment works out its view direction.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTan;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uGain;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
float hash(vec2 p) {
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
// Fair-weather clouds on a layer high above: how much of the sky they cover at `dir` (a
// greyer sky is more overcast).
float clouds(vec3 dir, float overcast) {
  vec2 p = dir.xz / max(dir.y, 0.04) * 1.6;
  float c = 0.5 * noise(p) + 0.3 * noise(p * 2.3 + 7.1) + 0.2 * noise(p * 5.1 + 3.3);
  return smoothstep(0.55 - 0.3 * overcast, 0.8 - 0.2 * overcast, c) * smoothstep(0.0, 0.12, dir.y);
}
void main() {
  vec3 dir = normalize(uForward + vNdc.x * uTan.x * uRight + vNdc.y * uTan.y * uUp);
  float h = dir.y;
  vec3 zenith = uSkyColor * 0.8;
  vec3 horizon = mix(uSkyColor, vec3(1.0), 0.3);
  vec3 c = mix(horizon, zenith, pow(clamp(h, 0.0, 1.0), 0.6));
  if (h < 0.0) c = mix(horizon, uSkyColor * 0.7, clamp(-h * 3.0, 0.0, 1.0));
  // Grey skies carry more cloud; lit from the sun's side, shaded beneath.
  float grey = 1.0 - clamp((uSkyColor.b - uSkyColor.r) * 2.5, 0.0, 1.0);
  float cover = clouds(dir, grey);
  vec3 cloud = mix(vec3(0.72, 0.74, 0.78), vec3(1.0), 0.5 + 0.5 * max(dot(dir, uSunDirection), 0.0));
  cloud = mix(cloud, uSkyColor * 0.9, 0.6 * grey);
  c = mix(c, cloud, cover * 0.85);
  float haze = clamp(uFogDensity * 80.0, 0.0, 1.0) * (1.0 - smoothstep(0.0, 0.5, abs(h)));
  haze = max(haze, 0.35 * (1.0 - smoothstep(0.0, 0.15, abs(h))));
  c = mix(c, uFogColor, haze);
  c *= uGain;
  float s = max(dot(dir, uSunDirection), 0.0);
  c += uSunColor * (pow(s, 800.0) * 1.5 + pow(s, 10.0) * 0.12);
  fragColor = vec4(c, 1.0);
}
)";

// Camera-facing quads of particles and lines; the edge of each quad fades.
constexpr const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec4 vColor;
out vec2 vUv;
out float vDistance;
void main() {
  vColor = aColor;
  vUv = aUv;
  vDistance = length(aPosition - uEye);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kEffectFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vDistance;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
  float fog = exp(-uFogDensity * vDistance);
  if (uAdditive == 1)
    fragColor = vec4(vColor.rgb, a * fog);
  else
    fragColor = vec4(mix(uFogColor, vColor.rgb, fog), a);
}
)";

// The 2D layer: screen pixels, a picture and a tint.
constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uScreen * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace platform::glsl
