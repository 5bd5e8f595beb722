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
#include "app/render/Light.h"
#include "app/render/Scene.h"
#include "app/render/WorldBounds.h"

namespace tevro::render {

namespace {

constexpr GLenum TEXTURE_MAX_ANISOTROPY = 0x84FE;  // GL_EXT_texture_filter_anisotropic
constexpr GLenum MAX_TEXTURE_MAX_ANISOTROPY = 0x84FF;

enum Attribute : GLuint { POSITION = 0, NORMAL = 1, UV = 2, COLOR = 3 };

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
};

struct Renderer::TextureGl {
    GpuResource* owner = nullptr;
    std::uint64_t version = 0;
    GLuint texture = 0;
};

struct Renderer::MaterialGl {
    GpuResource* owner = nullptr;
    std::uint32_t key = 0;
    bool hasProgram = false;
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
};

struct Renderer::LightSet {
    QVector3D ambient;
    int count = 0;
    float directions[ShaderPrograms::MAX_DIRECTIONAL_LIGHTS * 3] = {};
    float colors[ShaderPrograms::MAX_DIRECTIONAL_LIGHTS * 3] = {};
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
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context);
    if (!gl) {
        return false;
    }
    _context = context;
    _gl = gl;
    _programs.setFunctions(gl);
    _gl->glGetIntegerv(GL_MAX_SAMPLES, &_maxSamples);
    _maxAnisotropy = 1;
    if (context->hasExtension("GL_EXT_texture_filter_anisotropic") ||
        context->hasExtension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat max = 1;
        _gl->glGetFloatv(MAX_TEXTURE_MAX_ANISOTROPY, &max);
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
    if (auto it = _materials.find(id); it != _materials.end()) {
        const MaterialGl m = it->second;
        _materials.erase(it);
        if (m.hasProgram) {
            later([this, key = m.key] { _programs.release(key); });
        }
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
    for (auto& [id, t] : _targets) {
        t.owner->removeDisposeListener(this);
        deleteTarget(t);
    }
    for (auto& [id, m] : _materials) {
        m.owner->removeDisposeListener(this);
    }
    _geometries.clear();
    _textures.clear();
    _targets.clear();
    _materials.clear();
    _programs.deleteAll();
}

void Renderer::forgetGlObjects() {
    for (auto* map : {&_geometries}) {
        for (auto& [id, g] : *map) {
            g.owner->removeDisposeListener(this);
        }
    }
    for (auto& [id, t] : _textures) {
        t.owner->removeDisposeListener(this);
    }
    for (auto& [id, t] : _targets) {
        t.owner->removeDisposeListener(this);
    }
    for (auto& [id, m] : _materials) {
        m.owner->removeDisposeListener(this);
    }
    _geometries.clear();
    _textures.clear();
    _targets.clear();
    _materials.clear();
    _programs.forgetAll();
    _deferred.clear();
    _counts = {};
    _gl = nullptr;
    _context = nullptr;
}

GlStats Renderer::stats() const {
    GlStats s = _counts;
    s.programs = _programs.count();
    return s;
}

// ---- resources ----

Renderer::GeometryGl& Renderer::ensureGeometry(Geometry& geometry) {
    GeometryGl& e = _geometries[geometry.id()];
    if (!e.owner) {
        e.owner = &geometry;
        watch(geometry);
    }
    if (e.version == geometry.version()) {
        return e;
    }
    const MeshData& d = geometry.data();
    const std::size_t n = d.vertexCount();
    if (!e.vao) {
        _gl->glGenVertexArrays(1, &e.vao);
        ++_counts.vertexArrays;
    }
    _gl->glBindVertexArray(e.vao);
    auto upload = [&](Attribute a, const std::vector<float>& values, int components) {
        const bool present = n > 0 && values.size() == n * std::size_t(components);
        if (!present) {
            _gl->glDisableVertexAttribArray(a);
            if (e.buffers[a]) {
                _gl->glDeleteBuffers(1, &e.buffers[a]);
                e.buffers[a] = 0;
                --_counts.buffers;
            }
            return;
        }
        if (!e.buffers[a]) {
            _gl->glGenBuffers(1, &e.buffers[a]);
            ++_counts.buffers;
        }
        _gl->glBindBuffer(GL_ARRAY_BUFFER, e.buffers[a]);
        _gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(float)), values.data(),
                          GL_STATIC_DRAW);
        _gl->glEnableVertexAttribArray(a);
        _gl->glVertexAttribPointer(a, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    upload(POSITION, d.positions, 3);
    upload(NORMAL, d.normals, 3);
    upload(UV, d.uvs, 2);
    upload(COLOR, geometry.colors(), 3);
    if (!d.indices.empty()) {
        if (!e.index) {
            _gl->glGenBuffers(1, &e.index);
            ++_counts.buffers;
        }
        _gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.index);
        _gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                          GLsizeiptr(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(),
                          GL_STATIC_DRAW);
    } else if (e.index) {
        _gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        _gl->glDeleteBuffers(1, &e.index);
        e.index = 0;
        --_counts.buffers;
    }
    _gl->glBindVertexArray(0);
    e.version = geometry.version();
    return e;
}

void Renderer::deleteGeometry(GeometryGl& g) {
    for (GLuint& b : g.buffers) {
        if (b) {
            _gl->glDeleteBuffers(1, &b);
            --_counts.buffers;
        }
    }
    if (g.index) {
        _gl->glDeleteBuffers(1, &g.index);
        --_counts.buffers;
    }
    if (g.vao) {
        _gl->glDeleteVertexArrays(1, &g.vao);
        --_counts.vertexArrays;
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
        _gl->glGenTextures(1, &e.texture);
        ++_counts.textures;
    }
    _gl->glActiveTexture(GL_TEXTURE0);
    _gl->glBindTexture(GL_TEXTURE_2D, e.texture);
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
    _gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    _gl->glTexImage2D(GL_TEXTURE_2D, 0, internal, image.width(), image.height(), 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, image.constBits());
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(texture.wrapS));
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(texture.wrapT));
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(texture.minFilter));
    _gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                         texture.magFilter == Filter::Nearest ? GL_NEAREST : GL_LINEAR);
    if (texture.minFilter == Filter::LinearMipmapLinear) {
        _gl->glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (_maxAnisotropy > 1) {
        _gl->glTexParameterf(GL_TEXTURE_2D, TEXTURE_MAX_ANISOTROPY,
                             float(std::clamp(texture.anisotropy, 1, _maxAnisotropy)));
    }
    e.version = texture.version();
    return e.texture;
}

void Renderer::deleteTexture(TextureGl& t) {
    if (t.texture) {
        _gl->glDeleteTextures(1, &t.texture);
        --_counts.textures;
    }
    t = TextureGl{};
}

Program* Renderer::ensureProgram(Material& material) {
    MaterialGl& e = _materials[material.id()];
    if (!e.owner) {
        e.owner = &material;
        watch(material);
    }
    const std::uint32_t key = material.programKey();
    if (!e.hasProgram || e.key != key) {
        Program* p = _programs.acquire(key);
        if (e.hasProgram) {
            _programs.release(e.key);
        }
        e.key = key;
        e.hasProgram = true;
        return p;
    }
    return _programs.find(key);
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
        _gl->glGenRenderbuffers(1, &rb);
        ++_counts.renderbuffers;
        _gl->glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (sampleCount > 1) {
            _gl->glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, format,
                                                  size.width(), size.height());
        } else {
            _gl->glRenderbufferStorage(GL_RENDERBUFFER, format, size.width(), size.height());
        }
        return rb;
    };
    auto framebuffer = [&]() {
        GLuint fb = 0;
        _gl->glGenFramebuffers(1, &fb);
        ++_counts.framebuffers;
        _gl->glBindFramebuffer(GL_FRAMEBUFFER, fb);
        return fb;
    };
    e.resolveFbo = framebuffer();
    e.resolveColor = renderbuffer(GL_RGBA8, 1);
    _gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   e.resolveColor);
    if (samples > 1) {
        e.drawFbo = framebuffer();
        e.drawColor = renderbuffer(GL_RGBA8, samples);
        _gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       e.drawColor);
    } else {
        e.drawFbo = e.resolveFbo;
    }
    e.depthStencil = renderbuffer(GL_DEPTH24_STENCIL8, samples);
    _gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   e.depthStencil);
    e.size = size;
    e.version = target.version();
    return e;
}

void Renderer::deleteTarget(TargetGl& t) {
    for (GLuint* rb : {&t.drawColor, &t.depthStencil, &t.resolveColor}) {
        if (*rb) {
            _gl->glDeleteRenderbuffers(1, rb);
            --_counts.renderbuffers;
        }
    }
    if (t.drawFbo && t.drawFbo != t.resolveFbo) {
        _gl->glDeleteFramebuffers(1, &t.drawFbo);
        --_counts.framebuffers;
    }
    if (t.resolveFbo) {
        _gl->glDeleteFramebuffers(1, &t.resolveFbo);
        --_counts.framebuffers;
    }
    t = TargetGl{};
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
    _gl->glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo);
    const QRect full(QPoint(0, 0), t.size);
    const QRect vp = _viewport.isEmpty() ? full : toTargetPixels(_viewport);
    _gl->glViewport(vp.x(), vp.y(), vp.width(), vp.height());
    if (_scissorTest) {
        const QRect sc = _scissor.isEmpty() ? full : toTargetPixels(_scissor);
        _gl->glEnable(GL_SCISSOR_TEST);
        _gl->glScissor(sc.x(), sc.y(), sc.width(), sc.height());
    } else {
        _gl->glDisable(GL_SCISSOR_TEST);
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
        _gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        _gl->glClearColor(_clearColor.x(), _clearColor.y(), _clearColor.z(), _clearAlpha);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        _gl->glDepthMask(GL_TRUE);
        _gl->glClearDepth(1.0);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        _gl->glStencilMask(0xFF);
        _gl->glClearStencil(0);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits) {
        _gl->glClear(bits);
    }
}

void Renderer::resolve(TargetGl& t) {
    if (t.drawFbo == t.resolveFbo) {
        return;
    }
    _gl->glDisable(GL_SCISSOR_TEST);
    _gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.drawFbo);
    _gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
    _gl->glBlitFramebuffer(0, 0, t.size.width(), t.size.height(), 0, 0, t.size.width(),
                           t.size.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

QImage Renderer::readPixels() {
    if (!_gl) {
        return {};
    }
    runDeferred();
    TargetGl& t = ensureTarget(currentTarget());
    resolve(t);
    _gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolveFbo);
    QImage image(t.size, QImage::Format_RGBA8888);
    _gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    _gl->glReadPixels(0, 0, t.size.width(), t.size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      image.bits());
    _gl->glBindFramebuffer(GL_FRAMEBUFFER, t.drawFbo);
    return image.mirrored(false, true);
}

void Renderer::present(unsigned framebuffer, QSize size) {
    if (!_gl) {
        return;
    }
    TargetGl& t = ensureTarget(*_canvas);
    resolve(t);
    _gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, t.resolveFbo);
    _gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    _gl->glBlitFramebuffer(0, 0, t.size.width(), t.size.height(), 0, 0, size.width(), size.height(),
                           GL_COLOR_BUFFER_BIT, size == t.size ? GL_NEAREST : GL_LINEAR);
    _gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// ---- drawing ----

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
                for (const MaterialGroup& g : d.geometry->effectiveGroups()) {
                    add(d.materialFor(g.materialIndex), g.start, g.count);
                }
            } else {
                add(d.materials.front().get(), 0, total);
            }
        }
    }
    for (const auto& c : node.children()) {
        collect(*c, camera, planes, items, lights);
    }
}

void Renderer::render(Scene& scene, Camera& camera) {
    if (!_gl) {
        return;
    }
    runDeferred();
    if (autoResetInfo) {
        resetInfo();
    }
    bindCurrentTarget();
    if (autoClear) {
        if (scene.background) {
            const QVector3D keep = _clearColor;
            _clearColor = *scene.background;
            clear(autoClearColor, autoClearDepth, autoClearStencil);
            _clearColor = keep;
        } else {
            clear(autoClearColor, autoClearDepth, autoClearStencil);
        }
    }
    scene.updateWorldMatrix();
    if (!camera.parent()) {
        camera.updateWorldMatrix();
    }
    const QMatrix4x4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    float planes[6][4];
    frustumPlanes(viewProjection, planes);

    std::vector<Item> items;
    LightSet lights;
    collect(scene, camera, planes, items, lights);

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
        const auto ka = a->material->programKey(), kb = b->material->programKey();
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
        if (a->material->transparent && b->material->transparent && a->z != b->z)
            return a->z > b->z;
        return a->order < b->order;
    });
    for (const auto* list : {&opaque, &transparent, &overlay}) {
        for (const Item* item : *list) {
            drawItem(*item, camera, lights);
        }
    }
    // Leave the state that clears and the next pass expect.
    _gl->glBindVertexArray(0);
    _gl->glDepthMask(GL_TRUE);
    _gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _gl->glStencilMask(0xFF);
    _gl->glDisable(GL_STENCIL_TEST);
    _gl->glDisable(GL_BLEND);
    _gl->glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::applyMaterialState(const Material& m, bool triangles, bool mirrored) {
    if (m.depthTest) {
        _gl->glEnable(GL_DEPTH_TEST);
        _gl->glDepthFunc(glCompare(m.depthFunc));
    } else {
        _gl->glDisable(GL_DEPTH_TEST);
    }
    _gl->glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
    if (m.transparent) {
        _gl->glEnable(GL_BLEND);
        _gl->glBlendEquation(GL_FUNC_ADD);
        _gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                 GL_ONE_MINUS_SRC_ALPHA);
    } else {
        _gl->glDisable(GL_BLEND);
    }
    if (triangles && m.side != Side::Double) {
        _gl->glEnable(GL_CULL_FACE);
        _gl->glCullFace(m.side == Side::Front ? GL_BACK : GL_FRONT);
    } else {
        _gl->glDisable(GL_CULL_FACE);
    }
    _gl->glFrontFace(mirrored ? GL_CW : GL_CCW);
    if (m.polygonOffset.enabled) {
        _gl->glEnable(GL_POLYGON_OFFSET_FILL);
        _gl->glPolygonOffset(m.polygonOffset.factor, m.polygonOffset.units);
    } else {
        _gl->glDisable(GL_POLYGON_OFFSET_FILL);
    }
    const GLboolean c = m.colorWrite ? GL_TRUE : GL_FALSE;
    _gl->glColorMask(c, c, c, c);
    if (m.stencil.enabled) {
        _gl->glEnable(GL_STENCIL_TEST);
        _gl->glStencilFunc(glCompare(m.stencil.func), m.stencil.ref, m.stencil.readMask);
        _gl->glStencilOp(glStencilOp(m.stencil.fail), glStencilOp(m.stencil.depthFail),
                         glStencilOp(m.stencil.pass));
        _gl->glStencilMask(m.stencil.writeMask);
    } else {
        _gl->glDisable(GL_STENCIL_TEST);
    }
}

void Renderer::drawItem(const Item& item, const Camera& camera, const LightSet& lights) {
    Drawable& node = *item.node;
    Material& m = *item.material;
    GeometryGl& g = ensureGeometry(*node.geometry);
    GLuint texture = 0;
    if (m.map) {
        texture = ensureTexture(*m.map);
    }
    Program* program = ensureProgram(m);
    if (!program || !program->id) {
        return;
    }
    const QMatrix4x4& world = node.worldMatrix();
    const NodeKind kind = node.kind();
    applyMaterialState(m, kind == NodeKind::Mesh, world.determinant() < 0);

    const ProgramUniforms& u = program->uniforms;
    _gl->glUseProgram(program->id);
    _gl->glUniformMatrix4fv(u.modelMatrix, 1, GL_FALSE, world.constData());
    const QMatrix4x4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    _gl->glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.constData());
    _gl->glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, world.normalMatrix().constData());
    const QVector3D color = srgbToLinear(m.color);
    _gl->glUniform3f(u.color, color.x(), color.y(), color.z());
    _gl->glUniform1f(u.opacity, m.opacity);
    _gl->glUniform1f(u.pointSize, m.pointSize * _pixelRatio);
    if (u.ambient >= 0) {
        _gl->glUniform3f(u.ambient, lights.ambient.x(), lights.ambient.y(), lights.ambient.z());
        _gl->glUniform1i(u.lightCount, lights.count);
        _gl->glUniform3fv(u.lightDirections, ShaderPrograms::MAX_DIRECTIONAL_LIGHTS,
                          lights.directions);
        _gl->glUniform3fv(u.lightColors, ShaderPrograms::MAX_DIRECTIONAL_LIGHTS, lights.colors);
    }
    if (texture) {
        _gl->glActiveTexture(GL_TEXTURE0);
        _gl->glBindTexture(GL_TEXTURE_2D, texture);
        _gl->glUniform1i(u.map, 0);
    }
    // Attributes the geometry lacks read these constants.
    QOpenGLFunctions* f = _context->functions();
    f->glVertexAttrib3f(NORMAL, 0, 0, 0);
    f->glVertexAttrib2f(UV, 0, 0);
    f->glVertexAttrib3f(COLOR, 1, 1, 1);
    if (kind == NodeKind::Points) {
        _gl->glEnable(GL_PROGRAM_POINT_SIZE);
    }

    GLenum mode = GL_TRIANGLES;
    if (kind == NodeKind::LineSegments) {
        mode = GL_LINES;
    } else if (kind == NodeKind::Points) {
        mode = GL_POINTS;
    }
    _gl->glBindVertexArray(g.vao);
    if (g.index) {
        _gl->glDrawElements(mode, GLsizei(item.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(item.start * sizeof(std::uint32_t)));
    } else {
        _gl->glDrawArrays(mode, GLint(item.start), GLsizei(item.count));
    }
    ++_info.drawCalls;
    if (mode == GL_TRIANGLES) {
        _info.triangles += item.count / 3;
    } else if (mode == GL_LINES) {
        _info.lines += item.count / 2;
    } else {
        _info.points += item.count;
    }
}

}  // namespace tevro::render
