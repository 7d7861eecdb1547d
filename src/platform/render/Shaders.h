#pragma once
// Shader bodies in the GLSL that GL 3.3 core and GLES 3.0 share; the
// version line is put in front at compile time ("#version 330 core" or
// "#version 300 es"). Keep to that subset: no texture shadow lookups with
// offsets, no CLAMP_TO_BORDER, explicit precision, layout(location) only on
// vertex inputs.

namespace sy::render::shaders {

// ---- lit meshes. Built in variants by #defines, so a software renderer
// shades only what a material uses: FLAT (normals from the triangles),
// TEXTURE, SHADOW, SOFT_SHADOW (four compares instead of one).

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uUvScale;
// Per-draw colour and emission reach the pixels through the vertices: a
// software rasteriser keeps a copy of the pixel stage's state for every
// draw whose pixel uniforms change (about 13 KB each on llvmpipe).
uniform vec4 uColor;
uniform float uEmission;
flat out vec4 vColor;
flat out float vEmission;
out vec3 vWorldPos;
#ifndef FLAT
out vec3 vNormal;
#endif
#ifdef TEXTURE
out vec2 vUv;
#endif
#ifdef SHADOW
out vec4 vShadowPos;
#endif
void main() {
  vec4 wp = uModel * vec4(aPos, 1.0);
  vColor = uColor;
  vEmission = uEmission;
  vWorldPos = wp.xyz;
#ifndef FLAT
  vNormal = mat3(uNormalMat) * aNormal;
#endif
#ifdef TEXTURE
  vUv = aUv * uUvScale;
#endif
#ifdef SHADOW
  vShadowPos = uLightViewProj * wp;
#endif
  gl_Position = uViewProj * wp;
}
)";

inline constexpr const char* kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
#ifndef FLAT
in vec3 vNormal;
#endif
#ifdef TEXTURE
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef SHADOW
in vec4 vShadowPos;
uniform sampler2DShadow uShadow;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
#endif
flat in vec4 vColor;
flat in float vEmission;
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;    // linear, times intensity
uniform vec3 uAmbSky;      // linear
uniform vec3 uAmbGround;   // linear
uniform vec3 uCamPos;
uniform vec3 uFogColor;    // display colour
uniform float uFogDensity;
out vec4 fragColor;

#ifdef SHADOW
float shadowAt(vec3 p) {
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef SOFT_SHADOW
  // Four bilinear compares a texel apart: a soft 3 x 3 texel edge.
  vec2 o = uShadowTexel * 0.75;
  float s = texture(uShadow, vec3(p.xy + vec2(-o.x, -o.y), p.z));
  s += texture(uShadow, vec3(p.xy + vec2(o.x, -o.y), p.z));
  s += texture(uShadow, vec3(p.xy + vec2(-o.x, o.y), p.z));
  s += texture(uShadow, vec3(p.xy + vec2(o.x, o.y), p.z));
  return s * 0.25;
#else
  return texture(uShadow, p);
#endif
}
#endif

void main() {
  vec3 toCam = uCamPos - vWorldPos;
#ifdef FLAT
  vec3 n = normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos)));
#else
  vec3 n = normalize(vNormal);
#endif
  // Faces seen from the camera's side, whatever the derivative's handedness.
  if (dot(n, toCam) < 0.0) n = -n;

#ifdef TEXTURE
  vec4 base = vColor * texture(uTex, vUv);
#else
  vec4 base = vColor;
#endif
  vec3 albedo = base.rgb * base.rgb;  // to linear light, near enough
  float ndl = max(dot(n, uSunDir), 0.0);
  float lit = 1.0;
#ifdef SHADOW
  if (ndl > 0.0) {
    lit = shadowAt(vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5);
    lit = 1.0 - uShadowStrength * (1.0 - lit);
  }
#endif
  vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  vec3 colour = albedo * (ambient + uSunColor * (ndl * lit));
  colour = mix(colour, albedo, vEmission);
  vec3 display = sqrt(max(colour, vec3(0.0)));

  float d = length(toCam) * uFogDensity;
  float fog = 1.0 - exp2(-1.442695 * d * d);
  fragColor = vec4(mix(display, uFogColor, fog), base.a);
}
)";

// ---- shadow depth

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// ---- sky: a grid over the whole screen at the far plane, drawn after the
// opaque meshes so only the pixels they left are shaded. The gradient is
// smooth, so it is worked out at the grid's points and blended between them;
// only the sun's disc is sharp, and it is drawn per pixel near the sun alone.

inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPos;
uniform vec3 uForward;  // camera axes scaled by the half field of view
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColour;
out vec3 vRay;
void main() {
  vec3 ray = uForward + aPos.x * uRight + aPos.y * uUp;
  vec3 dir = normalize(ray);
  float y = dir.y;
  vec3 c;
  if (y >= 0.0) {
    c = mix(uHorizon, uTop, sqrt(y) * (1.1 - 0.1 * y));
  } else {
    // Below the horizon the ground usually covers the sky; keep a soft band
    // of horizon colour so a course's far edge melts into the haze.
    c = mix(uHorizon, uBottom, smoothstep(0.0, 0.5, -y));
  }
  float s = max(dot(dir, uSunDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
  vColour = c + uSunColor * (0.35 * s16 * s8);
  vRay = ray;
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec3 vColour;
in vec3 vRay;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunDisc;  // 0: the sun is off screen
out vec4 fragColor;
void main() {
  vec3 c = vColour;
  if (uSunDisc > 0.5) {
    float s = dot(normalize(vRay), uSunDir);
    c += uSunColor * (0.6 * smoothstep(0.9985, 0.9995, s));
  }
  fragColor = vec4(c, 1.0);
}
)";

// ---- pictures and glyphs: screen layer and 3D texts

inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace sy::render::shaders
