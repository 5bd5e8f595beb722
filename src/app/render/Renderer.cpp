// The renderer: its life with a context (binding, releasing, losing it) and one
// render: collecting, sorting and drawing the items of a scene.
#include "app/render/Renderer.h"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Environment.h"
#include "app/render/FrameReader.h"
#include "app/render/Light.h"
#include "app/render/Scene.h"

#include "app/render/RendererGl.h"

namespace tevro::render {

using namespace renderer_gl;

// The canvas starts as one pixel with 4 samples, and _gl stays null, so render() returns at once
// until initialize() has succeeded.
Renderer::Renderer() : _canvas(std::make_unique<RenderTarget>(QSize(1, 1), 4)) {}

// GL names can be deleted only while their own context is current; otherwise they are just
// dropped. Both paths remove the dispose listeners, which hold this pointer and would be called on
// a dead renderer when a resource outlives it.
Renderer::~Renderer() {
    if (_gl && contextCurrent()) {
        releaseGlObjects();
    } else {
        forgetGlObjects();
    }
}

namespace {

// CPU milliseconds of the calling thread between laps (wall time where the
// system has no thread clock).
class Stopwatch {
  public:
    // Each lap ends where the next begins, so consecutive laps split the elapsed time without
    // gaps. The first one counts from construction, where _last is set.
    double lap() {
        const double now = nowMs();
        const double ms = now - _last;
        _last = now;
        return ms;
    }

  private:
    static double nowMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Seconds and nanoseconds are joined into milliseconds: 2 s and 500000000 ns give 2000 +
        // 500 = 2500.
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#else
        return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
#endif
    }
    double _last = nowMs();
};

// A software rasteriser allocates its vertex buffers per draw, megabytes for a
// batch. glibc would hand each back to the system when freed and fault it in
// again on the next draw, a fifth of the interface thread's frame. Freed memory
// is kept for reuse instead.
void keepFreedMemory() {
#ifdef __GLIBC__
    // The initialiser of a function-local static runs once per process, so binding to another
    // context, or a second renderer, does not repeat these process-wide allocator settings.
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)once;
#endif
}

}  // namespace

// Both checks come before any member is written, so a failed call leaves the renderer as it was.
// _gl has to be set before the first gl() call, since gl() returns that pointer.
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
    // Set back to 1 first, because an earlier context may have allowed more. The limit is queried
    // only when an extension defines it, as the enum is a GL error elsewhere.
    _maxAnisotropy = 1;
    if (context->hasExtension("GL_EXT_texture_filter_anisotropic") ||
        context->hasExtension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat max = 1;
        gl(GlCall::Other)->glGetFloatv(MAX_TEXTURE_MAX_ANISOTROPY, &max);
        _maxAnisotropy = std::max(1, int(max));
    }
    const auto* name = reinterpret_cast<const char*>(gl(GlCall::Other)->glGetString(GL_RENDERER));
    // glGetString may return null, which must not reach the std::string constructor.
    const std::string rasteriser = name ? name : "";
    if (rasteriser.find("llvmpipe") != std::string::npos ||
        rasteriser.find("softpipe") != std::string::npos) {
        _softwareRasteriser = true;
        keepFreedMemory();
    }
    GLint texels = 0;
    gl(GlCall::Other)->glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    // One part record takes PART_TEXELS texels, so the division gives the number of whole records
    // that fit; a partial one at the end is dropped.
    _maxPartSlots = texels / ShaderPrograms::PART_TEXELS;
    return true;
}

// Compares the very context bound by initialize(). One that merely shares resources with it does
// not count, since vertex arrays and framebuffers are not shared between contexts.
bool Renderer::contextCurrent() const {
    return _context && QOpenGLContext::currentContext() == _context;
}

// Without our context the queue is left untouched and waits for a later call.
void Renderer::runDeferred() {
    if (_deferred.empty() || !contextCurrent()) {
        return;
    }
    // The work is moved to a local list first, so a callback that queues more does not disturb the
    // loop; its additions run next time.
    auto work = std::move(_deferred);
    _deferred.clear();
    for (auto& w : work) {
        w();
    }
}

// The renderer's address is the listener's key, by which releaseGlObjects() and forgetGlObjects()
// remove it again.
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
            // Queued only while the renderer is bound. After forgetGlObjects() there is no GL name
            // left to free.
            _deferred.push_back(std::move(f));
        }
    };
    if (auto it = _geometries.find(id); it != _geometries.end()) {
        // Copied before the erase, which destroys the entry; the deletion may run much later from
        // its own copy.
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
        // An environment's cube map is wrapped as an ordinary texture entry, so that
        // deleteTexture() serves both kinds.
        TextureGl t{it->second.owner, it->second.version, it->second.texture};
        _environments.erase(it);
        later([this, t]() mutable { deleteTexture(t); });
    }
    if (auto it = _materials.find(id); it != _materials.end()) {
        // A material owns no GL object itself, only the keys of the programs it uses, and each key
        // is released in turn.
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

// The renderer stays bound afterwards: _gl is kept and the maps are empty, so a later render
// uploads what it needs again.
void Renderer::releaseGlObjects() {
    if (!_gl) {
        return;
    }
    // Deferred deletions belong to entries already taken out of the maps, so the loops below would
    // miss them.
    runDeferred();
    _frameReader.reset();  // the reads queued run first, while what they read is there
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
    for (auto& b : _batches) {
        deleteBatch(*b);
    }
    _batches.clear();
    _slotIndex.clear();
    _programs.deleteAll();
    deleteShadowMap();
    if (_fatQuadVertices) {
        gl(GlCall::Other)->glDeleteBuffers(1, &_fatQuadVertices);
        gl(GlCall::Other)->glDeleteBuffers(1, &_fatQuadIndices);
        _fatQuadVertices = _fatQuadIndices = 0;
        _counts.ownBuffers -= 2;
    }
}

// Clears the same maps as releaseGlObjects() but makes no GL call for their entries. Listeners
// still have to go, because the resources live on without an entry here.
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
    _frameReader.reset();
    _frameReaderFailed = false;
    _batches.clear();
    _slotIndex.clear();
    _renderBatches.clear();
    _programs.forgetAll();
    // These callbacks hold names from the lost context; run in a new one, they could delete
    // unrelated objects that got the same numbers.
    _deferred.clear();
    _shadowFbo = _shadowTexture = 0;
    _shadowSize = 0;
    // The kept shadow map is gone with its texture, so the next shadow pass must draw it again.
    _shadowKeep.valid = false;
    _fatQuadVertices = _fatQuadIndices = 0;
    _counts = {};
    _gl = nullptr;
    _context = nullptr;
}

// The program cache keeps its own counts, so they are filled into a copy of the rest.
GlStats Renderer::stats() const {
    GlStats s = _counts;
    s.programs = _programs.count();
    s.ownPrograms = _programs.ownCount();
    return s;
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
    Stopwatch stopwatch;
    // The counter is shared by all nodes, so only its growth during the two updates is added to
    // this frame.
    const std::uint64_t worldBefore = Node::worldMatrixComputations();
    scene.updateWorldMatrix();
    // A camera without a parent is not reached by the scene's update. One with a parent relies on
    // the tree it hangs in being refreshed.
    if (!camera.parent()) {
        camera.updateWorldMatrix();
    }
    _frameCounters.worldMatrices += (long long)(Node::worldMatrixComputations() - worldBefore);
    const QMatrix4x4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    float planes[6][4];
    frustumPlanes(viewProjection, planes);

    FrameState frame;
    frame.camera = &camera;
    std::vector<Item>& items = _items;
    items.clear();
    // Items refer to their draw ranges by position in this list, so both are emptied together.
    _ranges.clear();
    collect(scene, camera, planes, items, frame.lights);
    if (scene.environment) {
        frame.environment = scene.environment.get();
        frame.environmentTexture = ensureEnvironment(*scene.environment);
        frame.environmentIntensity = scene.environmentIntensity;
    }
    // The programs are picked before the shadow pass, which shares the batches.
    frame.shadow = shadowsEnabled && frame.lights.shadowLight;
    prepareBatches(items, frame);
    // This lap covers the matrix updates, collecting, the environment and batching.
    _frameCounters.prepareMs += stopwatch.lap();
    if (frame.shadow) {
        // countDraw() books each draw under the current pass, so this has to be set before the
        // pass draws.
        _pass = RenderPass::Shadow;
        // The result replaces the earlier wish: when it is false, no shadow map is bound below.
        frame.shadow = renderShadowMap(scene, *frame.lights.shadowLight, frame);
        _frameCounters.passMs[int(RenderPass::Shadow)] += stopwatch.lap();
    }
    frame.viewport = viewportSize();

    // Bound only now, because the shadow pass draws into a framebuffer of its own.
    bindCurrentTarget();
    if (autoClear) {
        // clear() reads _clearColor, so the scene's background stands in for it during this one
        // call and the caller's colour is put back. The alpha stays the caller's.
        const QVector3D keep = _clearColor;
        if (scene.background) {
            _clearColor = *scene.background;
        }
        clear(autoClearColor, autoClearDepth, autoClearStencil);
        _clearColor = keep;
    }

    // The three lists point into items, which must not grow or be reordered until the passes are
    // drawn.
    std::vector<const Item*>& opaque = _opaque;
    std::vector<const Item*>& transparent = _transparent;
    std::vector<const Item*>& overlay = _overlay;
    opaque.clear();
    transparent.clear();
    overlay.clear();
    for (const Item& item : items) {
        // The depth test is asked about first, so a transparent material without it goes to the
        // overlay and not to the transparent list.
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
        // Batches first, nearest first: what they hide costs no shading later.
        if ((a->batch != nullptr) != (b->batch != nullptr))
            return a->batch != nullptr;
        // Among batches, z 2 comes before z 5, and both come before an unbatched item at z 1 of
        // the same render order.
        if (a->batch && a->z != b->z)
            return a->z < b->z;
        // Unbatched items are grouped by material before depth, which saves state changes:
        // material 7 at z 9 is drawn before material 8 at z 1.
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
        // Farthest first, since blending needs what lies behind to be there already: z 9 before z
        // 4. Equal depths fall back to the collected order.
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
    _frameCounters.prepareMs += stopwatch.lap();
    // Others (the shadow pass, clears, Qt) set state directly: start the cache afresh.
    _state = {};
    // The shadow and environment maps have texture units of their own, so binding them once serves
    // every item of the render.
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
            // A batch item stands for all the parts folded into it and is drawn in one go.
            if (item->batch) {
                drawBatch(*item->batch, frame);
            } else {
                drawItem(*item, frame);
            }
        }
        _frameCounters.passMs[int(pass)] += stopwatch.lap();
    }
    _pass = RenderPass::Opaque;
    // Leave the state that clears and the next pass expect.
    _state = {};
    // With no vertex array bound, later buffer bindings cannot alter the one drawn last.
    gl(GlCall::Buffer)->glBindVertexArray(0);
    // glClear obeys the depth, colour and stencil masks, so a mask left off by the last material
    // would make the next clear skip that buffer.
    gl(GlCall::State)->glDepthMask(GL_TRUE);
    gl(GlCall::State)->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl(GlCall::State)->glStencilMask(0xFF);
    gl(GlCall::State)->glDisable(GL_STENCIL_TEST);
    gl(GlCall::State)->glDisable(GL_BLEND);
    gl(GlCall::State)->glDisable(GL_POLYGON_OFFSET_FILL);
    endBatches();
}

}  // namespace tevro::render
