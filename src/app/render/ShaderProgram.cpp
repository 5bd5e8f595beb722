// Shader sources and the program cache. Colours reach the shaders in linear
// light; the fragment stage encodes its result as sRGB (no tone mapping).
#include "app/render/ShaderProgram.h"

#include <vector>

#include "app/render/Material.h"

namespace tevro::render {

namespace {

const char* VERTEX_SOURCE = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform float uPointSize;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec3 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_PointSize = uPointSize;
    gl_Position = uViewProjection * world;
}
)";

const char* FRAGMENT_SOURCE = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec3 vColor;
uniform vec3 uColor;
uniform float uOpacity;
uniform sampler2D uMap;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirections[MAX_LIGHTS];
uniform vec3 uLightColors[MAX_LIGHTS];
out vec4 fragColor;
const float PI = 3.141592653589793;
vec3 linearToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    vec4 diffuse = vec4(uColor, uOpacity);
#ifdef USE_VERTEX_COLORS
    diffuse.rgb *= vColor;
#endif
#ifdef USE_MAP
    diffuse *= texture(uMap, vUv);
#endif
#ifdef LAMBERT
    vec3 n;
    if (dot(vNormal, vNormal) < 1e-12) {
        // No normals in the geometry: the flat face normal, always towards the eye.
        n = normalize(cross(dFdx(vWorldPosition), dFdy(vWorldPosition)));
    } else {
        n = normalize(vNormal) * (gl_FrontFacing ? 1.0 : -1.0);
    }
    vec3 irradiance = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
        irradiance += max(dot(n, uLightDirections[i]), 0.0) * uLightColors[i];
    }
    vec3 outgoing = diffuse.rgb / PI * irradiance;
#else
    vec3 outgoing = diffuse.rgb;
#endif
    fragColor = vec4(linearToSrgb(outgoing), diffuse.a);
}
)";

std::string header(std::uint32_t key) {
    std::string h = "#version 330 core\n#define MAX_LIGHTS " +
                    std::to_string(ShaderPrograms::MAX_DIRECTIONAL_LIGHTS) + "\n";
    if ((key & 0xFF) == std::uint32_t(Shading::Lambert)) {
        h += "#define LAMBERT\n";
    }
    if (key & (1u << 8)) {
        h += "#define USE_MAP\n";
    }
    if (key & (1u << 9)) {
        h += "#define USE_VERTEX_COLORS\n";
    }
    return h;
}

}  // namespace

GLuint ShaderPrograms::compile(GLenum kind, const std::string& source) {
    const GLuint shader = _gl->glCreateShader(kind);
    const char* text = source.c_str();
    _gl->glShaderSource(shader, 1, &text, nullptr);
    _gl->glCompileShader(shader);
    GLint ok = 0;
    _gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::vector<char> log(4096);
        _gl->glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        _lastError = log.data();
    }
    return shader;
}

Program ShaderPrograms::build(std::uint32_t key) {
    const std::string h = header(key);
    const GLuint vs = compile(GL_VERTEX_SHADER, h + VERTEX_SOURCE);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, h + FRAGMENT_SOURCE);
    Program p;
    p.id = _gl->glCreateProgram();
    _gl->glAttachShader(p.id, vs);
    _gl->glAttachShader(p.id, fs);
    _gl->glLinkProgram(p.id);
    _gl->glDeleteShader(vs);
    _gl->glDeleteShader(fs);
    GLint linked = 0;
    _gl->glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::vector<char> log(4096);
        _gl->glGetProgramInfoLog(p.id, GLsizei(log.size()), nullptr, log.data());
        _lastError = log.data();
    }
    auto loc = [&](const char* name) { return _gl->glGetUniformLocation(p.id, name); };
    ProgramUniforms& u = p.uniforms;
    u.modelMatrix = loc("uModel");
    u.viewProjection = loc("uViewProjection");
    u.normalMatrix = loc("uNormalMatrix");
    u.color = loc("uColor");
    u.opacity = loc("uOpacity");
    u.map = loc("uMap");
    u.pointSize = loc("uPointSize");
    u.ambient = loc("uAmbient");
    u.lightCount = loc("uLightCount");
    u.lightDirections = loc("uLightDirections");
    u.lightColors = loc("uLightColors");
    return p;
}

Program* ShaderPrograms::acquire(std::uint32_t key) {
    auto it = _programs.find(key);
    if (it == _programs.end()) {
        it = _programs.emplace(key, build(key)).first;
    }
    ++it->second.users;
    return &it->second;
}

void ShaderPrograms::release(std::uint32_t key) {
    auto it = _programs.find(key);
    if (it == _programs.end()) {
        return;
    }
    if (--it->second.users <= 0) {
        _gl->glDeleteProgram(it->second.id);
        _programs.erase(it);
    }
}

Program* ShaderPrograms::find(std::uint32_t key) {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : &it->second;
}

void ShaderPrograms::deleteAll() {
    for (auto& [key, p] : _programs) {
        _gl->glDeleteProgram(p.id);
    }
    _programs.clear();
}

void ShaderPrograms::forgetAll() {
    _programs.clear();
}

}  // namespace tevro::render
