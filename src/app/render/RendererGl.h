// What the renderer's source files share: the GL records behind its caches,
// attribute slots and small conversions from material values to GL enums.
#pragma once

#include <QMatrix4x4>
#include <QOpenGLFunctions_3_3_Core>
#include <QSize>
#include <QSizeF>
#include <QVector3D>
#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/render/Bounds.h"
#include "app/render/Material.h"
#include "app/render/Node.h"
#include "app/render/Renderer.h"

namespace tevro::render {

namespace renderer_gl {

constexpr GLenum TEXTURE_MAX_ANISOTROPY = 0x84FE;  // GL_EXT_texture_filter_anisotropic
constexpr GLenum MAX_TEXTURE_MAX_ANISOTROPY = 0x84FF;

enum Attribute : GLuint {
    POSITION = 0,
    NORMAL = 1,
    UV = 2,
    COLOR = 3,
    // Fat lines, per segment.
    SEGMENT_START = 4,
    SEGMENT_END = 5,
    COLOR_START = 6,
    COLOR_END = 7,
    DISTANCE_START = 8,
    DISTANCE_END = 9,
    // Batches: the part a vertex or segment belongs to.
    PART = 10,
};

// Batched vertices: position 3, normal 3, uv 2, colour 3, part 1.
constexpr std::size_t VERTEX_FLOATS = 12;
constexpr std::size_t PART_FLOATS = std::size_t(ShaderPrograms::PART_TEXELS) * 4;
// Batched fat lines: every segment's band is spelled out as vertices (no
// instancing: a software rasteriser runs its whole vertex pipeline once per
// instance). A vertex: the band's corner 2, then the segment's start 3, end 3,
// colour at each 3 + 3, distance at each 1 + 1, part 1.
constexpr std::size_t FAT_VERTEX_FLOATS = 17;
// Solid bands are one quad, caps included; dashed ones keep FAT_QUAD's three parts.
constexpr float FAT_SPAN_QUAD[] = {-1, -2, 0, 1, -2, 0, -1, 2, 0, 1, 2, 0};
constexpr std::uint32_t FAT_SPAN_INDICES[] = {0, 2, 1, 2, 3, 1};
// Fewer parts than this draw on their own: a shared copy does not pay for a handful.
constexpr std::size_t MIN_BATCH_PARTS = 8;
// A part of more vertices than this draws on its own from its own buffers: a
// copy of it in every batch (colour, shadow, outline mask) costs more than the
// draw call it saves, and parts naming one large mesh then share one buffer.
constexpr std::size_t MAX_BATCHED_VERTICES = 4096;

// The band of one fat segment: x picks the side, y the end (+-1) or the cap (+-2).
constexpr float FAT_QUAD[] = {-1, 2,  0, 1, 2,  0, -1, 1,  0, 1, 1,  0,
                              -1, -1, 0, 1, -1, 0, -1, -2, 0, 1, -2, 0};
constexpr std::uint32_t FAT_QUAD_INDICES[] = {0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3, 4, 6, 5, 6, 7, 5};

// The corners (x y z each) and triangles of one batched fat segment.
struct FatBand {
    std::span<const float> corners;
    std::span<const std::uint32_t> indices;
    std::size_t cornerCount() const { return corners.size() / 3; }
};

inline FatBand fatBand(bool dashed) {
    if (dashed) {
        return {FAT_QUAD, FAT_QUAD_INDICES};
    }
    return {FAT_SPAN_QUAD, FAT_SPAN_INDICES};
}

inline float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline QVector3D srgbToLinear(const QVector3D& c) {
    return QVector3D(srgbToLinear(c.x()), srgbToLinear(c.y()), srgbToLinear(c.z()));
}

inline GLenum glCompare(CompareFunc f) {
    switch (f) {
        case CompareFunc::Never:
            return GL_NEVER;
        case CompareFunc::Less:
            return GL_LESS;
        case CompareFunc::Equal:
            return GL_EQUAL;
        case CompareFunc::LessEqual:
            return GL_LEQUAL;
        case CompareFunc::Greater:
            return GL_GREATER;
        case CompareFunc::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunc::GreaterEqual:
            return GL_GEQUAL;
        case CompareFunc::Always:
            return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

inline GLenum glStencilOp(StencilOp op) {
    switch (op) {
        case StencilOp::Keep:
            return GL_KEEP;
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        case StencilOp::Increment:
            return GL_INCR;
        case StencilOp::Decrement:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
    }
    return GL_KEEP;
}

inline GLint glWrap(Wrap w) {
    return w == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

inline GLint glFilter(Filter f) {
    switch (f) {
        case Filter::Nearest:
            return GL_NEAREST;
        case Filter::Linear:
            return GL_LINEAR;
        case Filter::LinearMipmapLinear:
            return GL_LINEAR_MIPMAP_LINEAR;
    }
    return GL_LINEAR;
}

// Frustum planes (a, b, c, d), inside where a x + b y + c z + d >= 0.
inline void frustumPlanes(const QMatrix4x4& m, float planes[6][4]) {
    const QVector4D r0 = m.row(0), r1 = m.row(1), r2 = m.row(2), r3 = m.row(3);
    const QVector4D p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = QVector3D(p[i].x(), p[i].y(), p[i].z()).length();
        for (int k = 0; k < 4; ++k) {
            planes[i][k] = len > 0 ? p[i][k] / len : p[i][k];
        }
    }
}

inline bool sphereInFrustum(const Sphere& s, const float planes[6][4]) {
    for (int i = 0; i < 6; ++i) {
        const float d = planes[i][0] * s.center.x() + planes[i][1] * s.center.y() +
                        planes[i][2] * s.center.z() + planes[i][3];
        if (d < -s.radius) {
            return false;
        }
    }
    return true;
}

// The segments of fat lines: end points and colours (x y z, r g b per end, when
// the geometry has colours) and the distance along the lines at each end.
bool fatSegments(const Geometry& geometry, std::vector<float>& ends, std::vector<float>& colors,
                 std::vector<float>& distances);

// The program a node's material draws with.
inline ProgramFeatures featuresFor(const Node& node, const Material& m, bool shadow,
                                   bool environment) {
    const NodeKind kind = node.kind();
    const bool fat = kind == NodeKind::FatLines;
    ProgramFeatures f;
    f.shading = int(m.shading);
    f.map = m.map != nullptr;
    f.vertexColors = m.vertexColors;
    f.points = kind == NodeKind::Points;
    f.fatLine = fat;
    f.dashed = fat && m.dashed;
    f.distanceField = m.distanceField && f.map;
    f.saturation = m.saturation;
    const bool lit = m.shading != Shading::Unlit;
    f.receivesShadow = lit && shadow && node.receiveShadow && kind == NodeKind::Mesh;
    if (m.shading == Shading::Standard) {
        f.normalMap = m.normalMap != nullptr;
        f.roughnessMap = m.roughnessMap != nullptr;
        f.emissiveMap = m.emissiveMap != nullptr;
        f.environment = environment;
    }
    return f;
}

}  // namespace renderer_gl

struct Renderer::GeometryGl {
    GpuResource* owner = nullptr;
    std::uint64_t version = 0;
    GLuint vao = 0;
    GLuint buffers[4] = {0, 0, 0, 0};  // by Attribute
    GLuint index = 0;
    // Drawn as fat lines: one instance per segment.
    std::uint64_t fatVersion = 0;
    GLuint fatVao = 0;
    GLuint fatBuffers[3] = {0, 0, 0};  // end points, colours, distances
};

struct Renderer::EnvironmentGl {
    GpuResource* owner = nullptr;
    std::uint64_t version = 0;
    GLuint texture = 0;
};

struct Renderer::TextureGl {
    GpuResource* owner = nullptr;
    std::uint64_t version = 0;
    GLuint texture = 0;
};

struct Renderer::MaterialGl {
    GpuResource* owner = nullptr;
    std::vector<std::string> keys;  // programs held (shadow on and off, say)
    // The program of the last draw, so that an unchanged material builds no key.
    ProgramFeatures lastFeatures;
    Program* lastProgram = nullptr;
};

struct Renderer::TargetGl {
    GpuResource* owner = nullptr;
    std::uint64_t version = 0;
    QSize size;
    GLuint drawFbo = 0;  // multisampled, or the resolve framebuffer itself
    GLuint drawColor = 0;
    GLuint depthStencil = 0;
    GLuint resolveFbo = 0;
    GLuint resolveColor = 0;
};

struct Renderer::Item {
    Drawable* node;
    Material* material;
    std::size_t start;
    std::size_t count;
    float z;
    std::size_t order;  // collection order, the last tie-break
    // More than one range: ranges [firstRange, firstRange + rangeCount) of _ranges, one multi-draw.
    std::size_t firstRange = 0;
    std::size_t rangeCount = 0;
    // Set: the item stands for a whole batch (node and material are its first part's).
    Batch* batch = nullptr;
};

// Everything the parts of one batch share: the program and each material value
// but those the part table carries (colour, opacity, emissive), the latter by
// the material's state key.
struct Renderer::BatchKey {
    ProgramFeatures features;
    NodeKind kind = NodeKind::Mesh;
    int renderOrder = 0;
    std::uint32_t stateKey = 0;
    // Read from the state when drawing.
    bool depthWrite = true;
    bool colorWrite = true;
    Side side = Side::Front;  // Double for all but meshes

    bool operator==(const BatchKey& o) const = default;
    std::size_t hash() const;
};

// One part's faces of one look inside a batch: its vertices, its indices
// (offset to the batch's vertices) and its record in the part table.
struct Renderer::BatchSlot {
    const Drawable* node = nullptr;
    const Material* look = nullptr;
    std::uint64_t geometryId = 0;
    std::uint64_t geometryVersion = 0;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;  // the geometry's elements drawn
    std::size_t firstVertex = 0, vertexCount = 0;
    std::size_t firstIndex = 0, indexCount = 0;
    bool live = true;
    std::uint64_t lastUsed = 0;
    // What the part record was last written from.
    bool recordValid = false;
    QMatrix4x4 world;
    QVector3D color;
    float opacity = 1;
    QVector3D emissive;
};

// A span of a CPU copy not yet uploaded, [begin, end) in its elements.
struct Renderer::DirtySpan {
    std::size_t begin = 0, end = 0;
    void add(std::size_t b, std::size_t e) {
        if (end == begin) {
            begin = b;
            end = e;
        } else {
            begin = std::min(begin, b);
            end = std::max(end, e);
        }
    }
    bool empty() const { return end == begin; }
};

// Parts that share a key, drawn from shared buffers in one multi-draw per pass.
struct Renderer::Batch {
    BatchKey key;
    std::size_t hash = 0;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0, partBuffer = 0, partTexture = 0;
    // Sizes of the GL stores, in floats or indices.
    std::size_t vertexCapacity = 0, indexCapacity = 0, partCapacity = 0;
    std::vector<float> vertices;  // VERTEX_FLOATS, or FAT_VERTEX_FLOATS for fat lines, per vertex
    std::vector<std::uint32_t> indices;
    std::vector<float> parts;  // PART_FLOATS per slot
    std::vector<BatchSlot> slots;
    std::size_t deadVertices = 0;
    DirtySpan vertexDirty, indexDirty, partDirty;
    Program* program = nullptr;
    std::uint64_t lastUsed = 0;
    bool active = false;  // enough parts this render
    // This render: the slots drawn with their depth, and the first part's node and material.
    std::vector<std::pair<float, std::size_t>> draws;
    std::vector<std::size_t> shadowDraws;
    Drawable* node = nullptr;
    Material* material = nullptr;
    std::size_t order = 0;
    bool oneLook = true;  // every part drawn with that one material
};

struct Renderer::GroupRange {
    Material* material;
    std::size_t start, count;
    std::size_t look;  // index of the first range that draws alike
};

struct Renderer::LightSet {
    QVector3D ambient;
    QVector3D hemisphereSky, hemisphereGround;
    int count = 0;
    float directions[ShaderPrograms::MAX_DIRECTIONAL_LIGHTS * 3] = {};
    float colors[ShaderPrograms::MAX_DIRECTIONAL_LIGHTS * 3] = {};
    Light* shadowLight = nullptr;  // the first directional light casting shadows
    int shadowIndex = -1;
};

// What every program of one render shares.
struct Renderer::FrameState {
    const Camera* camera = nullptr;
    LightSet lights;
    bool shadow = false;  // the shadow map holds this render's shadows
    QMatrix4x4 shadowMatrix;
    float shadowBias = 0;
    float shadowNormalBias = 0;
    float shadowTexel = 0;
    Environment* environment = nullptr;
    GLuint environmentTexture = 0;
    float environmentIntensity = 1;
    QSizeF viewport;
};

}  // namespace tevro::render
