// The renderer: resource uploads, render targets, item collection and sorting,
// GL state per material, read-back.
#include "app/render/Renderer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QVector4D>

#include <algorithm>
#include <cmath>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Environment.h"
#include "app/render/Light.h"
#include "app/render/Scene.h"
#include "app/render/WorldBounds.h"

namespace tevro::render {

namespace {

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
};

// The band of one fat segment: x picks the side, y the end (+-1) or the cap (+-2).
constexpr float FAT_QUAD[] = {-1, 2,  0, 1, 2,  0, -1, 1,  0, 1, 1,  0,
                              -1, -1, 0, 1, -1, 0, -1, -2, 0, 1, -2, 0};
constexpr std::uint32_t FAT_QUAD_INDICES[] = {0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3, 4, 6, 5, 6, 7, 5};

float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

QVector3D srgbToLinear(const QVector3D& c) {
    return QVector3D(srgbToLinear(c.x()), srgbToLinear(c.y()), srgbToLinear(c.z()));
}

GLenum glCompare(CompareFunc f) {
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

GLenum glStencilOp(StencilOp op) {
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

GLint glWrap(Wrap w) {
    return w == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

GLint glFilter(Filter f) {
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
void frustumPlanes(const QMatrix4x4& m, float planes[6][4]) {
    const QVector4D r0 = m.row(0), r1 = m.row(1), r2 = m.row(2), r3 = m.row(3);
    const QVector4D p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = QVector3D(p[i].x(), p[i].y(), p[i].z()).length();
        for (int k = 0; k < 4; ++k) {
            planes[i][k] = len > 0 ? p[i][k] / len : p[i][k];
        }
    }
}

bool sphereInFrustum(const Sphere& s, const float planes[6][4]) {
    for (int i = 0; i < 6; ++i) {
        const float d = planes[i][0] * s.center.x() + planes[i][1] * s.center.y() +
                        planes[i][2] * s.center.z() + planes[i][3];
        if (d < -s.radius) {
            return false;
        }
    }
    return true;
}

}  // namespace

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
};

struct Renderer::GroupRange {
    Material* material;
    std::size_t start, count;
    std::size_t look;  // index of the first range that draws alike
};

struct Renderer::LightSet {
    QVector3D ambient;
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

Renderer::Renderer() : _canvas(std::make_unique<RenderTarget>(QSize(1, 1), 4)) {}

Renderer::~Renderer() {
    if (_gl && contextCurrent()) {
        releaseGlObjects();
    } else {
        forgetGlObjects();
    }
}

bool Renderer::initialize() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        return false;
    }
    auto* functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
    if (!functions) {
        return false;
    }
    _context = context;
    _gl = functions;
    _programs.setFunctions(functions);
    gl(GlCall::Other)->glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);
    _maxAnisotropy = 1;
    if (context->hasExtension("GL_EXT_texture_filter_anisotropic") ||
        context->hasExtension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat max = 1;
        gl(GlCall::Other)->glGetFloatv(MAX_TEXTURE_MAX_ANISOTROPY, &max);
        _maxAnisotropy = std::max(1, int(max));
    }
    return true;
}

bool Renderer::contextCurrent() const {
    return _context && QOpenGLContext::currentContext() == _context;
}

void Renderer::runDeferred() {
    if (_deferred.empty() || !contextCurrent()) {
        return;
    }
    auto work = std::move(_deferred);
    _deferred.clear();
    for (auto& w : work) {
        w();
    }
}

void Renderer::watch(GpuResource& resource) {
    resource.addDisposeListener(this, [this](std::uint64_t id) { onDisposed(id); });
}

void Renderer::onDisposed(std::uint64_t id) {
    // Take the entry out now (its owner is going); free the GL names now or,
    // without our context, at the next render.
    auto later = [this](std::function<void()> f) {
        if (_gl && contextCurrent()) {
            f();
        } else if (_gl) {
            _deferred.push_back(std::move(f));
        }
    };
    if (auto it = _geometries.find(id); it != _geometries.end()) {
        GeometryGl g = it->second;
        _geometries.erase(it);
        later([this, g]() mutable { deleteGeometry(g); });
    }
    if (auto it = _textures.find(id); it != _textures.end()) {
        TextureGl t = it->second;
        _textures.erase(it);
        later([this, t]() mutable { deleteTexture(t); });
    }
    if (auto it = _environments.find(id); it != _environments.end()) {
        TextureGl t{it->second.owner, it->second.version, it->second.texture};
        _environments.erase(it);
        later([this, t]() mutable { deleteTexture(t); });
    }
    if (auto it = _materials.find(id); it != _materials.end()) {
        const std::vector<std::string> keys = it->second.keys;
        _materials.erase(it);
        later([this, keys] {
            for (const std::string& key : keys) {
                _programs.release(key);
            }
        });
    }
    if (auto it = _targets.find(id); it != _targets.end()) {
        TargetGl t = it->second;
        _targets.erase(it);
        later([this, t]() mutable { deleteTarget(t); });
    }
}

void Renderer::releaseGlObjects() {
    if (!_gl) {
        return;
    }
    runDeferred();
    for (auto& [id, g] : _geometries) {
        g.owner->removeDisposeListener(this);
        deleteGeometry(g);
    }
    for (auto& [id, t] : _textures) {
        t.owner->removeDisposeListener(this);
        deleteTexture(t);
    }
    for (auto& [id, e] : _environments) {
        e.owner->removeDisposeListener(this);
        TextureGl t{e.owner, e.version, e.texture};
        deleteTexture(t);
    }
    for (auto& [id, t] : _targets) {
        t.owner->removeDisposeListener(this);
        deleteTarget(t);
    }
    for (auto& [id, m] : _materials) {
        m.owner->removeDisposeListener(this);
    }
    _geometries.clear();
    _textures.clear();
    _environments.clear();
    _targets.clear();
    _materials.clear();
    _programs.deleteAll();
    deleteShadowMap();
    if (_fatQuadVertices) {
        gl(GlCall::Other)->glDeleteBuffers(1, &_fatQuadVertices);
        gl(GlCall::Other)->glDeleteBuffers(1, &_fatQuadIndices);
        _fatQuadVertices = _fatQuadIndices = 0;
        _counts.ownBuffers -= 2;
    }
}

void Renderer::forgetGlObjects() {
    for (auto& [id, g] : _geometries) {
        g.owner->removeDisposeListener(this);
    }
    for (auto& [id, t] : _textures) {
        t.owner->removeDisposeListener(this);
    }
    for (auto& [id, e] : _environments) {
        e.owner->removeDisposeListener(this);
    }
    for (auto& [id, t] : _targets) {
        t.owner->removeDisposeListener(this);
    }
    for (auto& [id, m] : _materials) {
        m.owner->removeDisposeListener(this);
    }
    _geometries.clear();
    _textures.clear();
    _environments.clear();
    _targets.clear();
    _materials.clear();
    _programs.forgetAll();
    _deferred.clear();
    _shadowFbo = _shadowTexture = 0;
    _shadowSize = 0;
    _shadowKeep.valid = false;
    _fatQuadVertices = _fatQuadIndices = 0;
    _counts = {};
    _gl = nullptr;
    _context = nullptr;
}

GlStats Renderer::stats() const {
    GlStats s = _counts;
    s.programs = _programs.count();
    s.ownPrograms = _programs.ownCount();
    return s;
}

// ---- resources ----

Renderer::GeometryGl& Renderer::ensureGeometry(Geometry& geometry, bool fatLines) {
    GeometryGl& e = _geometries[geometry.id()];
    if (!e.owner) {
        e.owner = &geometry;
        watch(geometry);
    }
    if (fatLines) {
        if (e.fatVersion != geometry.version()) {
            uploadFatLines(e, geometry);
        }
        return e;
    }
    if (e.version == geometry.version()) {
        return e;
    }
    const MeshData& d = geometry.data();
    const std::size_t n = d.vertexCount();
    if (!e.vao) {
        gl(GlCall::Other)->glGenVertexArrays(1, &e.vao);
        ++_counts.vertexArrays;
    }
    gl(GlCall::Buffer)->glBindVertexArray(e.vao);
    auto upload = [&](Attribute a, const std::vector<float>& values, int components) {
        const bool present = n > 0 && values.size() == n * std::size_t(components);
        if (!present) {
            gl(GlCall::Buffer)->glDisableVertexAttribArray(a);
            if (e.buffers[a]) {
                gl(GlCall::Other)->glDeleteBuffers(1, &e.buffers[a]);
                e.buffers[a] = 0;
                --_counts.buffers;
            }
            return;
        }
        if (!e.buffers[a]) {
            gl(GlCall::Other)->glGenBuffers(1, &e.buffers[a]);
            ++_counts.buffers;
        }
        gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, e.buffers[a]);
        gl(GlCall::Upload)->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(float)), values.data(),
                          GL_DYNAMIC_DRAW);
        gl(GlCall::Buffer)->glEnableVertexAttribArray(a);
        gl(GlCall::Buffer)->glVertexAttribPointer(a, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    upload(POSITION, d.positions, 3);
    upload(NORMAL, d.normals, 3);
    upload(UV, d.uvs, 2);
    upload(COLOR, geometry.colors(), 3);
    if (!d.indices.empty()) {
        if (!e.index) {
            gl(GlCall::Other)->glGenBuffers(1, &e.index);
            ++_counts.buffers;
        }
        gl(GlCall::Buffer)->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.index);
        gl(GlCall::Upload)->glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                          GLsizeiptr(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(),
                          GL_DYNAMIC_DRAW);
    } else if (e.index) {
        gl(GlCall::Buffer)->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl(GlCall::Other)->glDeleteBuffers(1, &e.index);
        e.index = 0;
        --_counts.buffers;
    }
    gl(GlCall::Buffer)->glBindVertexArray(0);
    e.version = geometry.version();
    return e;
}

void Renderer::ensureFatQuad() {
    if (_fatQuadVertices) {
        return;
    }
    gl(GlCall::Other)->glGenBuffers(1, &_fatQuadVertices);
    gl(GlCall::Other)->glGenBuffers(1, &_fatQuadIndices);
    _counts.ownBuffers += 2;
    gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, _fatQuadVertices);
    gl(GlCall::Upload)->glBufferData(GL_ARRAY_BUFFER, sizeof FAT_QUAD, FAT_QUAD, GL_STATIC_DRAW);
    // Filled through the array target: core profile binds element buffers only to a VAO.
    gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, _fatQuadIndices);
    gl(GlCall::Upload)->glBufferData(GL_ARRAY_BUFFER, sizeof FAT_QUAD_INDICES, FAT_QUAD_INDICES, GL_STATIC_DRAW);
}

void Renderer::uploadFatLines(GeometryGl& e, const Geometry& geometry) {
    ensureFatQuad();
    // Segments as (start, end) pairs, resolved through the index when there is one.
    const MeshData& d = geometry.data();
    const std::size_t n = d.vertexCount();
    const bool hasColors = geometry.colors().size() == n * 3;
    std::vector<float> ends, colors, distances;
    const std::size_t elements = d.elementCount() / 2 * 2;
    ends.reserve(elements * 3);
    float travelled = 0;
    for (std::size_t k = 0; k < elements; k += 2) {
        std::uint32_t idx[2] = {d.indices.empty() ? std::uint32_t(k) : d.indices[k],
                                d.indices.empty() ? std::uint32_t(k + 1) : d.indices[k + 1]};
        QVector3D p[2];
        for (int j = 0; j < 2; ++j) {
            const std::uint32_t i = idx[j] < n ? idx[j] : 0;
            p[j] = QVector3D(d.positions[i * 3], d.positions[i * 3 + 1], d.positions[i * 3 + 2]);
            ends.insert(ends.end(), {p[j].x(), p[j].y(), p[j].z()});
            if (hasColors) {
                const auto& c = geometry.colors();
                colors.insert(colors.end(), {c[i * 3], c[i * 3 + 1], c[i * 3 + 2]});
            }
        }
        // Dashes run on along the whole set of segments.
        distances.push_back(travelled);
        travelled += (p[1] - p[0]).length();
        distances.push_back(travelled);
    }
    if (!e.fatVao) {
        gl(GlCall::Other)->glGenVertexArrays(1, &e.fatVao);
        gl(GlCall::Other)->glGenBuffers(3, e.fatBuffers);
        ++_counts.vertexArrays;
        _counts.buffers += 3;
    }
    gl(GlCall::Buffer)->glBindVertexArray(e.fatVao);
    gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, _fatQuadVertices);
    gl(GlCall::Buffer)->glEnableVertexAttribArray(POSITION);
    gl(GlCall::Buffer)->glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl(GlCall::Buffer)->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _fatQuadIndices);
    auto fill = [&](GLuint buffer, const std::vector<float>& values) {
        gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl(GlCall::Upload)->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(float)),
                          values.empty() ? nullptr : values.data(), GL_DYNAMIC_DRAW);
    };
    fill(e.fatBuffers[0], ends);
    fill(e.fatBuffers[1], colors);
    fill(e.fatBuffers[2], distances);
    for (GLuint a :
         {SEGMENT_START, SEGMENT_END, COLOR_START, COLOR_END, DISTANCE_START, DISTANCE_END}) {
        gl(GlCall::Buffer)->glVertexAttribDivisor(a, 1);
    }
    gl(GlCall::Buffer)->glEnableVertexAttribArray(SEGMENT_START);
    gl(GlCall::Buffer)->glEnableVertexAttribArray(SEGMENT_END);
    gl(GlCall::Buffer)->glEnableVertexAttribArray(DISTANCE_START);
    gl(GlCall::Buffer)->glEnableVertexAttribArray(DISTANCE_END);
    if (hasColors) {
        gl(GlCall::Buffer)->glEnableVertexAttribArray(COLOR_START);
        gl(GlCall::Buffer)->glEnableVertexAttribArray(COLOR_END);
    } else {
        gl(GlCall::Buffer)->glDisableVertexAttribArray(COLOR_START);
        gl(GlCall::Buffer)->glDisableVertexAttribArray(COLOR_END);
    }
    gl(GlCall::Buffer)->glBindVertexArray(0);
    e.fatVersion = geometry.version();
}

void Renderer::deleteGeometry(GeometryGl& g) {
    for (GLuint& b : g.buffers) {
        if (b) {
            gl(GlCall::Other)->glDeleteBuffers(1, &b);
            --_counts.buffers;
        }
    }
    if (g.index) {
        gl(GlCall::Other)->glDeleteBuffers(1, &g.index);
        --_counts.buffers;
    }
    if (g.vao) {
        gl(GlCall::Other)->glDeleteVertexArrays(1, &g.vao);
        --_counts.vertexArrays;
    }
    if (g.fatVao) {
        gl(GlCall::Other)->glDeleteVertexArrays(1, &g.fatVao);
        gl(GlCall::Other)->glDeleteBuffers(3, g.fatBuffers);
        --_counts.vertexArrays;
        _counts.buffers -= 3;
    }
    g = GeometryGl{};
}

unsigned Renderer::ensureTexture(Texture& texture) {
    TextureGl& e = _textures[texture.id()];
    if (!e.owner) {
        e.owner = &texture;
        watch(texture);
    }
    if (e.version == texture.version()) {
        return e.texture;
    }
    if (!e.texture) {
        gl(GlCall::Other)->glGenTextures(1, &e.texture);
        ++_counts.textures;
    }
    gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0);
    gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_2D, e.texture);
    // Until its image arrives a texture is one white pixel, so it draws its colour alone.
    QImage image = texture.image().isNull()
                       ? QImage(1, 1, QImage::Format_RGBA8888)
                       : texture.image().convertToFormat(QImage::Format_RGBA8888);
    if (texture.image().isNull()) {
        image.fill(Qt::white);
    }
    // Texture coordinate v = 0 is the bottom row of the image.
    image = image.mirrored(false, true);
    const GLint internal = texture.colorSpace == ColorSpace::Srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    gl(GlCall::Texture)->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl(GlCall::Upload)->glTexImage2D(GL_TEXTURE_2D, 0, internal, image.width(), image.height(), 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, image.constBits());
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(texture.wrapS));
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(texture.wrapT));
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(texture.minFilter));
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                         texture.magFilter == Filter::Nearest ? GL_NEAREST : GL_LINEAR);
    if (texture.minFilter == Filter::LinearMipmapLinear) {
        gl(GlCall::Texture)->glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (_maxAnisotropy > 1) {
        gl(GlCall::Texture)->glTexParameterf(GL_TEXTURE_2D, TEXTURE_MAX_ANISOTROPY,
                             float(std::clamp(texture.anisotropy, 1, _maxAnisotropy)));
    }
    e.version = texture.version();
    return e.texture;
}

void Renderer::deleteTexture(TextureGl& t) {
    if (t.texture) {
        gl(GlCall::Other)->glDeleteTextures(1, &t.texture);
        --_counts.textures;
    }
    t = TextureGl{};
}

unsigned Renderer::ensureEnvironment(Environment& environment) {
    EnvironmentGl& e = _environments[environment.id()];
    if (!e.owner) {
        e.owner = &environment;
        watch(environment);
    }
    if (e.version == environment.version() && e.texture) {
        return e.texture;
    }
    if (!e.texture) {
        gl(GlCall::Other)->glGenTextures(1, &e.texture);
        ++_counts.textures;
    }
    gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + ShaderPrograms::ENV_MAP);
    gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_CUBE_MAP, e.texture);
    gl(GlCall::Texture)->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const auto& levels = environment.levels();
    for (std::size_t level = 0; level < levels.size(); ++level) {
        for (int face = 0; face < 6; ++face) {
            gl(GlCall::Upload)->glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), GLint(level),
                              GL_RGB16F, levels[level].size, levels[level].size, 0, GL_RGB,
                              GL_FLOAT, levels[level].faces[face].data());
        }
    }
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL,
                         std::max(0, int(levels.size()) - 1));
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    }
    gl(GlCall::State)->glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    e.version = environment.version();
    return e.texture;
}

Program* Renderer::ensureProgram(Material& material, const ProgramFeatures& features) {
    MaterialGl& e = _materials[material.id()];
    if (!e.owner) {
        e.owner = &material;
        watch(material);
    }
    if (e.lastProgram && e.lastFeatures == features) {
        return e.lastProgram;
    }
    const std::string key = features.key();
    Program* program = nullptr;
    if (std::find(e.keys.begin(), e.keys.end(), key) == e.keys.end()) {
        e.keys.push_back(key);
        _state.program = ~0u;  // building one binds it
        program = _programs.acquire(key, features);
    } else {
        program = _programs.find(key);
    }
    e.lastFeatures = features;
    e.lastProgram = program;
    return program;
}

Renderer::TargetGl& Renderer::ensureTarget(RenderTarget& target) {
    TargetGl& e = _targets[target.id()];
    if (!e.owner) {
        e.owner = &target;
        watch(target);
    }
    if (e.version == target.version() && e.drawFbo) {
        return e;
    }
    deleteTarget(e);
    e.owner = &target;
    const QSize size = target.size().expandedTo(QSize(1, 1));
    const int samples = std::min(target.samples(), _maxSamples);
    auto renderbuffer = [&](GLenum format, int sampleCount) {
        GLuint rb = 0;
        gl(GlCall::Other)->glGenRenderbuffers(1, &rb);
        ++_counts.renderbuffers;
        gl(GlCall::Buffer)->glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (sampleCount > 1) {
            gl(GlCall::Upload)->glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, format,
                                                  size.width(), size.height());
        } else {
            gl(GlCall::Upload)->glRenderbufferStorage(GL_RENDERBUFFER, format, size.width(), size.height());
        }
        return rb;
    };
    auto framebuffer = [&]() {
        GLuint fb = 0;
        gl(GlCall::Other)->glGenFramebuffers(1, &fb);
        ++_counts.framebuffers;
        gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, fb);
        return fb;
    };
    e.resolveFbo = framebuffer();
    e.resolveColor = renderbuffer(GL_RGBA8, 1);
    gl(GlCall::Other)->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   e.resolveColor);
    if (samples > 1) {
        e.drawFbo = framebuffer();
        e.drawColor = renderbuffer(GL_RGBA8, samples);
        gl(GlCall::Other)->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       e.drawColor);
    } else {
        e.drawFbo = e.resolveFbo;
    }
    e.depthStencil = renderbuffer(GL_DEPTH24_STENCIL8, samples);
    gl(GlCall::Other)->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   e.depthStencil);
    e.size = size;
    e.version = target.version();
    return e;
}

void Renderer::deleteTarget(TargetGl& t) {
    for (GLuint* rb : {&t.drawColor, &t.depthStencil, &t.resolveColor}) {
        if (*rb) {
            gl(GlCall::Other)->glDeleteRenderbuffers(1, rb);
            --_counts.renderbuffers;
        }
    }
    if (t.drawFbo && t.drawFbo != t.resolveFbo) {
        gl(GlCall::Other)->glDeleteFramebuffers(1, &t.drawFbo);
        --_counts.framebuffers;
    }
    if (t.resolveFbo) {
        gl(GlCall::Other)->glDeleteFramebuffers(1, &t.resolveFbo);
        --_counts.framebuffers;
    }
    t = TargetGl{};
}

void Renderer::deleteShadowMap() {
    if (_shadowFbo) {
        gl(GlCall::Other)->glDeleteFramebuffers(1, &_shadowFbo);
        gl(GlCall::Other)->glDeleteTextures(1, &_shadowTexture);
        --_counts.framebuffers;
        --_counts.ownTextures;
    }
    _shadowFbo = _shadowTexture = 0;
    _shadowSize = 0;
    _shadowKeep.valid = false;
}
// ---- canvas, targets, viewport ----

void Renderer::setSize(QSize size) {
    _size = size.expandedTo(QSize(1, 1));
    _canvas->setSize(drawingBufferSize());
}

void Renderer::setPixelRatio(float ratio) {
    _pixelRatio = ratio > 0 ? ratio : 1;
    _canvas->setSize(drawingBufferSize());
}

QSize Renderer::drawingBufferSize() const {
    return QSize(std::max(1, int(std::floor(_size.width() * _pixelRatio))),
                 std::max(1, int(std::floor(_size.height() * _pixelRatio))));
}

void Renderer::setSamples(int samples) {
    auto canvas = std::make_unique<RenderTarget>(drawingBufferSize(), samples);
    _canvas->dispose();
    _canvas = std::move(canvas);
}

QOpenGLFunctions* Renderer::functions(GlCall kind) {
    ++_frameCounters.glCalls[int(kind)];
    return _context->functions();
}

int Renderer::samples() const {
    return _canvas->samples();
}

void Renderer::setClearColor(const QVector3D& srgb, float alpha) {
    _clearColor = srgb;
    _clearAlpha = alpha;
}

void Renderer::setRenderTarget(RenderTarget* target) {
    _target = target;
}

RenderTarget& Renderer::currentTarget() {
    return _target ? *_target : *_canvas;
}

float Renderer::currentRatio() const {
    return _target ? 1.0f : _pixelRatio;
}

void Renderer::setViewport(const QRect& rect) {
    _viewport = rect;
}

void Renderer::setScissor(const QRect& rect) {
    _scissor = rect;
}

void Renderer::setScissorTest(bool enabled) {
    _scissorTest = enabled;
}

QRect Renderer::toTargetPixels(const QRect& rect) const {
    const float r = currentRatio();
    return QRect(int(std::floor(rect.x() * r)), int(std::floor(rect.y() * r)),
                 int(std::floor(rect.width() * r)), int(std::floor(rect.height() * r)));
}

void Renderer::bindCurrentTarget() {
    TargetGl& t = ensureTarget(currentTarget());
    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo);
    const QRect full(QPoint(0, 0), t.size);
    const QRect vp = _viewport.isEmpty() ? full : toTargetPixels(_viewport);
    gl(GlCall::State)->glViewport(vp.x(), vp.y(), vp.width(), vp.height());
    if (_scissorTest) {
        const QRect sc = _scissor.isEmpty() ? full : toTargetPixels(_scissor);
        gl(GlCall::State)->glEnable(GL_SCISSOR_TEST);
        gl(GlCall::State)->glScissor(sc.x(), sc.y(), sc.width(), sc.height());
    } else {
        gl(GlCall::State)->glDisable(GL_SCISSOR_TEST);
    }
}

void Renderer::clear(bool color, bool depth, bool stencil) {
    if (!_gl) {
        return;
    }
    runDeferred();
    bindCurrentTarget();
    GLbitfield bits = 0;
    if (color) {
        gl(GlCall::State)->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl(GlCall::State)->glClearColor(_clearColor.x(), _clearColor.y(), _clearColor.z(), _clearAlpha);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        gl(GlCall::State)->glDepthMask(GL_TRUE);
        gl(GlCall::State)->glClearDepth(1.0);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        gl(GlCall::State)->glStencilMask(0xFF);
        gl(GlCall::State)->glClearStencil(0);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits) {
        gl(GlCall::State)->glClear(bits);
    }
}

void Renderer::resolve(TargetGl& t) {
    if (t.drawFbo == t.resolveFbo) {
        return;
    }
    gl(GlCall::State)->glDisable(GL_SCISSOR_TEST);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.drawFbo);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
    gl(GlCall::Other)->glBlitFramebuffer(0, 0, t.size.width(), t.size.height(), 0, 0, t.size.width(),
                           t.size.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

QImage Renderer::readPixels() {
    if (!_gl) {
        return {};
    }
    runDeferred();
    TargetGl& t = ensureTarget(currentTarget());
    resolve(t);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolveFbo);
    QImage image(t.size, QImage::Format_RGBA8888);
    gl(GlCall::Texture)->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl(GlCall::Other)->glReadPixels(0, 0, t.size.width(), t.size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      image.bits());
    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo);
    return image.mirrored(false, true);
}

void Renderer::present(unsigned framebuffer, QSize size) {
    if (!_gl) {
        return;
    }
    TargetGl& t = ensureTarget(*_canvas);
    resolve(t);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolveFbo);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl(GlCall::Other)->glBlitFramebuffer(0, 0, t.size.width(), t.size.height(), 0, 0, size.width(), size.height(),
                           GL_COLOR_BUFFER_BIT, size == t.size ? GL_NEAREST : GL_LINEAR);
    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// ---- drawing ----

QSizeF Renderer::viewportSize() const {
    // In logical pixels on the canvas and target pixels offscreen: the units of line widths.
    if (!_viewport.isEmpty()) {
        return QSizeF(_viewport.size());
    }
    return _target ? QSizeF(_target->size()) : QSizeF(_size);
}

void Renderer::collect(Node& node, const Camera& camera, const float planes[6][4],
                       std::vector<Item>& items, LightSet& lights) {
    if (!node.visible) {
        return;
    }
    if (node.kind() == NodeKind::Light) {
        auto& light = static_cast<Light&>(node);
        const QVector3D c = srgbToLinear(light.color) * light.intensity;
        if (light.lightKind() == LightKind::Ambient) {
            lights.ambient += c;
        } else if (lights.count < ShaderPrograms::MAX_DIRECTIONAL_LIGHTS) {
            if (light.target && !light.target->parent()) {
                light.target->updateWorldMatrix();
            }
            const QVector3D towardsLight = -light.direction();
            for (int k = 0; k < 3; ++k) {
                lights.directions[lights.count * 3 + k] = towardsLight[k];
                lights.colors[lights.count * 3 + k] = c[k];
            }
            if (light.castShadow && !lights.shadowLight) {
                lights.shadowLight = &light;
                lights.shadowIndex = lights.count;
            }
            ++lights.count;
        }
    } else if (node.isDrawable() && node.layers.test(camera.layers)) {
        auto& d = static_cast<Drawable&>(node);
        const Sphere sphere = worldBoundingSphere(d);
        const bool inView = !d.frustumCulled || sphere.isEmpty() || sphereInFrustum(sphere, planes);
        if (d.geometry && !d.materials.empty() && inView) {
            const QVector3D center = sphere.isEmpty() ? d.worldPosition() : sphere.center;
            const float z = camera.project(center).z();
            const auto& data = d.geometry->data();
            const std::size_t total = data.elementCount();
            const std::size_t drawBegin = std::size_t(d.geometry->drawStart());
            const std::size_t drawEnd =
                d.geometry->drawCount() < 0
                    ? total
                    : std::min(total, drawBegin + std::size_t(d.geometry->drawCount()));
            auto add = [&](Material* m, std::size_t start, std::size_t count) {
                const std::size_t b = std::max(start, drawBegin);
                const std::size_t e = std::min(start + count, drawEnd);
                if (m && m->visible && e > b) {
                    items.push_back(Item{&d, m, b, e - b, z, items.size()});
                }
            };
            if (d.hasMaterialArray() && d.kind() == NodeKind::Mesh) {
                addGroups(d, z, drawBegin, drawEnd, items);
            } else {
                add(d.materials.front().get(), 0, total);
            }
        }
    }
    for (const auto& c : node.children()) {
        collect(*c, camera, planes, items, lights);
    }
}

void Renderer::addGroups(Drawable& d, float z, std::size_t drawBegin, std::size_t drawEnd,
                         std::vector<Item>& items) {
    // Opaque faces that draw alike (a board's six faces of one colour) become one
    // item: one draw call for contiguous faces, one multi-draw otherwise.
    // Transparent faces keep their own items and their order.
    std::vector<GroupRange>& ranges = _groupScratch;
    ranges.clear();
    for (const MaterialGroup& g : d.geometry->effectiveGroups()) {
        Material* m = d.materialFor(g.materialIndex);
        const std::size_t b = std::max(std::size_t(g.start), drawBegin);
        const std::size_t e = std::min(std::size_t(g.start) + std::size_t(g.count), drawEnd);
        if (!m || !m->visible || e <= b) {
            continue;
        }
        std::size_t look = ranges.size();
        if (!m->transparent && m->depthTest) {
            for (std::size_t i = 0; i < ranges.size(); ++i) {
                if (ranges[i].look == i && !ranges[i].material->transparent &&
                    ranges[i].material->depthTest && drawsAlike(*ranges[i].material, *m)) {
                    look = i;
                    break;
                }
            }
        }
        ranges.push_back({m, b, e - b, look});
    }
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].look != i) {
            continue;
        }
        Item item{&d, ranges[i].material, ranges[i].start, ranges[i].count, z, items.size()};
        const std::size_t first = _ranges.size();
        for (std::size_t j = i; j < ranges.size(); ++j) {
            if (ranges[j].look != i) {
                continue;
            }
            if (!_ranges.empty() && _ranges.size() > first &&
                _ranges.back().first + _ranges.back().second == ranges[j].start) {
                _ranges.back().second += ranges[j].count;
            } else {
                _ranges.emplace_back(ranges[j].start, ranges[j].count);
            }
        }
        if (_ranges.size() - first == 1) {
            item.start = _ranges.back().first;
            item.count = _ranges.back().second;
            _ranges.pop_back();
        } else {
            item.firstRange = first;
            item.rangeCount = _ranges.size() - first;
            item.count = 0;
            for (std::size_t k = first; k < _ranges.size(); ++k) {
                item.count += _ranges[k].second;
            }
        }
        items.push_back(item);
    }
}

bool Renderer::renderShadowMap(Scene& scene, Light& light, FrameState& frame) {
    const int size = std::max(1, light.shadow.mapSize);
    if (_shadowSize != size) {
        deleteShadowMap();
        gl(GlCall::Other)->glGenTextures(1, &_shadowTexture);
        ++_counts.ownTextures;
        gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + ShaderPrograms::SHADOW_MAP);
        gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_2D, _shadowTexture);
        gl(GlCall::Upload)->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                          GL_FLOAT, nullptr);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Hardware depth comparison, filtered between texels.
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl(GlCall::Other)->glGenFramebuffers(1, &_shadowFbo);
        ++_counts.framebuffers;
        gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
        gl(GlCall::Other)->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                                    _shadowTexture, 0);
        gl(GlCall::Other)->glDrawBuffer(GL_NONE);
        gl(GlCall::Other)->glReadBuffer(GL_NONE);
        _shadowSize = size;
    }
    light.updateShadowCamera();
    const Camera& shadowCamera = light.shadow.camera;
    const QMatrix4x4 lightViewProjection =
        shadowCamera.projectionMatrix() * shadowCamera.viewMatrix();

    // Clip space to shadow-map coordinates 0..1.
    QMatrix4x4 toTexture;
    toTexture.translate(0.5f, 0.5f, 0.5f);
    toTexture.scale(0.5f);
    frame.shadowMatrix = toTexture * lightViewProjection;
    frame.shadowBias = light.shadow.bias;
    frame.shadowNormalBias = light.shadow.normalBias;
    frame.shadowTexel = light.shadow.radius / float(size);
    // Turning the view moves no shadow: the map stays while the casters and the light do.
    if (!shadowMapAutoUpdate && _shadowKeep.valid && _shadowKeep.scene == &scene &&
        _shadowKeep.viewProjection == lightViewProjection) {
        return true;
    }
    _shadowKeep = {true, &scene, lightViewProjection};

    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    gl(GlCall::State)->glViewport(0, 0, size, size);
    gl(GlCall::State)->glDisable(GL_SCISSOR_TEST);
    gl(GlCall::State)->glDisable(GL_BLEND);
    gl(GlCall::State)->glDisable(GL_STENCIL_TEST);
    gl(GlCall::State)->glDisable(GL_POLYGON_OFFSET_FILL);
    gl(GlCall::State)->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl(GlCall::State)->glEnable(GL_DEPTH_TEST);
    gl(GlCall::State)->glDepthFunc(GL_LEQUAL);
    gl(GlCall::State)->glDepthMask(GL_TRUE);
    gl(GlCall::State)->glClearDepth(1.0);
    gl(GlCall::State)->glClear(GL_DEPTH_BUFFER_BIT);
    Program* depth = _programs.depthProgram();
    gl(GlCall::Program)->glUseProgram(depth->id);
    gl(GlCall::Uniform)->glUniformMatrix4fv(depth->uniforms.projection, 1, GL_FALSE,
                            lightViewProjection.constData());

    float planes[6][4];
    frustumPlanes(lightViewProjection, planes);
    Layers shadowLayers;  // the default layer casts
    std::function<void(Node&)> visit = [&](Node& n) {
        if (!n.visible) {
            return;
        }
        if (n.kind() == NodeKind::Mesh && n.castShadow && n.layers.test(shadowLayers)) {
            auto& d = static_cast<Drawable&>(n);
            const Sphere sphere = worldBoundingSphere(d);
            if (d.geometry && !d.materials.empty() &&
                (!d.frustumCulled || sphere.isEmpty() || sphereInFrustum(sphere, planes))) {
                GeometryGl& g = ensureGeometry(*d.geometry, false);
                gl(GlCall::Uniform)->glUniformMatrix4fv(depth->uniforms.model, 1, GL_FALSE,
                                        d.worldMatrix().constData());
                gl(GlCall::Buffer)->glBindVertexArray(g.vao);
                auto draw = [&](const Material* m, std::size_t start, std::size_t count) {
                    if (!m || !m->visible || count == 0) {
                        return;
                    }
                    // Back faces of closed parts cast, which keeps lit faces free of acne.
                    if (m->side == Side::Double) {
                        gl(GlCall::State)->glDisable(GL_CULL_FACE);
                    } else {
                        gl(GlCall::State)->glEnable(GL_CULL_FACE);
                        gl(GlCall::State)->glCullFace(m->side == Side::Front ? GL_FRONT : GL_BACK);
                    }
                    if (g.index) {
                        gl(GlCall::Draw)->glDrawElements(
                            GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(start * sizeof(std::uint32_t)));
                    } else {
                        gl(GlCall::Draw)->glDrawArrays(GL_TRIANGLES, GLint(start), GLsizei(count));
                    }
                    countDraw();
                };
                // One call for the whole part when its faces all cast alike.
                const auto groups = d.geometry->effectiveGroups();
                const Material* first = d.materials.front().get();
                const bool alike =
                    std::all_of(groups.begin(), groups.end(), [&](const MaterialGroup& g) {
                        const Material* m = d.materialFor(g.materialIndex);
                        return m && first && m->visible && m->side == first->side;
                    });
                if (d.hasMaterialArray() && !alike) {
                    for (const MaterialGroup& group : groups) {
                        draw(d.materialFor(group.materialIndex), group.start, group.count);
                    }
                } else {
                    draw(d.materials.front().get(), 0, d.geometry->data().elementCount());
                }
            }
        }
        for (const auto& c : n.children()) {
            visit(*c);
        }
    };
    visit(scene);
    gl(GlCall::State)->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return true;
}

void Renderer::render(Scene& scene, Camera& camera) {
    if (!_gl) {
        return;
    }
    runDeferred();
    if (autoResetInfo) {
        resetInfo();
    }
    ++_frame;
    ++_frameCounters.renders;
    scene.updateWorldMatrix();
    if (!camera.parent()) {
        camera.updateWorldMatrix();
    }
    const QMatrix4x4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    float planes[6][4];
    frustumPlanes(viewProjection, planes);

    FrameState frame;
    frame.camera = &camera;
    std::vector<Item> items;
    _ranges.clear();
    collect(scene, camera, planes, items, frame.lights);
    if (shadowsEnabled && frame.lights.shadowLight) {
        _pass = RenderPass::Shadow;
        frame.shadow = renderShadowMap(scene, *frame.lights.shadowLight, frame);
    }
    if (scene.environment) {
        frame.environment = scene.environment.get();
        frame.environmentTexture = ensureEnvironment(*scene.environment);
        frame.environmentIntensity = scene.environmentIntensity;
    }
    frame.viewport = viewportSize();

    bindCurrentTarget();
    if (autoClear) {
        const QVector3D keep = _clearColor;
        if (scene.background) {
            _clearColor = *scene.background;
        }
        clear(autoClearColor, autoClearDepth, autoClearStencil);
        _clearColor = keep;
    }

    std::vector<const Item*> opaque, transparent, overlay;
    for (const Item& item : items) {
        if (!item.material->depthTest) {
            overlay.push_back(&item);
        } else if (item.material->transparent) {
            transparent.push_back(&item);
        } else {
            opaque.push_back(&item);
        }
    }
    auto byOrder = [](const Item* a, const Item* b) {
        return a->node->renderOrder < b->node->renderOrder;
    };
    std::stable_sort(opaque.begin(), opaque.end(), [&](const Item* a, const Item* b) {
        if (a->node->renderOrder != b->node->renderOrder)
            return byOrder(a, b);
        const auto ka = a->material->id(), kb = b->material->id();
        if (ka != kb)
            return ka < kb;
        if (a->z != b->z)
            return a->z < b->z;
        return a->order < b->order;
    });
    std::stable_sort(transparent.begin(), transparent.end(), [&](const Item* a, const Item* b) {
        if (a->node->renderOrder != b->node->renderOrder)
            return byOrder(a, b);
        if (a->z != b->z)
            return a->z > b->z;
        return a->order < b->order;
    });
    std::stable_sort(overlay.begin(), overlay.end(), [&](const Item* a, const Item* b) {
        if (a->node->renderOrder != b->node->renderOrder)
            return byOrder(a, b);
        if (a->material->transparent && b->material->transparent && a->z != b->z) {
            return a->z > b->z;
        }
        return a->order < b->order;
    });
    // Others (the shadow pass, clears, Qt) set state directly: start the cache afresh.
    _state = {};
    if (frame.shadow) {
        gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + ShaderPrograms::SHADOW_MAP);
        gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    }
    if (frame.environmentTexture) {
        gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + ShaderPrograms::ENV_MAP);
        gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_CUBE_MAP, frame.environmentTexture);
    }
    const std::pair<const std::vector<const Item*>*, RenderPass> passes[] = {
        {&opaque, RenderPass::Opaque},
        {&transparent, RenderPass::Transparent},
        {&overlay, RenderPass::Overlay}};
    for (const auto& [list, pass] : passes) {
        _pass = pass;
        for (const Item* item : *list) {
            drawItem(*item, frame);
        }
    }
    _pass = RenderPass::Opaque;
    // Leave the state that clears and the next pass expect.
    _state = {};
    gl(GlCall::Buffer)->glBindVertexArray(0);
    gl(GlCall::State)->glDepthMask(GL_TRUE);
    gl(GlCall::State)->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl(GlCall::State)->glStencilMask(0xFF);
    gl(GlCall::State)->glDisable(GL_STENCIL_TEST);
    gl(GlCall::State)->glDisable(GL_BLEND);
    gl(GlCall::State)->glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::setCap(Cap cap, bool on) {
    static constexpr GLenum CAPS[] = {GL_DEPTH_TEST,          GL_BLEND,        GL_CULL_FACE,
                                      GL_POLYGON_OFFSET_FILL, GL_STENCIL_TEST, GL_PROGRAM_POINT_SIZE};
    const int bit = 1 << int(cap);
    const int known = _state.known & bit;
    if (known && bool(_state.caps & bit) == on) {
        return;
    }
    _state.known |= bit;
    _state.caps = on ? (_state.caps | bit) : (_state.caps & ~bit);
    if (on) {
        gl(GlCall::State)->glEnable(CAPS[int(cap)]);
    } else {
        gl(GlCall::State)->glDisable(CAPS[int(cap)]);
    }
}

void Renderer::applyMaterialState(const Material& m, bool triangles, bool mirrored) {
    // Through the cache: items in a row mostly share all of it.
    DrawState want;
    want.depthFunc = m.depthTest ? glCompare(m.depthFunc) : 0;
    want.depthWrite = m.depthWrite;
    want.cullFace = (triangles && m.side != Side::Double)
                        ? (m.side == Side::Front ? GL_BACK : GL_FRONT)
                        : 0;
    want.frontFace = mirrored ? GL_CW : GL_CCW;
    want.colorWrite = m.colorWrite;
    setCap(Cap::DepthTest, m.depthTest);
    if (m.depthTest && (!_state.valid || _state.draw.depthFunc != want.depthFunc)) {
        gl(GlCall::State)->glDepthFunc(want.depthFunc);
    }
    if (!_state.valid || _state.draw.depthWrite != want.depthWrite) {
        gl(GlCall::State)->glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
    }
    setCap(Cap::Blend, m.transparent);
    if (m.transparent && !(_state.valid && _state.blendSet)) {
        gl(GlCall::State)->glBlendEquation(GL_FUNC_ADD);
        gl(GlCall::State)->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                               GL_ONE_MINUS_SRC_ALPHA);
        _state.blendSet = true;
    }
    setCap(Cap::CullFace, want.cullFace != 0);
    if (want.cullFace && (!_state.valid || _state.draw.cullFace != want.cullFace)) {
        gl(GlCall::State)->glCullFace(want.cullFace);
    }
    if (!_state.valid || _state.draw.frontFace != want.frontFace) {
        gl(GlCall::State)->glFrontFace(want.frontFace);
    }
    setCap(Cap::PolygonOffset, m.polygonOffset.enabled);
    if (m.polygonOffset.enabled) {
        gl(GlCall::State)->glPolygonOffset(m.polygonOffset.factor, m.polygonOffset.units);
    }
    if (!_state.valid || _state.draw.colorWrite != want.colorWrite) {
        const GLboolean c = m.colorWrite ? GL_TRUE : GL_FALSE;
        gl(GlCall::State)->glColorMask(c, c, c, c);
    }
    setCap(Cap::Stencil, m.stencil.enabled);
    if (m.stencil.enabled) {
        gl(GlCall::State)->glStencilFunc(glCompare(m.stencil.func), m.stencil.ref, m.stencil.readMask);
        gl(GlCall::State)->glStencilOp(glStencilOp(m.stencil.fail), glStencilOp(m.stencil.depthFail),
                         glStencilOp(m.stencil.pass));
        gl(GlCall::State)->glStencilMask(m.stencil.writeMask);
    }
    // A depth test left off keeps the last function set.
    if (!m.depthTest && _state.valid) {
        want.depthFunc = _state.draw.depthFunc;
    } else if (!m.depthTest) {
        want.depthFunc = ~0u;
    }
    if (!want.cullFace) {
        want.cullFace = _state.valid ? _state.draw.cullFace : ~0u;
    }
    _state.draw = want;
    _state.valid = true;
}

void Renderer::useProgram(unsigned id) {
    if (_state.program == id) {
        return;
    }
    _state.program = id;
    gl(GlCall::Program)->glUseProgram(id);
}

void Renderer::setFrameUniforms(Program& program, const FrameState& frame) {
    // Once per program and render: camera, lights, shadow and environment.
    if (program.frame == _frame) {
        return;
    }
    program.frame = _frame;
    const ProgramUniforms& u = program.uniforms;
    const Camera& camera = *frame.camera;
    gl(GlCall::Uniform)->glUniformMatrix4fv(u.view, 1, GL_FALSE, camera.viewMatrix().constData());
    gl(GlCall::Uniform)->glUniformMatrix4fv(u.projection, 1, GL_FALSE, camera.projectionMatrix().constData());
    const QVector3D eye = camera.worldPosition();
    gl(GlCall::Uniform)->glUniform3f(u.cameraPosition, eye.x(), eye.y(), eye.z());
    const LightSet& lights = frame.lights;
    gl(GlCall::Uniform)->glUniform3f(u.ambient, lights.ambient.x(), lights.ambient.y(), lights.ambient.z());
    gl(GlCall::Uniform)->glUniform1i(u.lightCount, lights.count);
    gl(GlCall::Uniform)->glUniform3fv(u.lightDirections, ShaderPrograms::MAX_DIRECTIONAL_LIGHTS, lights.directions);
    gl(GlCall::Uniform)->glUniform3fv(u.lightColors, ShaderPrograms::MAX_DIRECTIONAL_LIGHTS, lights.colors);
    if (frame.shadow) {
        gl(GlCall::Uniform)->glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, frame.shadowMatrix.constData());
        gl(GlCall::Uniform)->glUniform1f(u.shadowBias, frame.shadowBias);
        gl(GlCall::Uniform)->glUniform1f(u.shadowNormalBias, frame.shadowNormalBias);
        gl(GlCall::Uniform)->glUniform2f(u.shadowTexel, frame.shadowTexel, frame.shadowTexel);
        gl(GlCall::Uniform)->glUniform1i(u.shadowLight, lights.shadowIndex);
    }
    if (frame.environment) {
        gl(GlCall::Uniform)->glUniform1f(u.envMaxLod,
                         float(std::max<std::size_t>(1, frame.environment->levels().size()) - 1));
        float harmonics[27];
        for (int k = 0; k < 9; ++k) {
            for (int c = 0; c < 3; ++c) {
                harmonics[k * 3 + c] = frame.environment->diffuseHarmonics()[k][c];
            }
        }
        gl(GlCall::Uniform)->glUniform3fv(u.envHarmonics, 9, harmonics);
    }
    gl(GlCall::Uniform)->glUniform2f(u.resolution, float(frame.viewport.width()), float(frame.viewport.height()));
}

void Renderer::drawRanges(const Item& item, unsigned mode, bool indexed) {
    std::vector<GLsizei>& counts = _multiCounts;
    counts.clear();
    for (std::size_t k = 0; k < item.rangeCount; ++k) {
        counts.push_back(GLsizei(_ranges[item.firstRange + k].second));
    }
    if (indexed) {
        std::vector<const void*>& offsets = _multiOffsets;
        offsets.clear();
        for (std::size_t k = 0; k < item.rangeCount; ++k) {
            offsets.push_back(reinterpret_cast<const void*>(_ranges[item.firstRange + k].first *
                                                            sizeof(std::uint32_t)));
        }
        gl(GlCall::Draw)->glMultiDrawElements(mode, counts.data(), GL_UNSIGNED_INT,
                                              offsets.data(), GLsizei(item.rangeCount));
    } else {
        std::vector<GLint>& firsts = _multiFirsts;
        firsts.clear();
        for (std::size_t k = 0; k < item.rangeCount; ++k) {
            firsts.push_back(GLint(_ranges[item.firstRange + k].first));
        }
        gl(GlCall::Draw)->glMultiDrawArrays(mode, firsts.data(), counts.data(),
                                            GLsizei(item.rangeCount));
    }
}

void Renderer::drawItem(const Item& item, const FrameState& frame) {
    Drawable& node = *item.node;
    Material& m = *item.material;
    const NodeKind kind = node.kind();
    const bool fat = kind == NodeKind::FatLines;
    GeometryGl& g = ensureGeometry(*node.geometry, fat);

    ProgramFeatures features;
    features.shading = int(m.shading);
    features.map = m.map != nullptr;
    features.vertexColors = m.vertexColors;
    features.points = kind == NodeKind::Points;
    features.fatLine = fat;
    features.dashed = fat && m.dashed;
    features.saturation = m.saturation;
    const bool lit = m.shading != Shading::Unlit;
    features.receivesShadow = lit && frame.shadow && node.receiveShadow && kind == NodeKind::Mesh;
    if (m.shading == Shading::Standard) {
        features.normalMap = m.normalMap != nullptr;
        features.roughnessMap = m.roughnessMap != nullptr;
        features.environment = frame.environmentTexture != 0;
    }
    auto bind = [&](const std::shared_ptr<Texture>& t, int unit) {
        if (t) {
            const GLuint name = ensureTexture(*t);
            gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + unit);
            gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_2D, name);
        }
    };
    bind(m.map, ShaderPrograms::MAP);
    if (features.normalMap) {
        bind(m.normalMap, ShaderPrograms::NORMAL_MAP);
    }
    if (features.roughnessMap) {
        bind(m.roughnessMap, ShaderPrograms::ROUGHNESS_MAP);
    }
    Program* program = ensureProgram(m, features);
    if (!program || !program->id) {
        return;
    }
    const QMatrix4x4& world = node.worldMatrix();
    applyMaterialState(m, kind == NodeKind::Mesh, world.determinant() < 0);
    if (fat) {
        setCap(Cap::CullFace, false);
    }

    const ProgramUniforms& u = program->uniforms;
    useProgram(program->id);
    setFrameUniforms(*program, frame);
    gl(GlCall::Uniform)->glUniformMatrix4fv(u.model, 1, GL_FALSE, world.constData());
    gl(GlCall::Uniform)->glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, world.normalMatrix().constData());
    const bool standard = m.shading == Shading::Standard;
    MaterialUniformValues values;
    values.color = srgbToLinear(m.color);
    values.opacity = m.opacity;
    if (standard) {
        values.roughness = m.roughness;
        values.metalness = m.metalness;
        values.emissive = srgbToLinear(m.emissive) * m.emissiveIntensity;
        values.envIntensity = frame.environmentIntensity * m.envMapIntensity;
    }
    // Parts of one look in a row set their values once.
    const bool newValues = program->material != values;
    if (newValues) {
        program->material = values;
        const QVector3D& color = values.color;
        gl(GlCall::Uniform)->glUniform3f(u.color, color.x(), color.y(), color.z());
        gl(GlCall::Uniform)->glUniform1f(u.opacity, m.opacity);
    }
    if (m.map) {
        gl(GlCall::Uniform)->glUniformMatrix3fv(u.mapTransform, 1, GL_FALSE, m.map->uvTransform().constData());
    }
    if (features.points) {
        gl(GlCall::Uniform)->glUniform1f(u.pointSize, m.pointSize * _pixelRatio);
        setCap(Cap::PointSize, true);
    }
    if (standard) {
        if (newValues) {
            gl(GlCall::Uniform)->glUniform1f(u.roughness, m.roughness);
            gl(GlCall::Uniform)->glUniform1f(u.metalness, m.metalness);
            const QVector3D& e = values.emissive;
            gl(GlCall::Uniform)->glUniform3f(u.emissive, e.x(), e.y(), e.z());
            gl(GlCall::Uniform)->glUniform1f(u.envIntensity, values.envIntensity);
        }
        if (features.normalMap) {
            gl(GlCall::Uniform)->glUniformMatrix3fv(u.normalMapTransform, 1, GL_FALSE,
                                    m.normalMap->uvTransform().constData());
            gl(GlCall::Uniform)->glUniform2f(u.normalScale, m.normalScale.x(), m.normalScale.y());
        }
        if (features.roughnessMap) {
            gl(GlCall::Uniform)->glUniformMatrix3fv(u.roughnessMapTransform, 1, GL_FALSE,
                                    m.roughnessMap->uvTransform().constData());
        }
    }
    // Attributes the geometry lacks read these constants.
    if (!_state.attributeConstants) {
        functions(GlCall::Buffer)->glVertexAttrib3f(NORMAL, 0, 0, 0);
        functions(GlCall::Buffer)->glVertexAttrib2f(UV, 0, 0);
        functions(GlCall::Buffer)->glVertexAttrib3f(COLOR, 1, 1, 1);
        _state.attributeConstants = true;
    }

    if (fat) {
        gl(GlCall::Uniform)->glUniform1f(u.lineWidth, m.lineWidth);
        gl(GlCall::Uniform)->glUniform1f(u.dashSize, m.dashSize);
        gl(GlCall::Uniform)->glUniform1f(u.gapSize, m.gapSize);
        gl(GlCall::Uniform)->glUniform1f(u.dashScale, m.dashScale);
        functions(GlCall::Buffer)->glVertexAttrib3f(COLOR_START, 1, 1, 1);
        functions(GlCall::Buffer)->glVertexAttrib3f(COLOR_END, 1, 1, 1);
        const std::size_t first = item.start / 2;
        const std::size_t segments = item.count / 2;
        if (segments == 0) {
            return;
        }
        // The draw range picks segments by moving the per-segment attributes.
        gl(GlCall::Buffer)->glBindVertexArray(g.fatVao);
        auto pointer = [&](GLuint a, GLuint buffer, int components, std::size_t stride,
                           std::size_t offset) {
            gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl(GlCall::Buffer)->glVertexAttribPointer(a, components, GL_FLOAT, GL_FALSE, GLsizei(stride),
                                       reinterpret_cast<const void*>(offset));
        };
        const std::size_t pairBytes = 6 * sizeof(float);
        pointer(SEGMENT_START, g.fatBuffers[0], 3, pairBytes, first * pairBytes);
        pointer(SEGMENT_END, g.fatBuffers[0], 3, pairBytes, first * pairBytes + 3 * sizeof(float));
        pointer(COLOR_START, g.fatBuffers[1], 3, pairBytes, first * pairBytes);
        pointer(COLOR_END, g.fatBuffers[1], 3, pairBytes, first * pairBytes + 3 * sizeof(float));
        pointer(DISTANCE_START, g.fatBuffers[2], 1, 2 * sizeof(float), first * 2 * sizeof(float));
        pointer(DISTANCE_END, g.fatBuffers[2], 1, 2 * sizeof(float),
                (first * 2 + 1) * sizeof(float));
        gl(GlCall::Draw)->glDrawElementsInstanced(GL_TRIANGLES, GLsizei(std::size(FAT_QUAD_INDICES)),
                                     GL_UNSIGNED_INT, nullptr, GLsizei(segments));
        countDraw();
        _info.lines += static_cast<long long>(segments);
        return;
    }

    GLenum mode = GL_TRIANGLES;
    if (kind == NodeKind::LineSegments) {
        mode = GL_LINES;
    } else if (kind == NodeKind::Points) {
        mode = GL_POINTS;
    }
    gl(GlCall::Buffer)->glBindVertexArray(g.vao);
    if (item.rangeCount > 1) {
        drawRanges(item, mode, g.index != 0);
    } else if (g.index) {
        gl(GlCall::Draw)->glDrawElements(mode, GLsizei(item.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(item.start * sizeof(std::uint32_t)));
    } else {
        gl(GlCall::Draw)->glDrawArrays(mode, GLint(item.start), GLsizei(item.count));
    }
    countDraw();
    if (mode == GL_TRIANGLES) {
        _info.triangles += item.count / 3;
    } else if (mode == GL_LINES) {
        _info.lines += item.count / 2;
    } else {
        _info.points += item.count;
    }
}

}  // namespace tevro::render
