// What the folder tree shows of the folders and objects, kept apart from the
// widgets: the grouping by folder, the rows of the open folders, the search
// walk, shift ranges, drop places and the drag payload.
#pragma once

#include "core/records/LayerRecord.h"
#include "core/records/ObjectRecord.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tevro {

inline constexpr std::size_t TREE_NAME_MAX_CHARS = 16;
inline constexpr std::string_view TREE_DRAG_MIME = "application/x-tevro4-tree";

// At most TREE_NAME_MAX_CHARS code points, else that many and "…"; a code
// point is never cut in half.
std::string shortenTreeName(std::string_view name);
// `partName` when it holds more than white space, else `name`.
std::string treeDisplayName(const ObjectRecord& record);
// "Lumber", ... for the types that have a label, else the type id.
std::string treeTypeLabel(ObjectType type);

// What the tree reads of an object.
struct TreeObject {
    std::string id;
    ObjectType type = ObjectType::Board;
    std::string displayName;  // not shortened
    int layerId = 0;
    bool locked = false;
};

// The folders and objects grouped as the tree shows them; built once per change.
class LayerTreeIndex {
  public:
    LayerTreeIndex() = default;
    LayerTreeIndex(std::vector<LayerRecord> layers, std::vector<TreeObject> objects);

    const std::vector<LayerRecord>& layers() const { return _layers; }
    const std::vector<TreeObject>& objects() const { return _objects; }
    const LayerRecord* folder(int id) const;
    const TreeObject* object(const std::string& id) const;
    // Child folders in list order; objects (indices into objects()) in document order.
    const std::vector<int>& childFolders(int folderId) const;
    const std::vector<std::size_t>& objectsIn(int folderId) const;
    bool holdsAnything(int folderId) const;

  private:
    std::vector<LayerRecord> _layers;
    std::vector<TreeObject> _objects;
    std::unordered_map<int, std::size_t> _folderAt;
    std::unordered_map<std::string, std::size_t> _objectAt;
    std::unordered_map<int, std::vector<int>> _foldersByParent;
    std::unordered_map<int, std::vector<std::size_t>> _objectsByFolder;
};

enum class TreeRowKind { Folder, Object };

struct TreeRow {
    TreeRowKind kind = TreeRowKind::Folder;
    int folderId = 0;      // the folder itself, or the object's folder
    std::string objectId;  // objects only
    int depth = 0;         // the root is 0
};

// The root and the contents of every open folder, depth first: child folders
// first, then objects. Closed folders' contents are not visited.
std::vector<TreeRow> visibleTreeRows(const LayerTreeIndex& index,
                                     const std::unordered_set<int>& expanded);

struct TreeMatch {
    TreeRowKind kind = TreeRowKind::Folder;
    int folderId = 0;  // the matched folder, or the object's folder
    std::string objectId;
};

// Folders by name and objects by display name, case-insensitive substring,
// in the tree's depth-first order; a blank query has none.
std::vector<TreeMatch> searchLayerTree(const LayerTreeIndex& index, std::string_view query);

// The folder ids from `folderId` up to the root, both included.
std::vector<int> folderChain(const LayerTreeIndex& index, int folderId);
// Every folder holding a selected object directly or further down, the root excepted.
std::unordered_set<int> selectedAncestorFolders(const LayerTreeIndex& index,
                                                std::span<const std::string> selectedIds);

// The objects of one folder from the anchor to the clicked one, in document
// order; none when the anchor is missing, is the clicked one or lies elsewhere.
std::optional<std::vector<std::string>> shiftRangeInFolder(
    const LayerTreeIndex& index, const std::optional<std::string>& anchor,
    const std::string& clicked);
std::optional<int> nextSiblingFolderId(const LayerTreeIndex& index, int folderId);
std::optional<std::string> nextObjectInFolder(const LayerTreeIndex& index,
                                              const std::string& objectId);

struct FolderContentCount {
    int folders = 0;  // below it, all depths
    int objects = 0;  // in it and in all of those
};
FolderContentCount countFolderContents(const LayerTreeIndex& index, int folderId);
// "1 folder, 2 objects": the non-zero parts in the interface language.
std::string folderContentsText(const FolderContentCount& count);

// The JSON text carried under TREE_DRAG_MIME.
struct TreeDragPayload {
    TreeRowKind kind = TreeRowKind::Folder;
    int folderId = 0;
    std::string objectId;
    std::vector<std::string> ids;  // several selected objects, in selection order
    // The objects the drop moves: "ids", else the one "id".
    std::vector<std::string> movedObjects() const;
};
std::string treeDragPayloadText(const TreeDragPayload& payload);
// Nothing for text that is not JSON or not a payload.
std::optional<TreeDragPayload> parseTreeDragPayload(std::string_view text);

enum class DropPosition { Before, After, Into };
// `fraction` is the pointer's height in the row, 0 at the top and 1 at the bottom.
DropPosition dropPositionFromPointer(double fraction, TreeRowKind rowKind);

}  // namespace tevro
