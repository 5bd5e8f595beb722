// Drops in the folder tree, through the stores' actions.
#include "core/model/treeDrop.h"

#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"

#include <algorithm>

namespace tevro {

namespace {

// Turns the drop position into a parent and a sibling to stand before, the two values
// `reorderLayer` takes. Each path that is not refused makes exactly one such call.
void dropFolder(LayerStore& layers, const LayerTreeIndex& index, int moved,
                const TreeDropTarget& target) {
    if (index.folder(moved) == nullptr || target.place == TreeDropPlace::ObjectRow) {
        return;
    }
    if (target.place == TreeDropPlace::EmptyArea) {
        return layers.reorderLayer(moved, std::nullopt, std::nullopt);
    }
    const LayerRecord* onto = index.folder(target.folderId);
    if (onto == nullptr || onto->id == moved) {
        return;
    }
    // Onto its own sub-folders: refused here, before any step is opened.
    const std::vector<int> chain = folderChain(index, onto->id);
    // The chain leads from the target up through its ancestors. Finding the moved folder there
    // means the target lies below it, and the move would close a loop in the tree.
    if (std::find(chain.begin(), chain.end(), moved) != chain.end()) {
        return;
    }
    if (target.position == DropPosition::Into) {
        return layers.reorderLayer(moved, onto->id, std::nullopt);
    }
    // A folder without a parent has no siblings to be placed among, so before and after are read
    // as places among its children.
    if (!onto->parentId) {
        // The root row: before is the first folder under the root, after the last.
        const std::vector<int>& top = index.childFolders(onto->id);
        // With no folder under the root there is nothing to stand before, and both positions pass
        // no sibling.
        const std::optional<int> first = top.empty() ? std::nullopt : std::optional<int>(top[0]);
        return layers.reorderLayer(
            moved, onto->id, target.position == DropPosition::Before ? first : std::nullopt);
    }
    // The store only knows "before", so a drop after a folder becomes one before its next sibling:
    // with A, B, C, after A is before B.
    const std::optional<int> before = target.position == DropPosition::Before
                                          ? std::optional<int>(onto->id)
                                          : nextSiblingFolderId(index, onto->id);
    layers.reorderLayer(moved, onto->parentId, before);
}

// Takes the ids by value because the list is edited here.
void dropObjects(ObjectStore& objects, const LayerTreeIndex& index,
                 std::vector<std::string> moved, const TreeDropTarget& target) {
    if (target.place == TreeDropPlace::ObjectRow) {
        // An object cannot be its own anchor, so the target row is taken out of a selection that
        // includes it.
        std::erase(moved, target.objectId);
        if (moved.empty() || index.object(target.objectId) == nullptr) {
            return;
        }
        // Any position other than before, Into included, counts as after. The anchor is found
        // once, ahead of the moves: placing a and then b before X gives a, b, X, which keeps the
        // dragged order.
        const std::optional<std::string> anchor = target.position == DropPosition::Before
                                                      ? std::optional(target.objectId)
                                                      : nextObjectInFolder(index, target.objectId);
        for (const std::string& id : moved) {
            objects.moveObjectToLayer(id, target.folderId, anchor);
        }
        return;
    }
    // The empty area stands for folder 0, which must exist in the index like any other target.
    const int folder = target.place == TreeDropPlace::EmptyArea ? 0 : target.folderId;
    if (index.folder(folder) == nullptr) {
        return;
    }
    for (const std::string& id : moved) {
        objects.moveObjectToLayer(id, folder, std::nullopt);
    }
}

}  // namespace

// A payload is either one folder or a list of objects, and its kind decides which of its fields
// are read.
void applyTreeDrop(LayerStore& layers, ObjectStore& objects, const LayerTreeIndex& index,
                   const TreeDragPayload& payload, const TreeDropTarget& target) {
    if (payload.kind == TreeRowKind::Folder) {
        return dropFolder(layers, index, payload.folderId, target);
    }
    std::vector<std::string> moved = payload.movedObjects();
    // Ids from another tree or removed meanwhile are dropped here, so that a
    // stale payload makes no empty undo steps.
    std::erase_if(moved, [&](const std::string& id) { return index.object(id) == nullptr; });
    dropObjects(objects, index, std::move(moved), target);
}

}  // namespace tevro
