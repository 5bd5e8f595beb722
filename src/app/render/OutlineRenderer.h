// The dark contour around the parts: every outlined part's feature edges drawn
// as fat lines, but only outside the silhouettes of all outlined parts (a mask
// pass writes stencil 1 under every silhouette, the lines draw where it is 0)
// and hidden by the scene's depth. Drawn over a finished frame, with automatic
// clearing off.
#pragma once

#include <QMatrix4x4>
#include <QVector3D>

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/render/Drawable.h"
#include "app/render/Scene.h"
#include "app/render/featureEdges.h"
#include "core/geometry/meshKeyedShelf.h"

namespace tevro::render {

class Camera;
class Renderer;

class OutlineRenderer {
  public:
    struct Options {
        float linewidth = 5;       // pixels of the viewport drawn into
        QVector3D color{0, 0, 0};  // sRGB 0..1
        float thresholdAngle = 1;  // degrees between faces that makes an edge
    };

    explicit OutlineRenderer(Renderer* renderer, Options options);
    explicit OutlineRenderer(Renderer* renderer) : OutlineRenderer(renderer, Options{}) {}
    ~OutlineRenderer();
    OutlineRenderer(const OutlineRenderer&) = delete;
    OutlineRenderer& operator=(const OutlineRenderer&) = delete;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Which object types get an outline: every part type; no annotation, screw
    // or picture, and nothing without a type.
    static bool isOutlinedType(std::string_view objectType);

    // Outlines a part mesh (its tags' outline geometry when it has one).
    void add(Drawable& mesh, std::string_view objectType);
    // The same with its edges found beforehand (meshEdges of that geometry at
    // thresholdAngle(), on a worker thread while a design opens).
    void add(Drawable& mesh, std::string_view objectType, MeshEdges edges);
    float thresholdAngle() const { return _thresholdAngle; }
    void remove(const Node& mesh);
    // After a mesh was rebuilt in place: rebuilt, added or dropped (skipOutline).
    void refresh(Drawable& mesh, std::string_view objectType);
    bool has(const Node& mesh) const { return _entries.count(&mesh) != 0; }
    // The lines drawn for a mesh; null when it has no outline.
    std::shared_ptr<const Geometry> linesOf(const Node& mesh) const;
    std::size_t size() const { return _entries.size(); }

    // Copies world pose and visibility of the given meshes to their entries (when enabled).
    void syncTransforms(const std::vector<Node*>& meshes);
    // Clears the stencil, then draws the mask and the lines (when enabled and not empty).
    void renderOutline(Camera& camera, Renderer* renderer = nullptr);

    // Sets the width and returns what puts the previous one back.
    std::function<void()> overrideLinewidth(float width);
    float getLinewidth() const { return _linewidth; }

    void dispose();

  private:
    // The lines of one outlined mesh, made once for all the parts that share it.
    struct Lines {
        std::shared_ptr<Geometry> geometry;
        bool closed = false;
    };
    struct Entry {
        std::shared_ptr<Drawable> line;
        std::shared_ptr<const Lines> lines;
        std::shared_ptr<Drawable> mask;
        // The pose last copied.
        bool posed = false;
        QMatrix4x4 world;
        bool visible = true;
    };

    void copyPose(const Node& from, Entry& entry);
    void addEntry(Drawable& mesh, const std::shared_ptr<Geometry>& outlined,
                  const std::function<MeshEdges()>& findEdges);
    std::shared_ptr<const Lines> linesOf(const Geometry& outlined,
                                         const std::function<MeshEdges()>& findEdges);

    Renderer* _renderer;
    bool _enabled = false;
    float _linewidth;
    float _thresholdAngle;
    Scene _maskScene;
    Scene _outlineScene;
    std::shared_ptr<Material> _maskMaterial;
    std::shared_ptr<Material> _closedMaskMaterial;
    std::shared_ptr<Material> _outlineMaterial;
    std::unordered_map<const Node*, Entry> _entries;
    MeshKeyedShelf<const Lines> _sharedLines;
};

}  // namespace tevro::render
