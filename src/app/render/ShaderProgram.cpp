// Shader sources and the program cache. Colours reach the shaders in linear
// light; the fragment stage encodes its result as sRGB (no tone mapping), then
// applies the reduced-saturation variant where asked.
#include "app/render/ShaderProgram.h"

#include <vector>

#include "app/render/Material.h"
#include "core/base/numberFormat.h"

namespace tevro::render {

namespace {

// Builds GLSL programs from sets of features and keeps them in caches. header turns a
// ProgramFeatures into defines that go ahead of one shared vertex and one shared fragment source;
// link compiles both, looks up the uniforms and fixes the sampler units. Programs from acquire are
// shared by key and counted until release, while batched and depth programs are built on first use
// and stay until deleteAll. A failed compile or link throws nothing and leaves its log in
// _lastError. Building and deleting need the GL context current.
const char* VERTEX_SOURCE = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec3 vColor;
#ifdef POINTS
uniform float uPointSize;
#endif
#ifdef SHADOW
uniform mat4 uShadowMatrix;
uniform float uShadowNormalBias;
out vec4 vShadowCoord;
#endif
#ifdef BATCHED
// Parts drawn from one shared buffer: each vertex (or segment) names its part,
// whose record in the table holds what differs per part.
layout(location = 10) in float aPart;
uniform samplerBuffer uParts;
flat out vec4 vPartColor;
flat out vec3 vPartEmissive;
mat4 partModel(int record) {
    return mat4(texelFetch(uParts, record), texelFetch(uParts, record + 1),
                texelFetch(uParts, record + 2), texelFetch(uParts, record + 3));
}
#endif

#ifdef FAT_LINE
// One instance per segment; the quad's x picks the side, y the end:
// -2 and 2 are the round caps, -1 the start, 1 the end.
layout(location = 4) in vec3 aStart;
layout(location = 5) in vec3 aEnd;
layout(location = 6) in vec3 aColorStart;
layout(location = 7) in vec3 aColorEnd;
layout(location = 8) in float aDistanceStart;
layout(location = 9) in float aDistanceEnd;
uniform vec2 uResolution;
uniform float uLineWidth;
uniform float uDashScale;
out vec2 vQuad;
out float vLineDistance;
#ifdef FAT_SPAN
// One quad per segment, caps included (corners at y -2 and 2): where a fragment
// lies along it, in the viewport's pixels and screen-linear, finds the caps.
noperspective out float vAlong;
noperspective out float vAcross;
flat out float vSpan;
#endif

// Moves an end behind the camera onto the near plane, so both project.
void toNearPlane(vec4 front, inout vec4 behind) {
    float nearZ = -0.5 * uProjection[3][2] / uProjection[2][2];
    float t = (nearZ - front.z) / (behind.z - front.z);
    behind.xyz = mix(front.xyz, behind.xyz, t);
}

void main() {
#ifdef BATCHED
    int record = int(aPart) * PART_TEXELS;
    mat4 model = partModel(record);
    vPartColor = texelFetch(uParts, record + 7);
    vPartEmissive = vec3(0.0);
#else
    mat4 model = uModel;
#endif
    float aspect = uResolution.x / uResolution.y;
    vec4 start = uView * model * vec4(aStart, 1.0);
    vec4 end = uView * model * vec4(aEnd, 1.0);
    if (uProjection[2][3] == -1.0) {
        if (start.z < 0.0 && end.z >= 0.0) {
            toNearPlane(start, end);
        } else if (end.z < 0.0 && start.z >= 0.0) {
            toNearPlane(end, start);
        }
    }
    vec4 clipStart = uProjection * start;
    vec4 clipEnd = uProjection * end;
    vec2 ndcStart = clipStart.xy / clipStart.w;
    vec2 ndcEnd = clipEnd.xy / clipEnd.w;
    vec2 dir = (ndcEnd - ndcStart) * vec2(aspect, 1.0);
    dir = dot(dir, dir) > 0.0 ? normalize(dir) : vec2(1.0, 0.0);
    vec2 side = vec2(dir.y, -dir.x);
    dir.x /= aspect;
    side.x /= aspect;
    vec2 offset = aPosition.x < 0.0 ? -side : side;
    if (aPosition.y < -1.5) {
        offset -= dir;
    } else if (aPosition.y > 1.5) {
        offset += dir;
    }
    // Half the width on each side, in the viewport's pixels.
    offset *= uLineWidth / uResolution.y;
    bool atStart = aPosition.y < 0.0;
    vec4 clip = atStart ? clipStart : clipEnd;
    clip.xy += offset * clip.w;
    gl_Position = clip;
    vQuad = aPosition.xy;
#ifdef FAT_SPAN
    vSpan = length((ndcEnd - ndcStart) * uResolution * 0.5);
    vAlong = atStart ? -0.5 * uLineWidth : vSpan + 0.5 * uLineWidth;
    vAcross = aPosition.x;
    // The body's depth runs on over the caps, so that the quad's plane is the
    // body's (the three parts give each cap its end's depth: a cap's few pixels
    // differ by less than its slope).
    vec2 ends = vec2(clipStart.z / clipStart.w, clipEnd.z / clipEnd.w);
    float run = vSpan > 0.0 ? 0.5 * uLineWidth / vSpan : 0.0;
    float z = atStart ? ends.x - (ends.y - ends.x) * run : ends.y + (ends.y - ends.x) * run;
    gl_Position.z = clamp(z, -1.0, 1.0) * gl_Position.w;
#endif
    vLineDistance = (atStart ? aDistanceStart : aDistanceEnd) * uDashScale;
    vColor = atStart ? aColorStart : aColorEnd;
    vWorldPosition = (model * vec4(atStart ? aStart : aEnd, 1.0)).xyz;
    vNormal = vec3(0.0);
    vUv = vec2(0.0);
}
#else
void main() {
#ifdef BATCHED
    int record = int(aPart) * PART_TEXELS;
    mat4 model = partModel(record);
    mat3 normalMatrix = mat3(texelFetch(uParts, record + 4).xyz, texelFetch(uParts, record + 5).xyz,
                             texelFetch(uParts, record + 6).xyz);
    vPartColor = texelFetch(uParts, record + 7);
    vPartEmissive = texelFetch(uParts, record + 8).xyz;
#else
    mat4 model = uModel;
    mat3 normalMatrix = uNormalMatrix;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = normalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
#ifdef POINTS
    gl_PointSize = uPointSize;
#endif
#ifdef SHADOW
    vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
    vShadowCoord = uShadowMatrix * vec4(world.xyz + n * uShadowNormalBias, 1.0);
#endif
    gl_Position = uProjection * uView * world;
}
#endif
)";

// The shading define picks one path: shadow-only returns early with opacity scaled by the
// darkness, standard and Lambert add up the lights, and otherwise the diffuse colour passes
// through. With BATCHED, uColor, uOpacity and uEmissive are macros over flat inputs, so the same
// body serves both kinds. The shadow weights add up to (2 - f) + (1 + f) = 3 on each axis, hence
// the division by 9. The roughness floor of 0.0525 keeps a2 near 7.6e-6, so distributionGgx does
// not divide zero by zero at nDotH = 1.
const char* FRAGMENT_SOURCE = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec3 vColor;
#ifdef BATCHED
flat in vec4 vPartColor;
flat in vec3 vPartEmissive;
#define uColor vPartColor.rgb
#define uOpacity vPartColor.a
#define uEmissive vPartEmissive
#else
uniform vec3 uColor;
uniform float uOpacity;
#endif
uniform vec3 uCameraPosition;
uniform sampler2D uMap;
uniform mat3 uMapTransform;
uniform vec3 uAmbient;
uniform vec3 uHemisphereSky;
uniform vec3 uHemisphereGround;
uniform int uLightCount;
uniform vec3 uLightDirections[MAX_LIGHTS];
uniform vec3 uLightColors[MAX_LIGHTS];
out vec4 fragColor;
const float PI = 3.141592653589793;

vec3 linearToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

#ifdef SHADOW
in vec4 vShadowCoord;
uniform sampler2DShadow uShadowMap;
uniform float uShadowBias;
uniform vec2 uShadowTexel;  // filter step, in shadow-map coordinates
uniform int uShadowLight;   // which directional light casts it
// One axis of a 3 x 3 filter of hardware-compared bilinear taps one texel apart:
// its weights over four texels are 1 - f, 1, 1, f (f the taps' fraction), which
// two bilinear taps give exactly, each placed between its pair of texels (for a
// step of other than one texel, a filter of the same footprint).
void shadowTaps(float p, float step, out vec2 at, out vec2 weight) {
    float texels = p / step - 0.5;
    float first = floor(texels);
    float f = texels - first;
    at = vec2(first - 0.5 + 1.0 / (2.0 - f), first + 1.5 + f / (1.0 + f)) * step;
    weight = vec2(2.0 - f, 1.0 + f);
}
// 1 where lit, 0 in full shadow: the 3 x 3 filter in four taps.
float shadowFactor() {
    vec3 c = vShadowCoord.xyz / vShadowCoord.w;
    if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) {
        return 1.0;
    }
    float depth = c.z + uShadowBias;
    vec2 x, wx, y, wy;
    shadowTaps(c.x, uShadowTexel.x, x, wx);
    shadowTaps(c.y, uShadowTexel.y, y, wy);
    vec4 lit = vec4(texture(uShadowMap, vec3(x.x, y.x, depth)), texture(uShadowMap, vec3(x.y, y.x, depth)),
                    texture(uShadowMap, vec3(x.x, y.y, depth)), texture(uShadowMap, vec3(x.y, y.y, depth)));
    return dot(lit, vec4(wx.x * wy.x, wx.y * wy.x, wx.x * wy.y, wx.y * wy.y)) / 9.0;
}
#endif

#ifdef SHADOW
float lightShadow(int i, float shadow) {
    return i == uShadowLight ? shadow : 1.0;
}
#else
float shadowFactor() {
    return 1.0;
}
float lightShadow(int i, float shadow) {
    return shadow;
}
#endif

// The sky colour on faces turned up, the ground colour on faces turned down.
vec3 hemisphereIrradiance(vec3 n) {
    return mix(uHemisphereGround, uHemisphereSky, 0.5 * n.y + 0.5);
}

vec3 surfaceNormal() {
    if (dot(vNormal, vNormal) < 1e-12) {
        // No normals in the geometry: the flat face normal, always towards the eye.
        return normalize(cross(dFdx(vWorldPosition), dFdy(vWorldPosition)));
    }
    return normalize(vNormal) * (gl_FrontFacing ? 1.0 : -1.0);
}

#ifdef STANDARD
uniform float uRoughness;
uniform float uMetalness;
#ifndef BATCHED
uniform vec3 uEmissive;
#endif
#ifdef NORMAL_MAP
uniform sampler2D uNormalMap;
uniform mat3 uNormalMapTransform;
uniform vec2 uNormalScale;
// Tangent frame from screen derivatives, so geometry needs no tangents.
vec3 perturb(vec3 n, vec3 mapN, vec2 uv) {
    vec3 dp1 = dFdx(vWorldPosition);
    vec3 dp2 = dFdy(vWorldPosition);
    vec2 duv1 = dFdx(uv);
    vec2 duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float det = max(dot(t, t), dot(b, b));
    float scale = det == 0.0 ? 0.0 : inversesqrt(det);
    return normalize(t * (mapN.x * scale) + b * (mapN.y * scale) + n * mapN.z);
}
#endif
#ifdef ROUGHNESS_MAP
uniform sampler2D uRoughnessMap;
uniform mat3 uRoughnessMapTransform;
#endif
#ifdef EMISSIVE_MAP
uniform sampler2D uEmissiveMap;
uniform mat3 uEmissiveMapTransform;
#endif
#ifdef ENVIRONMENT
uniform samplerCube uEnvMap;
uniform float uEnvIntensity;
uniform float uEnvMaxLod;
uniform vec3 uEnvHarmonics[9];
vec3 envDiffuse(vec3 n) {
    return max(uEnvHarmonics[0] * 0.282095
        + uEnvHarmonics[1] * (0.488603 * n.y) + uEnvHarmonics[2] * (0.488603 * n.z)
        + uEnvHarmonics[3] * (0.488603 * n.x) + uEnvHarmonics[4] * (1.092548 * n.x * n.y)
        + uEnvHarmonics[5] * (1.092548 * n.y * n.z)
        + uEnvHarmonics[6] * (0.315392 * (3.0 * n.z * n.z - 1.0))
        + uEnvHarmonics[7] * (1.092548 * n.x * n.z)
        + uEnvHarmonics[8] * (0.546274 * (n.x * n.x - n.y * n.y)), vec3(0.0));
}
#endif

float distributionGgx(float a2, float nDotH) {
    float d = nDotH * nDotH * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}
float visibilitySmith(float a2, float nDotL, float nDotV) {
    float gv = nDotL * sqrt(a2 + (1.0 - a2) * nDotV * nDotV);
    float gl = nDotV * sqrt(a2 + (1.0 - a2) * nDotL * nDotL);
    return 0.5 / max(gv + gl, 1e-6);
}
vec3 fresnel(vec3 f0, float cosine) {
    // The fifth power multiplied out: a software rasteriser's pow is a log and an exp.
    float x = 1.0 - cosine;
    float x2 = x * x;
    return f0 + (1.0 - f0) * (x2 * x2 * x);
}
// The split-sum environment term, fitted analytically.
vec3 environmentBrdf(vec3 f0, float roughness, float nDotV) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nDotV)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return f0 * ab.x + ab.y;
}

vec3 shadeStandard(vec3 albedo) {
    vec3 n = surfaceNormal();
#ifdef NORMAL_MAP
    vec2 nuv = (uNormalMapTransform * vec3(vUv, 1.0)).xy;
    vec3 mapN = texture(uNormalMap, nuv).xyz * 2.0 - 1.0;
    mapN.xy *= uNormalScale * (gl_FrontFacing ? 1.0 : -1.0);
    n = perturb(n, mapN, nuv);
#endif
    float roughness = uRoughness;
#ifdef ROUGHNESS_MAP
    roughness *= texture(uRoughnessMap, (uRoughnessMapTransform * vec3(vUv, 1.0)).xy).g;
#endif
    roughness = clamp(roughness, 0.0525, 1.0);
    float r2 = roughness * roughness;
    float a2 = r2 * r2;
    vec3 diffuseColor = albedo * (1.0 - uMetalness);
    vec3 f0 = mix(vec3(0.04), albedo, uMetalness);
    vec3 v = normalize(uCameraPosition - vWorldPosition);
    float nDotV = clamp(abs(dot(n, v)), 1e-4, 1.0);
    vec3 direct = vec3(0.0);
    // Once per pixel, not per light: a software rasteriser runs both sides of a branch.
    float shadow = shadowFactor();
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = uLightDirections[i];
        float nDotL = clamp(dot(n, l), 0.0, 1.0);
        if (nDotL <= 0.0) {
            continue;
        }
        vec3 h = normalize(l + v);
        float nDotH = clamp(dot(n, h), 0.0, 1.0);
        vec3 f = fresnel(f0, clamp(dot(v, h), 0.0, 1.0));
        vec3 specular = f * visibilitySmith(a2, nDotL, nDotV) * distributionGgx(a2, nDotH);
        direct += (diffuseColor / PI + specular) * nDotL * uLightColors[i] * lightShadow(i, shadow);
    }
    vec3 indirect = diffuseColor / PI * (uAmbient + hemisphereIrradiance(n));
#ifdef ENVIRONMENT
    indirect += diffuseColor * envDiffuse(n) * uEnvIntensity;
    vec3 r = reflect(-v, n);
    vec3 radiance = textureLod(uEnvMap, r, roughness * uEnvMaxLod).rgb * uEnvIntensity;
    indirect += radiance * environmentBrdf(f0, roughness, nDotV);
#endif
    vec3 emissive = uEmissive;
#ifdef EMISSIVE_MAP
    emissive *= texture(uEmissiveMap, (uEmissiveMapTransform * vec3(vUv, 1.0)).xy).rgb;
#endif
    return direct + indirect + emissive;
}
#endif

void main() {
    vec4 diffuse = vec4(uColor, uOpacity);
#ifdef FAT_LINE
    fatLineCapsAndDashes();
#endif
#ifdef USE_VERTEX_COLORS
    diffuse.rgb *= vColor;
#endif
#ifdef USE_MAP
#ifdef SPRITE
    diffuse *= texture(uMap, vec2(gl_PointCoord.x, 1.0 - gl_PointCoord.y));
#elif defined(DISTANCE_FIELD)
    // A soft edge about a pixel wide, whatever the text's size on screen.
    float distance = texture(uMap, (uMapTransform * vec3(vUv, 1.0)).xy).r;
    float edge = max(fwidth(distance) * 0.7, 1e-4);
    float coverage = smoothstep(0.5 - edge, 0.5 + edge, distance);
    if (coverage < 0.02) {
        discard;
    }
    diffuse.a *= coverage;
#else
    diffuse *= texture(uMap, (uMapTransform * vec3(vUv, 1.0)).xy);
#endif
#endif
#if defined(SHADOW_ONLY)
#ifdef SHADOW
    fragColor = vec4(linearToSrgb(uColor), uOpacity * (1.0 - shadowFactor()));
#else
    fragColor = vec4(linearToSrgb(uColor), 0.0);
#endif
    return;
#else
#if defined(STANDARD)
    vec3 outgoing = shadeStandard(diffuse.rgb);
#elif defined(LAMBERT)
    vec3 n = surfaceNormal();
    vec3 irradiance = uAmbient + hemisphereIrradiance(n);
    float shadow = shadowFactor();
    for (int i = 0; i < uLightCount; ++i) {
        irradiance += max(dot(n, uLightDirections[i]), 0.0) * uLightColors[i] * lightShadow(i, shadow);
    }
    vec3 outgoing = diffuse.rgb / PI * irradiance;
#else
    vec3 outgoing = diffuse.rgb;
#endif
    vec3 encoded = linearToSrgb(outgoing);
#ifdef SATURATION
    float luminance = dot(encoded, vec3(0.2126, 0.7152, 0.0722));
    encoded = mix(vec3(luminance), encoded, SATURATION);
#endif
    fragColor = vec4(encoded, diffuse.a);
#endif
}
)";

// The fat-line fragment prelude: round caps and dashes.
const char* FAT_LINE_CAPS = R"(
in vec2 vQuad;
in float vLineDistance;
#ifdef FAT_SPAN
noperspective in float vAlong;
noperspective in float vAcross;
flat in float vSpan;
uniform float uLineWidth;
#endif
uniform float uDashSize;
uniform float uGapSize;
void fatLineCapsAndDashes() {
#ifdef DASHED
    if (abs(vQuad.y) > 1.0) {
        discard;
    }
    if (mod(vLineDistance, uDashSize + uGapSize) > uDashSize) {
        discard;
    }
#elif defined(FAT_SPAN)
    float beyond = vAlong < 0.0 ? -vAlong : vAlong - vSpan;
    if (beyond > 0.0) {
        float along = beyond / (0.5 * uLineWidth);
        if (vAcross * vAcross + along * along > 1.0) {
            discard;
        }
    }
#else
    if (abs(vQuad.y) > 1.0) {
        float along = abs(vQuad.y) - 1.0;
        if (vQuad.x * vQuad.x + along * along > 1.0) {
            discard;
        }
    }
#endif
}
)";

// Carries its own version line because header() is not put ahead of it. uProjection must already
// hold projection times view, as there is no view uniform here.
const char* DEPTH_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uProjection;
void main() { gl_Position = uProjection * uModel * vec4(aPosition, 1.0); }
)";

// Has no version line: depthBatchedProgram puts it in front together with PART_TEXELS, and GLSL
// wants the version before any other code. Only the first four texels of a record are read, the
// columns of the model matrix, so the depth pass can share the table and the part attribute with
// the colour pass.
const char* DEPTH_BATCHED_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 10) in float aPart;
uniform samplerBuffer uParts;
uniform mat4 uProjection;
void main() {
    int record = int(aPart) * PART_TEXELS;
    mat4 model = mat4(texelFetch(uParts, record), texelFetch(uParts, record + 1),
                      texelFetch(uParts, record + 2), texelFetch(uParts, record + 3));
    gl_Position = uProjection * model * vec4(aPosition, 1.0);
}
)";

// The body may stay empty: GL writes the depth of the rasterised fragment by itself when the
// shader sets none.
const char* DEPTH_FRAGMENT = R"(#version 330 core
void main() {}
)";

// Shaders find a part's record by this stride, so part 3 starts at texel 3 * PART_TEXELS. The
// shared source reads texels 0 to 3 as the model matrix, 4 to 6 as the normal matrix, 7 as colour
// and opacity, and 8 as emissive. Whatever fills the table must keep this order, and the stride
// must be at least 9.
std::string partTexelsDefine() {
    return "#define PART_TEXELS " + std::to_string(ShaderPrograms::PART_TEXELS) + "\n";
}

// The same text goes ahead of both stages, so the outputs of the vertex stage and the inputs of
// the fragment stage are switched on together. MAX_LIGHTS sizes the light arrays, so the
// uLightCount set later must not exceed it. Lambert with a map and a received shadow gives
// LAMBERT, USE_MAP and SHADOW after the three fixed lines.
std::string header(const ProgramFeatures& f) {
    std::string h = "#version 330 core\n#define MAX_LIGHTS " +
                    std::to_string(ShaderPrograms::MAX_DIRECTIONAL_LIGHTS) + "\n" +
                    partTexelsDefine();
    switch (Shading(f.shading)) {
        case Shading::Lambert:
            h += "#define LAMBERT\n";
            break;
        case Shading::Standard:
            h += "#define STANDARD\n";
            break;
        case Shading::ShadowOnly:
            h += "#define SHADOW_ONLY\n";
            break;
        // Unlit adds no define; the fragment stage then falls through to the plain diffuse colour,
        // without reading lights.
        case Shading::Unlit:
            break;
    }
    auto define = [&](bool on, const char* name) {
        if (on) {
            h += std::string("#define ") + name + "\n";
        }
    };
    define(f.map, "USE_MAP");
    define(f.normalMap, "NORMAL_MAP");
    define(f.roughnessMap, "ROUGHNESS_MAP");
    define(f.emissiveMap, "EMISSIVE_MAP");
    define(f.vertexColors, "USE_VERTEX_COLORS");
    // Both stages need this one: the vertex stage computes the shadow coordinate and the fragment
    // stage samples with it. Without it shadowFactor is a constant 1, so the light loops need no
    // second version.
    define(f.receivesShadow, "SHADOW");
    define(f.environment, "ENVIRONMENT");
    define(f.points, "POINTS");
    // Comes on top of USE_MAP, since the sprite branch sits inside that block and reads the map by
    // gl_PointCoord. It is tested before DISTANCE_FIELD, so a point with a distance-field map is
    // still drawn as a sprite.
    define(f.points && f.map, "SPRITE");
    define(f.fatLine, "FAT_LINE");
    define(f.dashed, "DASHED");
    define(f.map && f.distanceField, "DISTANCE_FIELD");
    define(f.batched, "BATCHED");
    // Batched solid fat lines draw one quad a segment; dashes keep the three parts.
    define(f.batched && f.fatLine && !f.dashed, "FAT_SPAN");
    // From 0.999 up the mix is left out altogether. Below that the value is a constant in the
    // source and not a uniform, so each different rounded value makes a program of its own.
    if (f.saturation < 0.999f) {
        h += "#define SATURATION " + formatFixed(f.saturation, 4) + "\n";
    }
    return h;
}

}  // namespace

// Names what makes two programs differ: each feature that header() reads must show up here, or two
// different sources would share one cache entry. A new feature therefore goes into both. SPRITE
// and FAT_SPAN need no entry, as they follow from features already named. A set with a map and a
// shadow reads as the shading number followed by "|map|shadow".
std::string ProgramFeatures::key() const {
    std::string k = std::to_string(shading);
    auto add = [&](bool on, const char* name) {
        if (on) {
            k += '|';
            k += name;
        }
    };
    add(map, "map");
    add(normalMap, "normalMap");
    add(roughnessMap, "roughnessMap");
    add(emissiveMap, "emissiveMap");
    add(vertexColors, "vertexColors");
    add(receivesShadow, "shadow");
    add(environment, "env");
    add(points, "points");
    add(fatLine, "fatLine");
    add(dashed, "dashed");
    add(distanceField, "sdf");
    add(batched, "batched");
    // Uses the same limit and rounding as header(), so equal keys mean equal defines. With another
    // limit, a value between the two could fetch a program built for full saturation.
    if (saturation < 0.999f) {
        k += "|sat=" + formatFixed(saturation, 4);
    }
    return k;
}

// Returns the shader's name whether or not it compiled; a failure shows only in _lastError. The
// caller owns the shader and deletes it, as link() does.
GLuint ShaderPrograms::compile(GLenum kind, const std::string& source) {
    const GLuint shader = _gl->glCreateShader(kind);
    const char* text = source.c_str();
    // The null length array tells GL that the text ends at its zero byte, which c_str() supplies.
    // source must live until this call returns, as GL copies the text during it.
    _gl->glShaderSource(shader, 1, &text, nullptr);
    _gl->glCompileShader(shader);
    GLint ok = 0;
    _gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer starts as zeros and GL ends the log with a zero byte, so it can be read as a
        // C string. A log longer than 8191 characters is cut.
        std::vector<char> log(8192);
        _gl->glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        _lastError = log.data();
    }
    return shader;
}

// The result is a plain record that holds the GL name without owning it: copies share one program,
// and only release or deleteAll frees it. A failed link still returns a record, with its log in
// _lastError.
Program ShaderPrograms::link(const std::string& vertex, const std::string& fragment) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    Program p;
    p.id = _gl->glCreateProgram();
    _gl->glAttachShader(p.id, vs);
    _gl->glAttachShader(p.id, fs);
    _gl->glLinkProgram(p.id);
    // Attached shaders are only marked for deletion here and go away with the program, so deleting
    // the program later frees everything.
    _gl->glDeleteShader(vs);
    _gl->glDeleteShader(fs);
    GLint linked = 0;
    _gl->glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::vector<char> log(8192);
        _gl->glGetProgramInfoLog(p.id, GLsizei(log.size()), nullptr, log.data());
        _lastError = log.data();
    }
    // Gives -1 for a uniform that this set of features lacks or that the GLSL compiler dropped. GL
    // ignores writes to -1, so callers can set uniforms without asking which exist: an unlit
    // program has no uRoughness, and setting it does nothing.
    auto loc = [&](const char* name) { return _gl->glGetUniformLocation(p.id, name); };
    ProgramUniforms& u = p.uniforms;
    u.model = loc("uModel");
    u.view = loc("uView");
    u.projection = loc("uProjection");
    u.normalMatrix = loc("uNormalMatrix");
    u.cameraPosition = loc("uCameraPosition");
    // In a batched program uColor is a macro over the part's record, so this is -1 there, and the
    // same holds for uOpacity and uEmissive. Such values must come through the table.
    u.color = loc("uColor");
    u.opacity = loc("uOpacity");
    u.map = loc("uMap");
    u.mapTransform = loc("uMapTransform");
    u.pointSize = loc("uPointSize");
    u.ambient = loc("uAmbient");
    u.hemisphereSky = loc("uHemisphereSky");
    u.hemisphereGround = loc("uHemisphereGround");
    u.lightCount = loc("uLightCount");
    // The bare name of an array gives the location of its first element, so the whole array can be
    // set in one call. uLightColors and uEnvHarmonics work the same way.
    u.lightDirections = loc("uLightDirections");
    u.lightColors = loc("uLightColors");
    u.roughness = loc("uRoughness");
    u.metalness = loc("uMetalness");
    u.emissive = loc("uEmissive");
    u.normalMap = loc("uNormalMap");
    u.normalMapTransform = loc("uNormalMapTransform");
    u.normalScale = loc("uNormalScale");
    u.roughnessMap = loc("uRoughnessMap");
    u.roughnessMapTransform = loc("uRoughnessMapTransform");
    u.emissiveMap = loc("uEmissiveMap");
    u.emissiveMapTransform = loc("uEmissiveMapTransform");
    u.envMap = loc("uEnvMap");
    u.envIntensity = loc("uEnvIntensity");
    u.envMaxLod = loc("uEnvMaxLod");
    u.envHarmonics = loc("uEnvHarmonics");
    u.shadowMap = loc("uShadowMap");
    u.shadowMatrix = loc("uShadowMatrix");
    u.shadowBias = loc("uShadowBias");
    u.shadowNormalBias = loc("uShadowNormalBias");
    u.shadowTexel = loc("uShadowTexel");
    u.shadowLight = loc("uShadowLight");
    u.resolution = loc("uResolution");
    u.lineWidth = loc("uLineWidth");
    u.dashSize = loc("uDashSize");
    u.gapSize = loc("uGapSize");
    u.dashScale = loc("uDashScale");
    u.parts = loc("uParts");
    // Samplers keep their units for the program's life.
    _gl->glUseProgram(p.id);
    // glUniform1i writes to the program in use, hence the glUseProgram before it. That leaves the
    // new program current, so a caller that had another one bound must bind it again. Each sampler
    // needs a unit of its own: unset samplers all read unit 0, and GL refuses to draw when
    // samplers of different types, such as a cube map and a 2D map, share a unit.
    const std::pair<GLint, int> samplers[] = {{u.map, MAP},
                                              {u.normalMap, NORMAL_MAP},
                                              {u.roughnessMap, ROUGHNESS_MAP},
                                              {u.envMap, ENV_MAP},
                                              {u.shadowMap, SHADOW_MAP},
                                              {u.parts, PARTS},
                                              {u.emissiveMap, EMISSIVE_MAP}};
    for (const auto& [location, unit] : samplers) {
        if (location >= 0) {
            _gl->glUniform1i(location, unit);
        }
    }
    return p;
}

Program ShaderPrograms::build(const ProgramFeatures& features) {
    const std::string h = header(features);
    // The prelude goes between the defines and the main source: it tests DASHED and FAT_SPAN,
    // which come from the header, and GLSL wants fatLineCapsAndDashes declared before main calls
    // it. Other programs leave it out, as their vertex stage has no vQuad to feed it.
    const std::string fragment = h + (features.fatLine ? FAT_LINE_CAPS : "") + FRAGMENT_SOURCE;
    return link(h + VERTEX_SOURCE, fragment);
}

// A known key returns the cached program and ignores features, so the key must stand for them
// fully. Each call adds one user and needs its own release: two acquires of a key take two
// releases before the program goes. The pointer leads into the cache and must not be used after
// the last release.
Program* ShaderPrograms::acquire(const std::string& key, const ProgramFeatures& features) {
    auto it = _programs.find(key);
    if (it == _programs.end()) {
        it = _programs.emplace(key, build(features)).first;
    }
    ++it->second.users;
    return &it->second;
}

void ShaderPrograms::release(const std::string& key) {
    auto it = _programs.find(key);
    // An unknown key is ignored, so an owner may still release after deleteAll or forgetAll has
    // emptied the cache.
    if (it == _programs.end()) {
        return;
    }
    // With two users the first release only lowers the count to 1; the second reaches 0 and
    // deletes. The GL program goes before the entry, as its name is stored there.
    if (--it->second.users <= 0) {
        _gl->glDeleteProgram(it->second.id);
        _programs.erase(it);
    }
}

// Looks up without adding a user, so the result needs no release but lasts only while someone else
// holds the key. Null means that nobody has acquired it or that it is gone.
Program* ShaderPrograms::find(const std::string& key) {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : &it->second;
}

// An id of 0 marks a program not built yet, so the first shadow pass pays for the build and later
// ones reuse it. Building changes the program in use, so callers bind the result afterwards.
Program* ShaderPrograms::depthProgram() {
    if (!_depth.id) {
        _depth = link(DEPTH_VERTEX, DEPTH_FRAGMENT);
    }
    return &_depth;
}

Program* ShaderPrograms::depthBatchedProgram() {
    if (!_depthBatched.id) {
        // The order matters: first the version, then the stride, then the source that uses it. The
        // fragment stage is the same empty one as in the plain depth program.
        _depthBatched = link("#version 330 core\n" + partTexelsDefine() + DEPTH_BATCHED_VERTEX,
                             DEPTH_FRAGMENT);
    }
    return &_depthBatched;
}

// Takes its key from the features themselves, so key and program cannot disagree as they could in
// acquire. No users are counted, so callers must not release the result. This cache is separate
// from the counted one: the same key in both means two GL programs.
Program* ShaderPrograms::batchedProgram(const ProgramFeatures& features) {
    const std::string key = features.key();
    auto it = _batched.find(key);
    if (it == _batched.end()) {
        it = _batched.emplace(key, build(features)).first;
    }
    return &it->second;
}

// Counts the programs kept without users, leaving out those held through acquire. Both depth
// programs and three batched ones give 5.
int ShaderPrograms::ownCount() const {
    return (_depth.id ? 1 : 0) + (_depthBatched.id ? 1 : 0) + int(_batched.size());
}

// Deletes without regard to users, so every pointer handed out before is dead afterwards. The
// caches can be used again at once, as the next request builds anew.
void ShaderPrograms::deleteAll() {
    for (auto& [key, p] : _programs) {
        _gl->glDeleteProgram(p.id);
    }
    _programs.clear();
    for (auto& [key, p] : _batched) {
        _gl->glDeleteProgram(p.id);
    }
    _batched.clear();
    // A depth program that was never built has id 0 and is skipped. Resetting the others brings
    // their id back to 0, so the next request builds again and does not return a deleted name.
    for (Program* own : {&_depth, &_depthBatched}) {
        if (own->id) {
            _gl->glDeleteProgram(own->id);
            *own = Program{};
        }
    }
}

// Makes no GL calls, so it also works when the context is already gone and the names mean nothing.
// With a live context the programs would stay allocated in GL with no record of them, so deleteAll
// is the one to use there.
void ShaderPrograms::forgetAll() {
    _programs.clear();
    _batched.clear();
    _depth = Program{};
    _depthBatched = Program{};
}

}  // namespace tevro::render
