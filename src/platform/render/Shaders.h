#pragma once
// Shader bodies in the GLSL that GL 3.3 core and GLES 3.0 share; the
// version line is put in front at compile time ("#version 330 core" or
// "#version 300 es"). Keep to that subset: no texture shadow lookups with
// offsets, no CLAMP_TO_BORDER, explicit precision, layout(location) only on
// vertex inputs.

namespace sy::render::shaders {

// ---- lit meshes

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uUvScale;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPos;
void main() {
  vec4 wp = uModel * vec4(aPos, 1.0);
  vWorldPos = wp.xyz;
  vNormal = mat3(uNormalMat) * aNormal;
  vUv = aUv * uUvScale;
  vShadowPos = uLightViewProj * wp;
  gl_Position = uViewProj * wp;
}
)";

inline constexpr const char* kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform float uUseShadow;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform float uFlat;
uniform float uEmission;
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;    // linear, times intensity
uniform vec3 uAmbSky;      // linear
uniform vec3 uAmbGround;   // linear
uniform vec3 uCamPos;
uniform vec3 uFogColor;    // display colour
uniform float uFogDensity;
out vec4 fragColor;

vec3 toLinear(vec3 c) { return c * c; }
vec3 toDisplay(vec3 c) { return sqrt(max(c, vec3(0.0))); }

float shadowAt(vec3 p) {
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four bilinear compares a texel apart: a soft 3 x 3 texel edge.
  vec2 o = uShadowTexel * 0.75;
  float s = texture(uShadow, vec3(p.xy + vec2(-o.x, -o.y), p.z));
  s += texture(uShadow, vec3(p.xy + vec2(o.x, -o.y), p.z));
  s += texture(uShadow, vec3(p.xy + vec2(-o.x, o.y), p.z));
  s += texture(uShadow, vec3(p.xy + vec2(o.x, o.y), p.z));
  return s * 0.25;
}

void main() {
  vec3 toCam = uCamPos - vWorldPos;
  vec3 n;
  if (uFlat > 0.5) {
    n = normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos)));
  } else {
    n = normalize(vNormal);
  }
  // Faces seen from the camera's side, whatever the derivative's handedness.
  if (dot(n, toCam) < 0.0) n = -n;

  vec4 base = uColor * texture(uTex, vUv);
  vec3 albedo = toLinear(base.rgb);
  float ndl = max(dot(n, uSunDir), 0.0);
  float lit = 1.0;
  if (uUseShadow > 0.5 && ndl > 0.0) {
    vec3 sp = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    lit = shadowAt(sp);
  }
  lit = 1.0 - uShadowStrength * (1.0 - lit);
  vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  vec3 light = ambient + uSunColor * (ndl * lit);
  vec3 colour = albedo * light;
  colour = mix(colour, albedo, uEmission);
  vec3 display = toDisplay(colour);

  float d = length(toCam) * uFogDensity;
  float fog = 1.0 - exp(-d * d);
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

// ---- sky: one triangle over the whole screen, drawn after the opaque
// meshes at the far plane so only the pixels they left are shaded. The view
// ray is linear across the screen, so the vertex stage computes it.

inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPos;
uniform vec3 uForward;  // camera axes scaled by the half field of view
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vRay;
void main() {
  vRay = uForward + aPos.x * uRight + aPos.y * uUp;
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vRay);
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
  c += uSunColor * (0.35 * s16 * s8 + 0.6 * smoothstep(0.9985, 0.9995, s));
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
