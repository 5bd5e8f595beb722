// The renderer's copy of one object's core scene object: the same tree of
// groups, meshes and line sets, with geometry, materials, pose and tags carried
// over; a laid-out text becomes a mesh of its glyph quads drawn from the atlas
// pages, and the overlay children (drawn in world coordinates) get nodes of
// their own for the owner to put beside the root. The core tree stays the truth (the models' appearance rules and the
// draw modes write there); sync() brings the copy up to date cheaply, re-reading
// only materials whose version moved and geometry whose buffers were replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/Drawable.h"
#include "app/render/Node.h"
#include "core/geometry/SceneObject.h"

namespace tevro::scene {

class GeometryShelf;
class TextureLibrary;

class MeshMirror {
  public:
    // Standard materials of part bodies are drawn with this saturation.
    static constexpr float PART_SATURATION = 0.5f;

    // With a shelf, objects that share a mesh get one renderer geometry for it.
    MeshMirror(TextureLibrary* textures, bool desaturate, GeometryShelf* shelf = nullptr)
        : _textures(textures), _shelf(shelf), _desaturate(desaturate) {}

    // Brings the copy in line with `source`; true when the root node was
    // replaced (a first build, or a change of node kind at the root).
    bool sync(const SceneObject& source);
    // The next sync rebuilds every node and re-reads all geometry.
    void invalidate() {
        _root = {};
        _overlays.clear();
        _overlayNodes.clear();
    }

    const std::shared_ptr<render::Node>& root() const { return _root.node; }
    // The copies of the overlay children, in order; the root's tags list them too.
    const std::vector<std::shared_ptr<render::Node>>& overlayNodes() const {
        return _overlayNodes;
    }
    // The texts met since the last call whose layout nobody started yet (a
    // mesh registered, or texts made anew by a rebuild in place).
    std::vector<std::shared_ptr<SdfText>> takeUnstartedTexts() { return std::move(_unstarted); }
    // Counts the geometry copies made so far (an outline must follow them).
    std::uint64_t geometryChanges() const { return _geometryChanges; }
    // Counts the syncs that changed anything the renderer draws.
    std::uint64_t changes() const { return _changes; }
    // Counts the syncs (and rebuilds) that changed the tree's poses, geometry or
    // nodes: what its bounds are made of, not its materials or tags.
    std::uint64_t shapeChanges() const { return _shapeChanges; }

  private:
    struct Mirrored {
        std::shared_ptr<render::Node> node;
        render::NodeKind kind = render::NodeKind::Group;
        const float* positions = nullptr;
        std::size_t positionCount = 0;
        const std::uint32_t* indices = nullptr;
        std::size_t indexCount = 0;
        const float* normals = nullptr;
        const MeshData* outlineSource = nullptr;
        std::vector<std::uint64_t> materialVersions;
        // The materials made for the drawable (its slots may hold a preview's for a while).
        std::vector<std::shared_ptr<render::Material>> materials;
        const SdfText* text = nullptr;  // the text and the layout it was built from
        std::uint64_t textGeneration = 0;
        std::vector<Mirrored> children;
    };

    render::NodeKind kindFor(const SceneObject& source) const;
    void build(const SceneObject& source, Mirrored& out);
    // True when anything differed.
    bool update(const SceneObject& source, Mirrored& m);
    void copyGeometry(const SceneObject& source, Mirrored& m);
    void buildText(const SceneObject& source, Mirrored& out);
    void copyTextMaterial(const SceneObject& source, render::Material& to) const;
    // Brings one tree up to date; `replaced` when its root node was built anew.
    bool syncTree(const SceneObject& source, Mirrored& m, bool& replaced);
    bool syncOverlays(const SceneObject& source);
    void copyMaterial(const SceneMaterial& from, render::Material& to, bool line) const;
    static bool sameShape(const SceneObject& source, const Mirrored& m, render::NodeKind kind);

    TextureLibrary* _textures;
    GeometryShelf* _shelf;
    bool _desaturate;
    Mirrored _root;
    std::vector<Mirrored> _overlays;
    std::vector<std::shared_ptr<render::Node>> _overlayNodes;
    std::vector<std::shared_ptr<SdfText>> _unstarted;
    std::uint64_t _geometryChanges = 0;
    std::uint64_t _changes = 0;
    std::uint64_t _shapeChanges = 0;
    bool _shapeChanged = false;  // during one sync
};

}  // namespace tevro::scene
