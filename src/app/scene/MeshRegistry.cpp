// The mesh registry: registering, rebuilding and dropping the objects' meshes,
// keeping their renderer copies, outline and labels in step, and applying the
// objects' visibility and the draw modes.
#include "app/scene/MeshRegistry.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/render/Drawable.h"
#include "app/render/OutlineRenderer.h"
#include "app/scene/SdfAtlasTextures.h"
#include "app/scene/drawModes.h"
#include "app/scene/meshBuildPool.h"
#include "app/scene/sceneTexts.h"
#include "core/base/consoleLog.h"
#include "core/geometry/annotationMeshes.h"
#include "core/model/BaseModel.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/layerList.h"
#include "core/model/worldBoxOf.h"

namespace tevro::scene {

// Keeps one entry per id, pairing a core mesh with the mirror that copies it into the renderer's
// scene. Entries live in a std::map, whose elements stay put until erased, so `_byId`,
// `_orderEntries` and `_dirty` hold plain pointers to them, and removal must clear all three.
// Whatever hands out or alters a mesh marks its entry dirty. syncAll later runs syncEntry on the
// marked entries, which updates the copies and swaps replaced nodes in the scene and the outline.
// The constructor only stores references, so the scene, labels and stores must stay alive as long
// as the registry is used.
MeshRegistry::MeshRegistry(render::Scene& scene, PartsLabelManager& labels,
                           const SceneStores& stores)
    : _scene(scene), _labels(labels), _stores(stores) {}

// Entries without a model are skipped, and so are those whose root is not a Drawable, as the cast
// then gives null.
void MeshRegistry::attachOutline(render::OutlineRenderer& outline) {
    _outline = &outline;
    for (auto& [id, entry] : _entries) {
        if (auto* drawable = dynamic_cast<render::Drawable*>(entry.mirror->root().get());
            drawable && entry.model) {
            _outline->add(*drawable, objectTypeText(entry.model->type()));
        }
    }
}

// ---------------------------------------------------------------- registry

BaseModel* MeshRegistry::findModel(const std::string& id) {
    return models().find(id);
}

// Only looks up and marks nothing; a caller that goes on to change the mesh has to call markDirty
// itself, or syncAll will pass the entry by.
MeshRegistry::Entry* MeshRegistry::entry(const std::string& id) const {
    const auto found = _byId.find(id);
    return found == _byId.end() ? nullptr : found->second;
}

// The flag keeps `_dirty` free of duplicates, so an entry touched many times between two syncs is
// visited once.
void MeshRegistry::markDirty(Entry& entry) {
    if (!entry.dirty) {
        entry.dirty = true;
        _dirty.push_back(&entry);
    }
}

void MeshRegistry::markAllDirty() {
    for (Entry* e : _orderEntries) {
        markDirty(*e);
    }
}

void MeshRegistry::bindEntryModel(const std::string& id, Entry& entry, BaseModel* model) {
    entry.model = model;
    markDirty(entry);
    if (!model) {
        return;
    }
    // The model may outlive the entry, and the registry.
    std::weak_ptr<int> alive = _alive;
    // The listener captures the id, not the entry's address, and looks it up when it fires: after
    // a removal it finds nothing, and after a rebuild it marks the new entry.
    model->setMeshTouchedListener([this, alive, id] {
        // Must come before any use of `this`, which dangles once the registry is destroyed;
        // `_alive` expires with it.
        if (alive.expired()) {
            return;
        }
        if (Entry* touched = this->entry(id)) {
            markDirty(*touched);
        }
    });
}

// Replaces an id already present, then stores the entry, binds the model and syncs at once, so the
// renderer copy exists when add() goes on to use it.
void MeshRegistry::registerEntry(const std::string& id, SceneObject mesh, BaseModel* model) {
    if (entry(id)) {
        remove(id);
    }
    Entry entry;
    entry.mesh = std::make_unique<SceneObject>(std::move(mesh));
    entry.mirror = std::make_unique<MeshMirror>(&_textures, model && isSolidBodyType(model->type()),
                                                &_geometries);
    const auto placed = _entries.emplace(id, std::move(entry)).first;
    Entry& stored = placed->second;
    // Points at the map's own key, which stays valid until the entry is erased; the caller's
    // string may not live that long.
    stored.id = &placed->first;
    bindEntryModel(id, stored, model);
    _byId.emplace(id, &stored);
    _order.push_back(id);
    _orderEntries.push_back(&stored);
    ++_membership;
    syncEntry(id, stored);
}

// Taking the texts empties the mirror's list, so a text is not started again by the next sync.
void MeshRegistry::startTextLayouts(const std::string& id, Entry& entry) {
    std::vector<std::shared_ptr<SdfText>> texts = entry.mirror->takeUnstartedTexts();
    if (texts.empty()) {
        return;
    }
    const Text3dFontChoice choice = textFontChoice(_stores.settings);
    std::weak_ptr<int> alive = _alive;
    for (const std::shared_ptr<SdfText>& text : texts) {
        startTextLayout(*text, choice, [this, alive, id] {
            if (!alive.expired()) {
                onTextLaidOut(id);
            }
        });
    }
}

// The id may have been removed while its text was being laid out, in which case the report is
// dropped.
void MeshRegistry::onTextLaidOut(const std::string& id) {
    SceneObject* laidOut = mesh(id);
    if (!laidOut) {
        return;
    }
    if (laidOut->tags.hasRole("isComment")) {
        fitCommentTextRects(*laidOut);
    }
    markDirty(*entry(id));
    // Counted here directly, so the next syncAll returns true even if the mirror itself finds no
    // difference.
    ++_changes;
    if (_textLaidOut) {
        _textLaidOut();
    }
}

// Moves the scene from the overlay nodes placed last time to the mirror's present ones. With {A,
// B} placed and {B, C} wanted, A is removed, B is left alone because its parent is already the
// scene, and C is added.
void MeshRegistry::placeOverlays(Entry& entry) {
    const auto& nodes = entry.mirror->overlayNodes();
    if (nodes == entry.overlayNodes) {
        return;
    }
    for (const auto& old : entry.overlayNodes) {
        if (std::find(nodes.begin(), nodes.end(), old) == nodes.end()) {
            _scene.remove(old.get());
        }
    }
    for (const auto& node : nodes) {
        if (node->parent() != &_scene) {
            _scene.add(node);
        }
    }
    entry.overlayNodes = nodes;
}

void MeshRegistry::add(const std::string& id, SceneObject mesh, BaseModel& model) {
    add(id, std::move(mesh), model, std::nullopt, nullptr);
}

void MeshRegistry::add(const std::string& id, SceneObject mesh, BaseModel& model,
                       std::optional<render::MeshEdges> outlineEdges, const void* edgesSource) {
    registerEntry(id, std::move(mesh), &model);
    Entry& entry = *this->entry(id);
    applyVisibility(id);
    // The model gets a raw pointer to the mesh, which the entry owns; remove() detaches it before
    // the mesh is freed.
    model.attachMesh(entry.mesh.get());
    syncDrawModeFor(id, model);
    syncFolderTint(model);
    // The second sync of this call: registerEntry copied the mesh before visibility, draw mode and
    // tint were applied, and those changes must reach the copy too.
    syncEntry(id, entry);
    if (_outline) {
        if (auto* drawable = dynamic_cast<render::Drawable*>(entry.mirror->root().get())) {
            // Edges found earlier fit only the geometry they were computed from, so its address
            // must still match the mesh's outline source; otherwise the outline is added without
            // them.
            if (outlineEdges && entry.mesh->kind == SceneObjectKind::Mesh &&
                edgesSource == outlineSourceOf(*entry.mesh)) {
                _outline->add(*drawable, objectTypeText(model.type()), std::move(*outlineEdges));
            } else {
                _outline->add(*drawable, objectTypeText(model.type()));
            }
        }
    }
    _labels.attachLabel(id, model);
}

void MeshRegistry::addWithoutModel(const std::string& id, SceneObject mesh) {
    registerEntry(id, std::move(mesh), nullptr);
}

// Undoes add() while the entry is still whole: label, outline, model, scene nodes, then the
// look-up structures, and the map element last because everything before it reads the entry.
void MeshRegistry::remove(const std::string& id) {
    auto found = _entries.find(id);
    if (found == _entries.end()) {
        return;
    }
    Entry& entry = found->second;
    const std::string removed = id;  // `id` may be the registry's own copy
    _labels.detachLabel(removed);
    const std::shared_ptr<render::Node> root = entry.mirror->root();
    if (_outline && root) {
        _outline->remove(*root);
    }
    // The model may already be gone; only a model still in the document is unbound.
    if (entry.model && findModel(removed) == entry.model) {
        // The check above compares addresses without following `entry.model`, which may point to a
        // destroyed model.
        entry.model->detachMesh();
    }
    if (root) {
        _scene.remove(root.get());
        render::disposeSubtree(*root);
    }
    for (const auto& overlay : entry.overlayNodes) {
        _scene.remove(overlay.get());
        render::disposeSubtree(*overlay);
    }
    const auto at = std::find(_order.begin(), _order.end(), removed);
    if (at != _order.end()) {
        // Both vectors lose the same position, as they are read in parallel: removing "b" from {a,
        // b, c} erases index 1 in each. `_order` goes second because `at` points into it.
        _orderEntries.erase(_orderEntries.begin() + (at - _order.begin()));
        _order.erase(at);
    }
    // A pointer left in `_dirty` would make the next syncAll read a freed entry.
    if (entry.dirty) {
        std::erase(_dirty, &entry);
    }
    _byId.erase(removed);
    _entries.erase(found);
    ++_changes;
    ++_membership;
}

SceneObject* MeshRegistry::mesh(const std::string& id) {
    Entry* found = entry(id);
    if (!found) {
        return nullptr;
    }
    markDirty(*found);  // the caller may change it
    return found->mesh.get();
}

const SceneObject* MeshRegistry::peekMesh(const std::string& id) const {
    const Entry* found = entry(id);
    return found ? found->mesh.get() : nullptr;
}

std::pair<SceneObject*, BaseModel*> MeshRegistry::meshAndModel(const std::string& id) {
    Entry* found = entry(id);
    if (!found) {
        return {nullptr, nullptr};
    }
    markDirty(*found);
    return {found->mesh.get(), documentModel(id, *found)};
}

MeshRegistry::MeshWithBox MeshRegistry::meshAndKeptBox(const std::string& id) {
    Entry* found = entry(id);
    if (!found) {
        return {};
    }
    markDirty(*found);
    const std::uint64_t shape = found->mirror->shapeChanges();
    // The outer optional is empty until a box was first computed; an empty inner one is a kept
    // result meaning the mesh has no box. A box kept at shape count 4 is reused while the count is
    // 4 and computed again once a sync raises it to 5.
    if (!found->keptBox || found->keptBoxShape != shape) {
        found->keptBox = geometryBoxesInWorld(*found->mesh);
        found->keptBoxShape = shape;
    }
    return {found->mesh.get(), documentModel(id, *found), *found->keptBox};
}

render::Node* MeshRegistry::renderNode(const std::string& id) {
    Entry* found = entry(id);
    if (!found) {
        return nullptr;
    }
    // Syncs right away instead of waiting for syncAll, then leaves the entry marked so that
    // syncAll looks at it again.
    syncEntry(id, *found);
    markDirty(*found);
    return found->mirror->root().get();
}

std::vector<MeshRegistry::Registered> MeshRegistry::syncedInOrder() {
    // This walk goes by id, while the returned list is in registration order.
    for (auto& [id, entry] : _entries) {
        syncEntry(id, entry);
    }
    return lastInOrder();
}

std::vector<MeshRegistry::Registered> MeshRegistry::lastInOrder() {
    markAllDirty();  // every mesh is handed out
    std::vector<Registered> out;
    out.reserve(_order.size());
    for (std::size_t i = 0; i < _order.size(); ++i) {
        Entry& entry = *_orderEntries[i];
        // The result refers to the strings in `_order` and to the entries' meshes, so it must not
        // be kept across adding or removing a mesh.
        out.push_back({_order[i], *entry.mesh, entry.mirror->root().get(),
                       documentModel(_order[i], entry)});
    }
    return out;
}

void MeshRegistry::applySelection(const std::vector<std::string>& ids,
                                  const std::optional<std::string>& primary) {
    // A fresh number for each call makes all earlier marks stale without clearing them: in the
    // third call the listed entries get 3, and one still holding 2 counts as unselected. Unknown
    // ids are ignored and repeated ones do no harm.
    const std::uint64_t mark = ++_selectionMarks;
    for (const std::string& id : ids) {
        if (Entry* found = entry(id)) {
            found->selectionMark = mark;
        }
    }
    const Entry* primaryEntry = primary ? entry(*primary) : nullptr;
    for (std::size_t i = 0; i < _order.size(); ++i) {
        Entry& e = *_orderEntries[i];
        if (BaseModel* model = documentModel(_order[i], e)) {
            // With no primary, or one that is not registered, `primaryEntry` is null and matches
            // no entry, so every model is told it is not primary.
            model->setPrimary(&e == primaryEntry);
            model->setSelected(e.selectionMark == mark);
        }
    }
}

BaseModel* MeshRegistry::documentModel(const std::string& id, Entry& entry) const {
    if (!_stores.objects) {
        return nullptr;
    }
    const auto& list = _stores.objects->objects();
    // The remembered slot is only a hint, used if it is in range and still holds this id. If an
    // earlier object was deleted and the model moved from slot 5 to 4, the check fails and the
    // look-up stores 4. SIZE_MAX fails the range check, so an id not found is looked up again each
    // time.
    if (entry.modelSlot < list.size() && list[entry.modelSlot]->id() == id) {
        return list[entry.modelSlot].get();
    }
    const std::optional<std::size_t> at = models().indexOf(id);
    entry.modelSlot = at.value_or(SIZE_MAX);
    return at ? list[*at].get() : nullptr;
}

const render::Node* MeshRegistry::lastRenderNode(const std::string& id) const {
    const Entry* found = entry(id);
    return found ? found->mirror->root().get() : nullptr;
}

void MeshRegistry::rebuild(const std::string& id) {
    BaseModel* model = findModel(id);
    if (!model) {
        return;
    }
    // The old mesh goes before the new one is made, so if createMesh throws, the id stays
    // unregistered and the error is logged.
    remove(id);
    SceneObject mesh;
    try {
        mesh = model->createMesh();
    } catch (const std::exception& e) {
        consoleError(std::string("[SceneController] rebuildMesh failed: ") + e.what());
        return;
    }
    add(id, std::move(mesh), *model);
}

void MeshRegistry::rebuildAll() {
    if (!_stores.objects) {
        return;
    }
    // The ids are copied first, so the loop does not walk the store's list while models build
    // their meshes.
    std::vector<std::string> ids;
    for (const auto& model : _stores.objects->objects()) {
        ids.push_back(model->id());
    }
    for (const std::string& id : ids) {
        rebuild(id);
    }
}

void MeshRegistry::bindModel(const std::string& id, BaseModel& model) {
    if (Entry* found = entry(id)) {
        bindEntryModel(id, *found, &model);
    }
}

void MeshRegistry::notifyModelReplaced(const std::string& id, BaseModel& model) {
    bindModel(id, model);
    _labels.replaceModelRef(id, model);
}

// Does more than the outline: the whole renderer copy is dropped and built again from the core
// mesh, while the entry, its model and its place in the order stay.
void MeshRegistry::refreshOutlineFor(const std::string& id) {
    Entry* found = this->entry(id);
    if (!found) {
        return;
    }
    Entry& entry = *found;
    markDirty(entry);
    // The geometry may have been rebuilt in place: copy everything again.
    const std::shared_ptr<render::Node> old = entry.mirror->root();
    if (_outline && old) {
        _outline->remove(*old);
    }
    // After this the mirror has no root, so syncEntry sees no old node and just adds the new one.
    // That is why the old root is unlinked and disposed here, through the pointer taken
    // beforehand.
    entry.mirror->invalidate();
    if (old) {
        _scene.remove(old.get());
        render::disposeSubtree(*old);
    }
    syncEntry(id, entry);
}

void MeshRegistry::syncEntry(const std::string& id, Entry& entry) {
    // Held by value, because sync() may let go of the root while the outline and the scene still
    // have to be told to drop it.
    const std::shared_ptr<render::Node> old = entry.mirror->root();
    const std::uint64_t geometryBefore = entry.mirror->geometryChanges();
    const std::uint64_t changesBefore = entry.mirror->changes();
    const bool replaced = entry.mirror->sync(*entry.mesh);
    // Adds only what this sync contributed: a mirror count going from 7 to 8 raises the registry's
    // by 1.
    _changes += entry.mirror->changes() - changesBefore;
    const std::shared_ptr<render::Node>& root = entry.mirror->root();
    if (replaced) {
        ++_membership;
        if (old) {
            if (_outline) {
                _outline->remove(*old);
            }
            _scene.remove(old.get());
            render::disposeSubtree(*old);
        }
        _scene.add(root);
    }
    placeOverlays(entry);
    startTextLayouts(id, entry);
    // Changes of pose or material alone do not refresh the outline; only a new root or newly
    // copied geometry does.
    if (_outline && entry.model &&
        (replaced || geometryBefore != entry.mirror->geometryChanges())) {
        if (auto* drawable = dynamic_cast<render::Drawable*>(root.get())) {
            _outline->refresh(*drawable, objectTypeText(entry.model->type()));
        }
    }
}

std::vector<render::Node*> MeshRegistry::roots() const {
    std::vector<render::Node*> roots;
    roots.reserve(_entries.size());
    for (const auto& [id, entry] : _entries) {
        if (entry.mirror->root()) {
            roots.push_back(entry.mirror->root().get());
        }
    }
    return roots;
}

bool MeshRegistry::syncAll() {
    programGlyphPages().startFrame();
    // In the entries' order, as a walk over them all takes them: roots built
    // anew join the scene in that order.
    std::vector<Entry*> dirty = std::move(_dirty);
    _dirty.clear();
    std::sort(dirty.begin(), dirty.end(),
              [](const Entry* a, const Entry* b) { return *a->id < *b->id; });
    // All flags come down before the first sync, so a mark made while syncing queues the entry for
    // the next call; with its flag still up, markDirty would ignore it.
    for (Entry* entry : dirty) {
        entry->dirty = false;
    }
    _lastSyncVisits = dirty.size();
    for (Entry* entry : dirty) {
        syncEntry(*entry->id, *entry);
    }
    // Compares with the count at the previous syncAll, so changes made in between by add(),
    // remove() or renderNode() are reported too. If the last call saw 10 and a removal made it 11,
    // this returns true even with nothing dirty, and the next call returns false.
    const bool changed = _changes != _changesSynced;
    _changesSynced = _changes;
    return changed;
}

// ---------------------------------------------------------------- visibility

void MeshRegistry::applyVisibility(const std::string& id) {
    Entry* found = this->entry(id);
    if (!found) {
        return;
    }
    Entry& entry = *found;
    markDirty(entry);
    // An entry registered without a model can still take its visibility from a document model with
    // the same id.
    BaseModel* model = entry.model ? entry.model : findModel(id);
    if (!model) {
        return;
    }
    const ObjectRecord& record = model->record();
    // Static, so that the reference below has a lasting list to bind to while no layer store is
    // connected.
    static const std::vector<LayerRecord> NO_LAYERS;
    const std::vector<LayerRecord>& layers =
        _stores.layers ? _stores.layers->state().layers : NO_LAYERS;
    entry.mesh->visible = isObjectEffectivelyVisible(layers, record.layerId, record.visible);
    syncFolderTint(*model);
}

void MeshRegistry::syncFolderTint(BaseModel& model) {
    if (!model.isFolderColorTarget()) {
        return;
    }
    std::optional<ColorRgb> tint;
    if (_stores.layers) {
        const LayerRecord* own = findLayer(_stores.layers->state().layers, model.record().layerId);
        if (own && own->colorMode) {
            tint = own->color;
        }
    }
    // An empty tint is passed on as well, when the layer is not found or has its color mode off,
    // so an earlier tint is not simply left standing.
    model.setFolderTint(tint);
}

void MeshRegistry::applyAllVisibilities() {
    for (const std::string& id : _order) {
        applyVisibility(id);
    }
}

// ---------------------------------------------------------------- draw modes

DrawMode MeshRegistry::currentDrawMode() const {
    // The editor store's mode wins; the mode kept by setDrawMode counts only while no editor store
    // is connected.
    return _stores.editor ? _stores.editor->state().drawMode : _drawMode;
}

// Screws take only the on-top flag, solid bodies take faces, edges and on-top, and other types are
// left alone.
void MeshRegistry::applyDrawMode(Entry& entry, DrawMode mode, bool forMeshSync) {
    if (!entry.model) {
        return;
    }
    const ObjectType type = entry.model->type();
    DrawModeFlags flags = drawModeFlags(mode);
    if (type == ObjectType::Screw) {
        setSubtreeOnTop(*entry.mesh, flags.onTop);
    } else if (isSolidBodyType(type)) {
        if (entry.model->record().dummy) {
            // Dummies do not follow the draw mode: a mode switch leaves them as they are, and
            // syncing a mesh gives them the same fixed flags whatever the mode.
            if (!forMeshSync) {
                return;
            }
            flags = {false, true, false};
        }
        applyFaceEdgeVisibility(*entry.mesh, flags.faces, flags.edges, flags.onTop);
    }
}

// Applies `mode` to the present meshes without writing it to the editor store, so with a store
// connected, meshes added later take the store's mode instead.
void MeshRegistry::setDrawMode(DrawMode mode) {
    _drawMode = mode;
    for (auto& [id, entry] : _entries) {
        applyDrawMode(entry, mode, false);
        markDirty(entry);
    }
}

void MeshRegistry::syncDrawModeFor(const std::string& id, BaseModel& model) {
    Entry* found = entry(id);
    if (!found) {
        return;
    }
    // Rebinds before applying, since applyDrawMode reads type and record from the entry's model;
    // binding also marks the entry for the next syncAll.
    bindEntryModel(id, *found, &model);
    applyDrawMode(*found, currentDrawMode(), true);
}

}  // namespace tevro::scene
