// What a drop in the folder tree does to the document: folders are moved with
// one undo step, every moved object with a step of its own.
#pragma once

#include "core/model/layerTree.h"

namespace tevro {

class LayerStore;
class ObjectStore;

enum class TreeDropPlace { FolderRow, ObjectRow, EmptyArea };

struct TreeDropTarget {
    TreeDropPlace place = TreeDropPlace::EmptyArea;
    int folderId = 0;      // the folder row, or the object row's folder
    std::string objectId;  // object rows only
    DropPosition position = DropPosition::Into;
};

// Ids that no longer exist and drops onto a folder itself or below it do nothing.
void applyTreeDrop(LayerStore& layers, ObjectStore& objects, const LayerTreeIndex& index,
                   const TreeDragPayload& payload, const TreeDropTarget& target);

}  // namespace tevro
