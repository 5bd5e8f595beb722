// The meshes that show the document's objects: each object's core scene object,
// its copy in the renderer's scene and the model bound to it, kept in insertion
// order. The objects' visibility (layers, folder tints) and the view's draw
// mode are applied to them here; the outline and the part-name labels follow
// every mesh that has a model. Each mesh's texts are laid out when it comes,
// and its overlay children stand in the scene beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/render/Node.h"
#include "app/render/Scene.h"
#include "app/render/featureEdges.h"
#include "app/scene/GeometryShelf.h"
#include "app/scene/MeshMirror.h"
#include "app/scene/PartsLabelManager.h"
#include "app/scene/SceneStores.h"
#include "app/scene/TextureLibrary.h"
#include "app/scene/modelLookup.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/SceneObject.h"
#include "core/model/EditorStore.h"

namespace tevro {
class BaseModel;
}  // namespace tevro

namespace tevro::render {
class OutlineRenderer;
}  // namespace tevro::render

namespace tevro::scene {

class MeshRegistry {
  public:
    // The stores are read at each call, so they may be connected later.
    MeshRegistry(render::Scene& scene, PartsLabelManager& labels, const SceneStores& stores);
    MeshRegistry(const MeshRegistry&) = delete;
    MeshRegistry& operator=(const MeshRegistry&) = delete;

    // The outline comes with the first mount: every mesh with a model is added
    // to it then, and later ones as they come.
    void attachOutline(render::OutlineRenderer& outline);
    // Only forgets it; the owner disposes it.
    void detachOutline() { _outline = nullptr; }

    // Takes the mesh over and binds it to the model; an id already there is replaced.
    void add(const std::string& id, SceneObject mesh, BaseModel& model);
    // The same with the outline's edges found with the mesh (buildMeshes);
    // they are used while the mesh's outlined geometry is still `edgesSource`.
    void add(const std::string& id, SceneObject mesh, BaseModel& model,
             std::optional<render::MeshEdges> outlineEdges, const void* edgesSource);
    // No model: no draw mode, tint, outline or label.
    void addWithoutModel(const std::string& id, SceneObject mesh);
    void remove(const std::string& id);
    void rebuild(const std::string& id);
    void rebuildAll();
    SceneObject* mesh(const std::string& id);
    // The mesh to look at only (a pass choosing what to change through mesh()).
    const SceneObject* peekMesh(const std::string& id) const;
    // The mesh and the document's model of an id in one look-up; either may be null.
    std::pair<SceneObject*, BaseModel*> meshAndModel(const std::string& id);
    struct MeshWithBox {
        SceneObject* mesh = nullptr;
        BaseModel* model = nullptr;
        std::optional<BoundingBox> geometryBox;  // geometryBoxesInWorld of the mesh
    };
    // meshAndModel with the mesh's geometryBoxesInWorld, kept in the entry while
    // its renderer copy's tree keeps its shape. Only for callers that have just
    // brought the copies up to date, so that each core tree is its copy's.
    MeshWithBox meshAndKeptBox(const std::string& id);
    // The renderer's node (brought up to date), or null.
    render::Node* renderNode(const std::string& id);
    // The renderer's node as it was last brought up to date, or null.
    const render::Node* lastRenderNode(const std::string& id) const;
    const std::vector<std::string>& ids() const { return _order; }
    struct Registered {
        const std::string& id;
        SceneObject& mesh;
        render::Node* node;          // null while it has no renderer copy
        BaseModel* model = nullptr;  // the document's model of the id, or null
    };
    // Every mesh in registration order, its renderer copy brought up to date
    // (picks and boxes visit them all on each pointer move).
    std::vector<Registered> syncedInOrder();
    // The same without bringing anything up to date.
    std::vector<Registered> lastInOrder();
    // Tells each registered mesh's document model, in order, whether it is
    // `primary` and whether its id is among `ids`: one look-up per id, none per mesh.
    void applySelection(const std::vector<std::string>& ids,
                        const std::optional<std::string>& primary);
    std::vector<render::Node*> roots() const;
    // Counts meshes and renderer copies coming and going, not their changes.
    std::uint64_t membership() const { return _membership; }
    // Counts the synced changes of anything drawn: a mesh added, removed, moved,
    // re-posed or rebuilt (and its copy replaced).
    std::uint64_t changes() const { return _changes; }
    TextureLibrary& textures() { return _textures; }
    // Runs when a text's layout arrived (the view draws again).
    void setTextLaidOutListener(std::function<void()> listener) {
        _textLaidOut = std::move(listener);
    }
    // The document's models by id, kept until the document's list changes.
    const ModelLookup& models() const { return _models.get(_stores.objects); }
    // Called when the document's list of objects changed.
    void forgetModels() { _models.forget(); }

    // Binds a new model instance to the object's mesh (when it has one).
    void bindModel(const std::string& id, BaseModel& model);
    // bindModel, and the part-name label follows too.
    void notifyModelReplaced(const std::string& id, BaseModel& model);
    void refreshOutlineFor(const std::string& id);
    // Brings the renderer's copies up to date; true when anything drawn changed
    // since the last call (a mesh added, removed or changed). Only the meshes
    // that may have changed are looked at: those handed out (to be changed),
    // those whose model touched them, re-posed, re-tinted or re-laid-out ones.
    bool syncAll();
    // How many meshes the last syncAll looked at.
    std::size_t lastSyncVisits() const { return _lastSyncVisits; }

    void applyVisibility(const std::string& id);
    void applyAllVisibilities();
    void syncFolderTint(BaseModel& model);

    void setDrawMode(DrawMode mode);
    void syncDrawModeFor(const std::string& id, BaseModel& model);

  private:
    struct Entry {
        std::unique_ptr<SceneObject> mesh;
        std::unique_ptr<MeshMirror> mirror;
        BaseModel* model = nullptr;
        std::vector<std::shared_ptr<render::Node>> overlayNodes;  // in the scene
        // Where the id's model stood in the document's list when last looked up.
        std::size_t modelSlot = SIZE_MAX;
        std::uint64_t selectionMark = 0;  // equals `_selectionMarks` while selected
        // geometryBoxesInWorld of the mesh at the copy's shapeChanges `keptBoxShape`.
        std::optional<std::optional<BoundingBox>> keptBox;
        std::uint64_t keptBoxShape = 0;
        const std::string* id = nullptr;  // its key in `_entries`
        bool dirty = false;               // in `_dirty`
    };

    BaseModel* findModel(const std::string& id);
    // The document's model of an entry, checked against the list as it is now.
    BaseModel* documentModel(const std::string& id, Entry& entry) const;
    Entry* entry(const std::string& id) const;
    void registerEntry(const std::string& id, SceneObject mesh, BaseModel* model);
    // Brings the renderer's copy of one entry up to date, re-linking a replaced root.
    void syncEntry(const std::string& id, Entry& entry);
    void applyDrawMode(Entry& entry, DrawMode mode, bool forMeshSync);
    DrawMode currentDrawMode() const;
    void startTextLayouts(const std::string& id, Entry& entry);
    void onTextLaidOut(const std::string& id);
    void placeOverlays(Entry& entry);
    // The next syncAll looks at the entry (at all of them).
    void markDirty(Entry& entry);
    void markAllDirty();
    // Binds the model to the entry; its touches of the mesh mark the entry.
    void bindEntryModel(const std::string& id, Entry& entry, BaseModel* model);

    render::Scene& _scene;
    PartsLabelManager& _labels;
    const SceneStores& _stores;
    render::OutlineRenderer* _outline = nullptr;
    // Before the entries, so that it outlives their mirrors.
    TextureLibrary _textures;
    GeometryShelf _geometries;  // the parts' meshes that several parts share
    std::map<std::string, Entry> _entries;
    // The entries by id and in order, without a string comparison per step
    // (pointer moves walk them all).
    std::unordered_map<std::string, Entry*> _byId;
    std::vector<std::string> _order;    // insertion order; a rebuilt mesh moves to the end
    std::vector<Entry*> _orderEntries;  // the entries of `_order`, in the same places
    std::vector<Entry*> _dirty;         // what the next syncAll looks at
    std::size_t _lastSyncVisits = 0;
    mutable ModelLookupCache _models;
    DrawMode _drawMode = DrawMode::FaceAndEdge;
    std::uint64_t _changes = 0;
    std::uint64_t _changesSynced = 0;
    std::uint64_t _membership = 0;
    std::uint64_t _selectionMarks = 0;
    std::function<void()> _textLaidOut;
    // Text reports may come after the registry is gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace tevro::scene
