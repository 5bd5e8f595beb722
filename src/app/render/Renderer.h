// The OpenGL 3.3 renderer: uploads geometry, textures and programs on demand
// (keeping the CPU data, so a lost context only means uploading again), draws
// scenes into its multisampled canvas or into offscreen targets, and leaves
// passes to the caller: several scenes per frame, depth-only or stencil-only
// clears, viewport and scissor. Within one render, opaque items come first
// (by render order, then front to back), then transparent ones (by render
// order, then back to front), then items without depth test (by render order).
// With shadows on, the first shadow-casting directional light renders its
// shadow map before the scene. Every call needs the renderer's context current.
#pragma once

#include <QImage>
#include <QMatrix4x4>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QVector3D>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/GlStats.h"
#include "app/render/RenderTarget.h"
#include "app/render/ShaderProgram.h"

class QOpenGLContext;
class QOpenGLFunctions;
class QOpenGLFunctions_3_3_Core;

namespace tevro::render {

class Camera;
class Drawable;
class Environment;
class FrameReader;
class Geometry;
class Light;
class Material;
class Node;
class Scene;
class Texture;
enum class Side;

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Binds to the current context; false when it is not OpenGL 3.3 core.
    bool initialize();
    bool isInitialized() const { return _gl != nullptr; }
    QOpenGLContext* context() const { return _context; }
    // Deletes every GL object (the context must be current, e.g. just before it goes).
    void releaseGlObjects();
    // The context was lost: forgets every GL name without calling GL. Call
    // initialize() on the new context; everything uploads again when drawn.
    void forgetGlObjects();

    // Logical size of the canvas; the drawing buffer is size x pixel ratio.
    void setSize(QSize size);
    QSize size() const { return _size; }
    void setPixelRatio(float ratio);
    float pixelRatio() const { return _pixelRatio; }
    QSize drawingBufferSize() const;
    void setSamples(int samples);  // multisampling of the canvas (0: none)
    int samples() const;

    void setClearColor(const QVector3D& srgb, float alpha = 1);
    bool autoClear = true;
    bool autoClearColor = true;
    bool autoClearDepth = true;
    bool autoClearStencil = true;
    bool autoResetInfo = true;
    // Opaque parts that share everything but colour, opacity and emissive draw
    // from shared buffers, one multi-draw per batch (off: every part on its own).
    bool batching = true;
    // Fat lines (the outline's bands) batch too.
    bool batchFatLines = true;
    // Shadow maps on or off for every later render (materials follow by themselves).
    bool shadowsEnabled = false;
    // Off: the shadow map is drawn again only when the light's view changed, a
    // different scene is drawn or invalidateShadowMap() was called (the caller
    // reports changed casters).
    bool shadowMapAutoUpdate = true;
    void invalidateShadowMap() { _shadowKeep.valid = false; }

    // Null renders to the canvas again.
    void setRenderTarget(RenderTarget* target);
    RenderTarget* renderTarget() const { return _target; }
    // Rectangles have their origin at the bottom left, in logical pixels for the
    // canvas and in target pixels for offscreen targets. An empty rect: all of it.
    void setViewport(const QRect& rect);
    void setScissor(const QRect& rect);
    void setScissorTest(bool enabled);

    void clear(bool color = true, bool depth = true, bool stencil = true);
    void clearDepth() { clear(false, true, false); }
    void clearStencil() { clear(false, false, true); }
    void render(Scene& scene, Camera& camera);

    // The current target (or the canvas) resolved and read back, top row first.
    QImage readPixels();
    // The same read on a thread of its own: `done` gets the picture there once
    // what was drawn before is finished (null when reading failed), so the wait
    // holds up no later drawing. Where no such thread can be had, `done` runs
    // here at once. The target must not be drawn into or resized before `done`
    // has run.
    void readPixelsAsync(std::function<void(QImage)> done);
    // Waits until every `done` handed to readPixelsAsync has run.
    void waitForPixelReads();
    // Copies the canvas into a framebuffer (the widget's), scaled to its size.
    void present(unsigned framebuffer, QSize size);

    const RenderInfo& info() const { return _info; }
    void resetInfo() { _info = {}; }
    // Draw and GL calls of the frame so far; beginFrame() starts a new one.
    const FrameCounters& frameCounters() const { return _frameCounters; }
    void beginFrame() { _frameCounters = {}; }
    GlStats stats() const;
    int maxAnisotropy() const { return _maxAnisotropy; }
    // The log of the last shader that failed to build, empty when none did.
    const std::string& shaderError() const { return _programs.lastError(); }

  private:
    struct GeometryGl;
    struct TextureGl;
    struct MaterialGl;
    struct TargetGl;
    struct EnvironmentGl;
    struct Item;
    struct BatchKey;
    struct BatchSlot;
    struct DirtySpan;
    struct Batch;
    // A part's faces of one look: the slot they have in a batch.
    struct SlotKey {
        const Drawable* node;
        const Material* look;
        bool operator==(const SlotKey&) const = default;
    };
    struct SlotKeyHash {
        std::size_t operator()(const SlotKey& k) const {
            return std::hash<const void*>()(k.node) * 31 + std::hash<const void*>()(k.look);
        }
    };
    struct GroupRange;
    struct LightSet;
    struct FrameState;

    bool contextCurrent() const;
    QOpenGLFunctions_3_3_Core* gl(GlCall kind) {
        ++_frameCounters.glCalls[int(kind)];
        return _gl;
    }
    // The ES-level functions (vertex attribute constants).
    QOpenGLFunctions* functions(GlCall kind);
    void countDraw() {
        ++_info.drawCalls;
        ++_frameCounters.drawCalls[int(_pass)];
    }
    void runDeferred();
    void watch(class GpuResource& resource);
    void onDisposed(std::uint64_t id);

    GeometryGl& ensureGeometry(Geometry& geometry, bool fatLines);
    void uploadFatLines(GeometryGl& e, const Geometry& geometry);
    unsigned ensureTexture(Texture& texture);
    Program* ensureProgram(Material& material, const ProgramFeatures& features);
    TargetGl& ensureTarget(RenderTarget& target);
    unsigned ensureEnvironment(Environment& environment);
    void deleteGeometry(GeometryGl& g);
    void deleteTexture(TextureGl& t);
    void deleteTarget(TargetGl& t);
    void deleteShadowMap();
    void ensureFatQuad();

    RenderTarget& currentTarget();
    float currentRatio() const;
    void bindCurrentTarget();
    void resolve(TargetGl& t);
    QRect toTargetPixels(const QRect& rect) const;

    QSizeF viewportSize() const;
    void collect(Node& node, const Camera& camera, const float planes[6][4],
                 std::vector<Item>& items, LightSet& lights);
    bool renderShadowMap(Scene& scene, Light& light, FrameState& frame);
    void addGroups(Drawable& d, float z, std::size_t drawBegin, std::size_t drawEnd,
                   std::vector<Item>& items);
    void drawItem(const Item& item, const FrameState& frame);
    // Batches: the parts of this render that share a key, folded into batch items.
    bool batchKeyFor(const Item& item, bool shadow, bool environment, BatchKey& key) const;
    Batch& batchFor(const BatchKey& key);
    std::size_t slotFor(Batch& batch, const Item& item);
    void writePartRecord(Batch& batch, std::size_t slot, const Item& item);
    void writeSegments(Batch& batch, std::size_t slot);
    void prepareBatches(std::vector<Item>& items, const FrameState& frame);
    void uploadBatch(Batch& batch);
    void drawBatch(Batch& batch, const FrameState& frame);
    void drawBatchShadow(Batch& batch);
    bool casterFaces(Drawable& caster, const FrameState& frame, std::vector<Item>& faces);
    void drawCasterAlone(Drawable& caster, Program& depth);
    void setShadowCulling(Side side);
    void multiDrawSlots(Batch& batch, const std::vector<std::size_t>& slots, unsigned mode);
    void endBatches();
    void retireBatches();
    void compactBatch(Batch& batch);
    void deleteBatch(Batch& batch);
    void countUpload(std::size_t bytes) { _frameCounters.uploadBytes += (long long)bytes; }
    void bindMaterialTextures(const Material& m, const ProgramFeatures& features);
    void setMaterialUniforms(Program& program, const Material& m, const ProgramFeatures& features,
                             const FrameState& frame);
    void drawRanges(const Item& item, unsigned mode, bool indexed);
    void setFrameUniforms(Program& program, const FrameState& frame);
    void applyMaterialState(const Material& material, bool triangles, bool mirrored);
    enum class Cap { DepthTest, Blend, CullFace, PolygonOffset, Stencil, PointSize };
    void setCap(Cap cap, bool on);
    void useProgram(unsigned id);

    QOpenGLContext* _context = nullptr;
    QOpenGLFunctions_3_3_Core* _gl = nullptr;
    ShaderPrograms _programs;
    std::unordered_map<std::uint64_t, GeometryGl> _geometries;
    std::unordered_map<std::uint64_t, TextureGl> _textures;
    std::unordered_map<std::uint64_t, MaterialGl> _materials;
    std::unordered_map<std::uint64_t, TargetGl> _targets;
    std::unique_ptr<FrameReader> _frameReader;  // started by the first asynchronous read
    bool _frameReaderFailed = false;
    std::unordered_map<std::uint64_t, EnvironmentGl> _environments;
    unsigned _shadowFbo = 0;
    struct ShadowKeep {
        bool valid = false;
        const Scene* scene = nullptr;
        QMatrix4x4 viewProjection;
    } _shadowKeep;
    unsigned _shadowTexture = 0;
    int _shadowSize = 0;
    unsigned _fatQuadVertices = 0;
    unsigned _fatQuadIndices = 0;
    std::uint64_t _frame = 0;
    std::vector<std::function<void()>> _deferred;
    GlStats _counts;

    std::unique_ptr<RenderTarget> _canvas;
    RenderTarget* _target = nullptr;
    QSize _size{1, 1};
    float _pixelRatio = 1;
    QVector3D _clearColor{0, 0, 0};
    float _clearAlpha = 1;
    QRect _viewport;
    QRect _scissor;
    bool _scissorTest = false;
    int _maxSamples = 0;
    int _maxAnisotropy = 1;
    RenderInfo _info;
    FrameCounters _frameCounters;
    RenderPass _pass = RenderPass::Opaque;
    // What the item loop last set, so that an unchanged state is not set again.
    struct DrawState {
        unsigned depthFunc = 0;
        bool depthWrite = true;
        unsigned cullFace = 0;  // 0: culling off
        unsigned frontFace = 0;
        bool colorWrite = true;
    };
    struct StateCache {
        bool valid = false;
        int known = 0;  // caps whose state is known
        int caps = 0;   // which of them are on
        bool blendSet = false;
        bool attributeConstants = false;  // the constants absent attributes read
        unsigned program = ~0u;
        DrawState draw;
    } _state;
    // Draw ranges of the render's multi-range items, and scratch space reused per render.
    std::vector<std::pair<std::size_t, std::size_t>> _ranges;
    std::vector<GroupRange> _groupScratch;
    std::vector<int> _multiCounts;
    std::vector<const void*> _multiOffsets;
    std::vector<int> _multiFirsts;
    std::vector<std::unique_ptr<Batch>> _batches;
    std::unordered_map<SlotKey, std::pair<Batch*, std::size_t>, SlotKeyHash> _slotIndex;
    // Reused by every render, so that a frame allocates nothing.
    std::vector<Item> _items;
    std::vector<const Item*> _opaque, _transparent, _overlay;
    std::vector<std::pair<Batch*, std::size_t>> _candidates;
    std::vector<Batch*> _renderBatches;  // the batches drawn by this render
    std::vector<std::size_t> _slotScratch;
    int _maxPartSlots = 0;  // part records a texture buffer holds
    // A software rasteriser starts on what it was sent only at a flush: each
    // batch is flushed, so that it is rasterised while the next is set up here.
    bool _softwareRasteriser = false;
};

// Draws and reads `target` instead of the canvas while alive.
class RenderTargetScope {
  public:
    RenderTargetScope(Renderer& renderer, RenderTarget& target) : _renderer(renderer) {
        _renderer.setRenderTarget(&target);
    }
    ~RenderTargetScope() { _renderer.setRenderTarget(nullptr); }
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;

  private:
    Renderer& _renderer;
};

}  // namespace tevro::render
