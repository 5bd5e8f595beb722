// The compiled programs of the renderer, one per material feature set, with
// their uniform locations. Programs are counted by the materials using them and
// deleted when the last one lets go.
#pragma once

#include <QOpenGLFunctions_3_3_Core>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/render/GlStats.h"

namespace tevro::render {

class Material;

struct ProgramUniforms {
    GLint modelMatrix = -1;
    GLint viewProjection = -1;
    GLint normalMatrix = -1;
    GLint color = -1;
    GLint opacity = -1;
    GLint map = -1;
    GLint pointSize = -1;
    GLint ambient = -1;
    GLint lightCount = -1;
    GLint lightDirections = -1;
    GLint lightColors = -1;
};

struct Program {
    GLuint id = 0;
    ProgramUniforms uniforms;
    int users = 0;
};

class ShaderPrograms {
  public:
    static constexpr int MAX_DIRECTIONAL_LIGHTS = 4;

    void setFunctions(QOpenGLFunctions_3_3_Core* gl) { _gl = gl; }

    // The program for the material's features, compiled on first use; counts one user.
    Program* acquire(std::uint32_t key);
    void release(std::uint32_t key);
    Program* find(std::uint32_t key);

    void deleteAll();  // context current
    void forgetAll();  // the context is gone
    int count() const { return int(_programs.size()); }
    // Empty when every program so far compiled and linked; else the GL log.
    const std::string& lastError() const { return _lastError; }

  private:
    GLuint compile(GLenum kind, const std::string& source);
    Program build(std::uint32_t key);

    QOpenGLFunctions_3_3_Core* _gl = nullptr;
    std::unordered_map<std::uint32_t, Program> _programs;
    std::string _lastError;
};

}  // namespace tevro::render
