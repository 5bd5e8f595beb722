// Folder actions.
#include "core/model/LayerStore.h"

#include "core/base/i18n/I18n.h"
#include "core/model/ObjectStore.h"

#include <algorithm>
#include <unordered_set>

namespace tevro {

namespace {

// Edits a folder tree stored as a flat list, where parentId gives the nesting and list order gives
// the order among siblings. Edits such as adding, removing or moving a folder run inside a history
// step of the object store, check their ids there and then change the state through update.
// Restoring, replaying history and applying a visibility list write the state directly, without a
// step. The root folder cannot be removed or moved, and it becomes active when the active folder
// disappears. Index lookups give the list size for an unknown id.
std::size_t indexOf(const std::vector<LayerRecord>& layers, int id) {
    return static_cast<std::size_t>(
        std::find_if(layers.begin(), layers.end(),
                     [id](const LayerRecord& l) { return l.id == id; }) -
        layers.begin());
}

}  // namespace

// Placing a folder under itself or one of its own descendants would cut that branch off from the
// root.
bool LayerStore::wouldCycle(int id, int parent) const {
    return isLayerSelfOrAncestor(state().layers, id, parent);
}

// Leaves the active folder id alone, so the new list should still contain it.
void LayerStore::setLayers(std::vector<LayerRecord> layers) {
    update([&](LayerState& s) { s.layers = std::move(layers); });
}

LayerRecord LayerStore::addLayer(const std::optional<std::string>& name,
                                 std::optional<std::optional<int>> parentId) {
    return _objects.runInHistoryStep([&] { return addLayerNoHistory(name, parentId); });
}

LayerRecord LayerStore::addLayerNoHistory(const std::optional<std::string>& name,
                                          std::optional<std::optional<int>> parentId) {
    const std::vector<LayerRecord>& layers = state().layers;
    // Two levels of optional: leaving the argument out means the active folder, while passing an
    // empty inner value means the root. With folder 3 active, the first gives parent 3 and the
    // second the root. A parent that does not exist also becomes the root.
    std::optional<int> parent = parentId ? *parentId : std::optional<int>(state().activeLayerId);
    if (!parent || !exists(*parent)) {
        parent = ROOT_LAYER_ID;
    }
    LayerRecord layer;
    // Needed before the name, since the default name contains the id.
    layer.id = nextLayerId(layers);
    layer.name =
        name ? *name : t("panel.layer.defaultFolderNameTpl", {{"id", std::to_string(layer.id)}});
    layer.color = nextLayerColor(layers);
    layer.colorMode = anyFolderColorMode(layers);
    layer.parentId = parent;
    // Adding and activating share one update, so the active id never points at a folder that is
    // not in the list yet.
    update([&](LayerState& s) {
        s.layers.push_back(layer);
        s.activeLayerId = layer.id;
    });
    return layer;
}

// Removes the folder but keeps its contents. Objects go to the root, while child folders move up
// one level: removing folder 5 from inside folder 2 puts its child 7 into 2.
void LayerStore::removeLayer(int id) {
    _objects.runInHistoryStep([&] {
        if (id == ROOT_LAYER_ID || !exists(id)) {
            return;
        }
        for (const std::string& objectId : _objects.objectIdsInLayers({id})) {
            _objects.edit(objectId, [](ObjectRecord& r) { r.layerId = ROOT_LAYER_ID; });
        }
        update([&](LayerState& s) {
            // Copied out first, because the record it comes from is erased below.
            const std::optional<int> parent = findLayer(s.layers, id)->parentId;
            for (LayerRecord& layer : s.layers) {
                if (layer.parentId == id) {
                    layer.parentId = parent;
                }
            }
            std::erase_if(s.layers, [id](const LayerRecord& l) { return l.id == id; });
            if (s.activeLayerId == id) {
                s.activeLayerId = ROOT_LAYER_ID;
            }
        });
    });
}

void LayerStore::removeLayerWithDescendants(int id) {
    _objects.runInHistoryStep([&] {
        if (id == ROOT_LAYER_ID || !exists(id)) {
            return;
        }
        // The folder itself is added to its descendants, so that its own objects and record go
        // too.
        std::vector<int> doomed = collectDescendantLayerIds(state().layers, id);
        doomed.push_back(id);
        // The variant without history, as this already runs inside a step. Objects go before their
        // folders, so none is left pointing at a removed one.
        _objects.removeObjectsByIdsNoHistory(_objects.objectIdsInLayers(doomed));
        const std::unordered_set<int> gone(doomed.begin(), doomed.end());
        update([&](LayerState& s) {
            std::erase_if(s.layers, [&](const LayerRecord& l) { return gone.count(l.id) > 0; });
            if (gone.count(s.activeLayerId) > 0) {
                s.activeLayerId = ROOT_LAYER_ID;
            }
        });
    });
}

// Fields missing from the patch keep their value. The existence check comes first because the
// lookup result is dereferenced without a test.
void LayerStore::updateLayer(int id, const LayerPatch& patch) {
    _objects.runInHistoryStep([&] {
        if (!exists(id)) {
            return;
        }
        update([&](LayerState& s) {
            LayerRecord& layer = *findLayer(s.layers, id);
            layer.name = patch.name.value_or(layer.name);
            layer.visible = patch.visible.value_or(layer.visible);
            layer.locked = patch.locked.value_or(layer.locked);
            layer.color = patch.color.value_or(layer.color);
            layer.colorMode = patch.colorMode.value_or(layer.colorMode);
        });
    });
}

void LayerStore::setLayerParent(int id, std::optional<int> parentId) {
    _objects.runInHistoryStep([&] {
        const int parent = parentId.value_or(ROOT_LAYER_ID);
        // The order matters: the last test dereferences the lookup and relies on exists(id) having
        // passed. An unchanged parent ends here too, without an update.
        if (id == ROOT_LAYER_ID || !exists(id) || !exists(parent) || wouldCycle(id, parent) ||
            findLayer(state().layers, id)->parentId == parent) {
            return;
        }
        // Only the link changes; the folder keeps its place in the list, unlike in reorderLayer.
        update([&](LayerState& s) { findLayer(s.layers, id)->parentId = parent; });
    });
}

void LayerStore::toggleLayerVisible(int id) {
    _objects.runInHistoryStep([&] {
        if (exists(id)) {
            update([&](LayerState& s) {
                LayerRecord& layer = *findLayer(s.layers, id);
                layer.visible = !layer.visible;
            });
        }
    });
}

// Sets only the root's direct children and keeps the root itself visible. Deeper folders keep
// their own flag: if folder 5 inside folder 2 is hidden, showing all turns 2 on and leaves 5
// hidden.
void LayerStore::setAllLayersVisible(bool visible) {
    _objects.runInHistoryStep([&] {
        update([&](LayerState& s) {
            for (LayerRecord& layer : s.layers) {
                if (layer.id == ROOT_LAYER_ID) {
                    layer.visible = true;
                } else if (layer.parentId == ROOT_LAYER_ID) {
                    layer.visible = visible;
                }
            }
        });
    });
}

void LayerStore::toggleLayerLocked(int id) {
    _objects.runInHistoryStep([&] {
        if (exists(id)) {
            update([&](LayerState& s) {
                LayerRecord& layer = *findLayer(s.layers, id);
                layer.locked = !layer.locked;
            });
        }
    });
}

void LayerStore::setFolderColorModeAll(bool on) {
    _objects.runInHistoryStep([&] {
        update([&](LayerState& s) {
            for (LayerRecord& layer : s.layers) {
                layer.colorMode = on;
            }
        });
    });
}

void LayerStore::reorderLayer(int id, std::optional<int> parentId, std::optional<int> beforeId) {
    _objects.runInHistoryStep([&] {
        const int parent = parentId.value_or(ROOT_LAYER_ID);
        // A folder cannot be placed before itself: once it is taken out of the list below, that
        // position could no longer be found.
        if (id == ROOT_LAYER_ID || !exists(id) || !exists(parent) || wouldCycle(id, parent) ||
            beforeId == id) {
            return;
        }
        std::vector<LayerRecord> layers = state().layers;
        const std::size_t from = indexOf(layers, id);
        LayerRecord moved = layers[from];
        layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(from));
        moved.parentId = parent;
        // The default is the end of the list, used when the new parent has no other children.
        std::size_t at = layers.size();
        if (!beforeId) {
            // Searches backwards for the parent's last direct child and inserts just after it. The
            // test decrements after comparing, so the unsigned index does not wrap at zero.
            for (std::size_t i = layers.size(); i-- > 0;) {
                if (layers[i].parentId == parent) {
                    at = i + 1;
                    break;
                }
            }
        } else {
            // Looked up after the erase, which shifts later entries down by one. Moving A before C
            // in root, A, B, C leaves root, B, C; C is now at 2, giving root, B, A, C. An unknown
            // id gives the list size, so the folder goes last.
            at = indexOf(layers, *beforeId);
        }
        layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(at), std::move(moved));
        setLayers(std::move(layers));
    });
}

void LayerStore::moveLayerWithinSiblings(int id, SiblingDirection direction) {
    _objects.runInHistoryStep([&] {
        if (!exists(id)) {
            return;
        }
        const std::vector<LayerRecord>& layers = state().layers;
        const std::optional<int> parent = findLayer(layers, id)->parentId;
        // Siblings need not be adjacent in the list, so their list positions are collected first.
        // With siblings at 1, 4 and 6, moving the one at 4 up swaps entries 1 and 4 and leaves
        // those between in place.
        std::vector<std::size_t> siblings;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (layers[i].parentId == parent) {
                siblings.push_back(i);
            }
        }
        const auto self = std::find(siblings.begin(), siblings.end(), indexOf(layers, id));
        const bool up = direction == SiblingDirection::Up;
        // The first sibling cannot go up nor the last one down; this also keeps the neighbour
        // lookup below within range.
        if (self == siblings.end() || (up && self == siblings.begin()) ||
            (!up && self + 1 == siblings.end())) {
            return;
        }
        const std::size_t other = up ? *(self - 1) : *(self + 1);
        const std::size_t mine = *self;
        update([&](LayerState& s) { std::swap(s.layers[mine], s.layers[other]); });
    });
}

void LayerStore::setActiveLayer(int id) {
    if (exists(id)) {
        setField(&LayerState::activeLayerId, id);
    }
}

// The incoming list is repaired before use, and the active folder restarts at the root, since the
// old id may mean nothing in the new list.
void LayerStore::restoreLayers(std::vector<LayerRecord> layers) {
    update([&](LayerState& s) {
        s.layers = repairLayerList(std::move(layers));
        s.activeLayerId = ROOT_LAYER_ID;
    });
}

// Unlike restoreLayers, keeps the active folder if the replayed list still has it, so undo and
// redo do not needlessly move the user elsewhere.
void LayerStore::applyHistoryLayers(const std::vector<LayerRecord>& layers) {
    update([&](LayerState& s) {
        s.layers = layers;
        if (!findLayer(s.layers, s.activeLayerId)) {
            s.activeLayerId = ROOT_LAYER_ID;
        }
    });
}

std::vector<int> LayerStore::getVisibleLayerIds() const {
    std::vector<int> ids;
    for (const LayerRecord& layer : state().layers) {
        if (layer.visible) {
            ids.push_back(layer.id);
        }
    }
    return ids;
}

// Counterpart of getVisibleLayerIds: folders in the list are shown and the others hidden. Ids that
// match no folder have no effect.
void LayerStore::applyVisibleLayerIds(const std::vector<int>& ids) {
    const auto listed = [&ids](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    const std::vector<LayerRecord>& layers = state().layers;
    const bool unchanged = std::all_of(layers.begin(), layers.end(), [&](const LayerRecord& l) {
        return l.visible == listed(l.id);
    });
    if (unchanged) {
        return;  // the listeners hear nothing
    }
    update([&](LayerState& s) {
        for (LayerRecord& layer : s.layers) {
            layer.visible = listed(layer.id);
        }
    });
}

// Also resets the active folder and any pending expand request, as the whole state is replaced.
void LayerStore::resetToDefault() {
    update([](LayerState& s) { s = LayerState{}; });
}

// The request stays in the state until clearExpandRequest or a reset removes it; an unknown id
// leaves an earlier request in place.
void LayerStore::requestExpand(int id) {
    if (exists(id)) {
        setField(&LayerState::requestExpandLayerId, std::optional<int>(id));
    }
}

void LayerStore::clearExpandRequest() {
    setField(&LayerState::requestExpandLayerId, std::optional<int>{});
}

}  // namespace tevro
