// The compiled programs of the renderer, one per feature set (shading, maps,
// shadows, environment, sprites, fat lines, saturation), with their uniform
// locations. Programs are counted by the materials using them and deleted
// when the last one lets go.
#pragma once

#include <QVector3D>

#include <QOpenGLFunctions_3_3_Core>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace tevro::render {

struct ProgramFeatures {
    int shading = 0;  // Shading
    bool map = false;
    bool normalMap = false;
    bool roughnessMap = false;
    bool emissiveMap = false;
    bool vertexColors = false;
    bool receivesShadow = false;  // a shadow map is bound and the node receives it
    bool environment = false;
    bool points = false;  // point sprites (textured with the map when there is one)
    bool fatLine = false;
    bool dashed = false;
    bool distanceField = false;  // the map cuts the surface out along its distance field
    bool batched = false;  // parts from a shared buffer, their values from the part table
    float saturation = 1;

    // The cache key, e.g. "2|map|shadow|sat=0.5000".
    std::string key() const;
    bool operator==(const ProgramFeatures&) const = default;
};

struct ProgramUniforms {
    GLint model = -1, view = -1, projection = -1, normalMatrix = -1, cameraPosition = -1;
    GLint color = -1, opacity = -1, map = -1, mapTransform = -1;
    GLint pointSize = -1;
    GLint ambient = -1, lightCount = -1, lightDirections = -1, lightColors = -1;
    GLint hemisphereSky = -1, hemisphereGround = -1;
    GLint roughness = -1, metalness = -1, emissive = -1;
    GLint normalMap = -1, normalMapTransform = -1, normalScale = -1;
    GLint roughnessMap = -1, roughnessMapTransform = -1;
    GLint emissiveMap = -1, emissiveMapTransform = -1;
    GLint envMap = -1, envIntensity = -1, envMaxLod = -1, envHarmonics = -1;
    GLint shadowMap = -1, shadowMatrix = -1, shadowBias = -1, shadowNormalBias = -1,
          shadowTexel = -1, shadowLight = -1;
    GLint resolution = -1, lineWidth = -1, dashSize = -1, gapSize = -1, dashScale = -1;
    GLint parts = -1;
};

// A material's values as last set on a program (uniforms stay with the program).
struct MaterialUniformValues {
    QVector3D color;  // linear
    float opacity = 1;
    float roughness = 0, metalness = 0;
    QVector3D emissive;  // linear, times the intensity
    float envIntensity = 0;

    bool operator==(const MaterialUniformValues&) const = default;
};

struct Program {
    GLuint id = 0;
    ProgramUniforms uniforms;
    int users = 0;
    std::uint64_t frame = 0;  // the render whose per-frame uniforms it holds
    std::optional<MaterialUniformValues> material;
};

class ShaderPrograms {
  public:
    static constexpr int MAX_DIRECTIONAL_LIGHTS = 4;
    // Texture units fixed per sampler.
    enum Unit : int {
        MAP = 0,
        NORMAL_MAP = 1,
        ROUGHNESS_MAP = 2,
        ENV_MAP = 3,
        SHADOW_MAP = 4,
        PARTS = 5,
        EMISSIVE_MAP = 6
    };
    // RGBA texels per part record: model matrix (4), normal matrix (3), colour
    // and opacity, emissive.
    static constexpr int PART_TEXELS = 9;

    void setFunctions(QOpenGLFunctions_3_3_Core* gl) { _gl = gl; }

    // The program for the features, compiled on first use; counts one user.
    Program* acquire(const std::string& key, const ProgramFeatures& features);
    void release(const std::string& key);
    Program* find(const std::string& key);
    // The depth-only program of the shadow pass (owned here, not counted per user).
    Program* depthProgram();
    // The same with the model matrix from the part table of a batch.
    Program* depthBatchedProgram();
    // The programs of batches, held by the renderer for its life (not counted per user).
    Program* batchedProgram(const ProgramFeatures& features);

    void deleteAll();                                    // context current
    void forgetAll();                                    // the context is gone
    int count() const { return int(_programs.size()); }  // material programs
    int ownCount() const;
    // Empty when every program so far compiled and linked; else the GL log.
    const std::string& lastError() const { return _lastError; }

  private:
    GLuint compile(GLenum kind, const std::string& source);
    Program link(const std::string& vertex, const std::string& fragment);
    Program build(const ProgramFeatures& features);

    QOpenGLFunctions_3_3_Core* _gl = nullptr;
    std::unordered_map<std::string, Program> _programs;
    std::unordered_map<std::string, Program> _batched;
    Program _depth;
    Program _depthBatched;
    std::string _lastError;
};

}  // namespace tevro::render
