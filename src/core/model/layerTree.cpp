// The folder tree's view of the stores, without widgets.
#include "core/model/layerTree.h"

#include "core/base/i18n/I18n.h"
#include "core/records/evaluateExpression.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace tevro {

namespace {

// Builds a lookup index over folders and objects and answers the folder tree's questions from it:
// which rows show, what a search finds, what lies above or below a folder, and what a drag
// carries. LayerTreeIndex groups children by parent and objects by folder in input order, and the
// free functions walk those groups. Folder 0 is where the row list and the search start. Walks
// through several levels keep a set of folders already met, so looped parents cannot trap them.
const std::vector<int> NO_FOLDERS;
// Shared empty lists let the lookups return a reference for a folder without entries, without
// adding anything to the maps.
const std::vector<std::size_t> NO_OBJECTS;

// Bytes of the form 10xxxxxx continue a character. In C3 A9, the byte A9 masked with C0 gives 80
// and is a continuation, while C3 starts the character.
bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // tolower is undefined for negative values, which the bytes of non-ASCII characters can be
        // where char is signed, hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Types with a translated label in treeTypeLabel; the others show their id text. A type added here
// also needs a panel.layer.type entry.
constexpr ObjectType LABELLED_TREE_TYPES[] = {
    ObjectType::Lumber,  ObjectType::Board,     ObjectType::Cylinder,   ObjectType::RoundBoard,
    ObjectType::Screw,   ObjectType::Picture,   ObjectType::TextBoard,  ObjectType::Polygon,
    ObjectType::Dimension, ObjectType::Protractor, ObjectType::Comment,
};

// One search over the tree. It keeps a reference to the index, which must outlive it, and expects
// a query already in lower case. run moves the matches out, so an instance serves for one run.
class TreeSearchWalk {
  public:
    TreeSearchWalk(const LayerTreeIndex& index, std::string query)
        : _index(index), _query(std::move(query)) {}

    std::vector<TreeMatch> run() {
        std::unordered_set<int> seen;
        walk(0, seen);
        return std::move(_matches);
    }

  private:
    // Visits a folder, then its child folders, then its own objects, the order appendVisibleRows
    // uses, but whether or not folders are expanded.
    void walk(int folderId, std::unordered_set<int>& seen) {
        const LayerRecord* folder = _index.folder(folderId);
        if (folder == nullptr || !seen.insert(folderId).second) {
            return;
        }
        if (contains(folder->name)) {
            _matches.push_back({TreeRowKind::Folder, folderId, {}});
        }
        for (int child : _index.childFolders(folderId)) {
            walk(child, seen);
        }
        for (std::size_t i : _index.objectsIn(folderId)) {
            const TreeObject& object = _index.objects()[i];
            if (contains(object.displayName)) {
                _matches.push_back({TreeRowKind::Object, folderId, object.id});
            }
        }
    }

    bool contains(std::string_view text) const {
        return lowerAscii(text).find(_query) != std::string::npos;
    }

    const LayerTreeIndex& _index;
    std::string _query;
    std::vector<TreeMatch> _matches;
};

// Appends a folder's row and, if it is expanded, its contents one level deeper. A collapsed folder
// hides everything below it, including subfolders that are marked expanded themselves.
void appendVisibleRows(const LayerTreeIndex& index, const std::unordered_set<int>& expanded,
                       int folderId, int depth, std::unordered_set<int>& seen,
                       std::vector<TreeRow>& rows) {
    if (!seen.insert(folderId).second) {
        return;
    }
    rows.push_back({TreeRowKind::Folder, folderId, {}, depth});
    if (!expanded.contains(folderId)) {
        return;
    }
    for (int child : index.childFolders(folderId)) {
        appendVisibleRows(index, expanded, child, depth + 1, seen, rows);
    }
    for (std::size_t i : index.objectsIn(folderId)) {
        rows.push_back({TreeRowKind::Object, folderId, index.objects()[i].id, depth + 1});
    }
}

}  // namespace

// Counts characters by their first bytes, not by all bytes. The cut falls where the first
// character past the limit starts, so no character is split, and a name of exactly the limit stays
// whole.
std::string shortenTreeName(std::string_view name) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (isUtf8Continuation(name[i])) {
            continue;
        }
        if (points == TREE_NAME_MAX_CHARS) {
            return std::string(name.substr(0, i)) + "…";
        }
        ++points;
    }
    return std::string(name);
}

// A part name made only of spaces counts as missing. One that is used is returned untrimmed.
std::string treeDisplayName(const ObjectRecord& record) {
    if (record.partName && !trimSpaces(*record.partName).empty()) {
        return *record.partName;
    }
    return record.name;
}

std::string treeTypeLabel(ObjectType type) {
    const std::string id(objectTypeText(type));
    if (std::find(std::begin(LABELLED_TREE_TYPES), std::end(LABELLED_TREE_TYPES), type) ==
        std::end(LABELLED_TREE_TYPES)) {
        return id;
    }
    return t("panel.layer.type." + id);
}

LayerTreeIndex::LayerTreeIndex(std::vector<LayerRecord> layers, std::vector<TreeObject> objects)
    : _layers(std::move(layers)), _objects(std::move(objects)) {
    // The maps hold positions in the member vectors. emplace keeps the first entry for a duplicate
    // id, so later duplicates cannot be found by id, though the group lists still include them.
    _folderAt.reserve(_layers.size());
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        _folderAt.emplace(_layers[i].id, i);
        if (_layers[i].parentId) {
            _foldersByParent[*_layers[i].parentId].push_back(_layers[i].id);
        }
    }
    _objectAt.reserve(_objects.size());
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        _objectAt.emplace(_objects[i].id, i);
        _objectsByFolder[_objects[i].layerId].push_back(i);
    }
}

// The pointer refers to the index's own vector and must not be kept beyond the index's life.
const LayerRecord* LayerTreeIndex::folder(int id) const {
    auto it = _folderAt.find(id);
    return it == _folderAt.end() ? nullptr : &_layers[it->second];
}

const TreeObject* LayerTreeIndex::object(const std::string& id) const {
    auto it = _objectAt.find(id);
    return it == _objectAt.end() ? nullptr : &_objects[it->second];
}

const std::vector<int>& LayerTreeIndex::childFolders(int folderId) const {
    auto it = _foldersByParent.find(folderId);
    return it == _foldersByParent.end() ? NO_FOLDERS : it->second;
}

const std::vector<std::size_t>& LayerTreeIndex::objectsIn(int folderId) const {
    auto it = _objectsByFolder.find(folderId);
    return it == _objectsByFolder.end() ? NO_OBJECTS : it->second;
}

bool LayerTreeIndex::holdsAnything(int folderId) const {
    return !childFolders(folderId).empty() || !objectsIn(folderId).empty();
}

std::vector<TreeRow> visibleTreeRows(const LayerTreeIndex& index,
                                     const std::unordered_set<int>& expanded) {
    std::vector<TreeRow> rows;
    std::unordered_set<int> seen;
    // Without a folder 0 there are no rows at all, and folders that cannot be reached from it do
    // not appear.
    if (index.folder(0) != nullptr) {
        appendVisibleRows(index, expanded, 0, 0, seen, rows);
    }
    return rows;
}

std::vector<TreeMatch> searchLayerTree(const LayerTreeIndex& index, std::string_view query) {
    const std::string q = lowerAscii(trimSpaces(query));
    // An empty query would be found in every name, so it is answered with no matches instead.
    if (q.empty()) {
        return {};
    }
    return TreeSearchWalk(index, q).run();
}

// Lists the folder itself first and then its parents upwards: folder 5 inside 2 inside 0 gives 5,
// 2, 0. An unknown folder gives an empty chain, and a missing parent ends it.
std::vector<int> folderChain(const LayerTreeIndex& index, int folderId) {
    std::vector<int> chain;
    std::unordered_set<int> seen;
    for (const LayerRecord* f = index.folder(folderId); f != nullptr && seen.insert(f->id).second;
         f = f->parentId ? index.folder(*f->parentId) : nullptr) {
        chain.push_back(f->id);
    }
    return chain;
}

std::unordered_set<int> selectedAncestorFolders(const LayerTreeIndex& index,
                                                std::span<const std::string> selectedIds) {
    std::unordered_set<int> out;
    for (const std::string& id : selectedIds) {
        if (const TreeObject* object = index.object(id)) {
            for (int folder : folderChain(index, object->layerId)) {
                // The root is left out, so a selected object directly in it adds nothing.
                if (folder != 0) {
                    out.insert(folder);
                }
            }
        }
    }
    return out;
}

// Gives the objects from anchor to clicked, both included, in folder order whichever comes first.
// In a folder A, B, C, D, anchor D and a click on B give B, C, D. There is no range without a
// known anchor, across folders, or when both are the same object.
std::optional<std::vector<std::string>> shiftRangeInFolder(
    const LayerTreeIndex& index, const std::optional<std::string>& anchor,
    const std::string& clicked) {
    const TreeObject* target = index.object(clicked);
    const TreeObject* from = anchor ? index.object(*anchor) : nullptr;
    if (target == nullptr || from == nullptr || from == target || from->layerId != target->layerId) {
        return std::nullopt;
    }
    std::vector<std::string> range;
    bool inside = false;
    for (std::size_t i : index.objectsIn(target->layerId)) {
        const TreeObject& object = index.objects()[i];
        // Comparing addresses relies on objects() giving access to the same stored elements that
        // object() points into.
        const bool end = &object == from || &object == target;
        if (end || inside) {
            range.push_back(object.id);
        }
        // The first end met opens the range and the second closes it, after being added above.
        if (end) {
            if (inside) {
                break;
            }
            inside = true;
        }
    }
    return range;
}

// Siblings follow the order of the folder list. A folder without a parent, an unknown one and the
// last of its siblings have no next.
std::optional<int> nextSiblingFolderId(const LayerTreeIndex& index, int folderId) {
    const LayerRecord* folder = index.folder(folderId);
    if (folder == nullptr || !folder->parentId) {
        return std::nullopt;
    }
    const std::vector<int>& siblings = index.childFolders(*folder->parentId);
    auto it = std::find(siblings.begin(), siblings.end(), folderId);
    if (it == siblings.end() || std::next(it) == siblings.end()) {
        return std::nullopt;
    }
    return *std::next(it);
}

std::optional<std::string> nextObjectInFolder(const LayerTreeIndex& index,
                                              const std::string& objectId) {
    const TreeObject* object = index.object(objectId);
    if (object == nullptr) {
        return std::nullopt;
    }
    const std::vector<std::size_t>& inFolder = index.objectsIn(object->layerId);
    // Writing k + 1 < size avoids the wraparound that size() - 1 would have on an empty list. The
    // last object is never tested, so it falls through to nullopt.
    for (std::size_t k = 0; k + 1 < inFolder.size(); ++k) {
        if (index.objects()[inFolder[k]].id == objectId) {
            return index.objects()[inFolder[k + 1]].id;
        }
    }
    return std::nullopt;
}

// Counts everything below the folder but not the folder itself, while its direct objects do count.
// A folder with 2 objects and one subfolder holding 3 gives 1 folder and 5 objects.
FolderContentCount countFolderContents(const LayerTreeIndex& index, int folderId) {
    FolderContentCount count;
    std::unordered_set<int> seen{folderId};
    std::vector<int> open{folderId};
    while (!open.empty()) {
        const int id = open.back();
        open.pop_back();
        count.objects += static_cast<int>(index.objectsIn(id).size());
        for (int child : index.childFolders(id)) {
            if (seen.insert(child).second) {
                ++count.folders;
                open.push_back(child);
            }
        }
    }
    return count;
}

std::string folderContentsText(const FolderContentCount& count) {
    std::string out;
    const auto add = [&](const char* key, int n) {
        // Zero counts are left out, and the separator is added only when text already precedes it.
        // Two zero counts give an empty string.
        if (n > 0) {
            out += (out.empty() ? "" : t("common.listSeparator")) + t(key, {{"count", n}});
        }
    };
    add("panel.layer.deleteFolderCountFolders", count.folders);
    add("panel.layer.deleteFolderCountObjects", count.objects);
    return out;
}

std::vector<std::string> TreeDragPayload::movedObjects() const {
    // A drag without a list of ids moves just the dragged object.
    return ids.empty() ? std::vector<std::string>{objectId} : ids;
}

// parseTreeDragPayload reads this form back, so the two must change together. A folder is written
// as type "layer" with a number id, an object as type "object" with a string id.
std::string treeDragPayloadText(const TreeDragPayload& payload) {
    if (payload.kind == TreeRowKind::Folder) {
        return nlohmann::json{{"type", "layer"}, {"id", payload.folderId}}.dump();
    }
    nlohmann::json out{{"type", "object"}, {"id", payload.objectId}};
    if (!payload.ids.empty()) {
        out["ids"] = payload.ids;
    }
    return out.dump();
}

std::optional<TreeDragPayload> parseTreeDragPayload(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // is refused by the next test.
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto type = value.find("type");
    const auto id = value.find("id");
    if (type == value.end() || !type->is_string() || id == value.end()) {
        return std::nullopt;
    }
    TreeDragPayload payload;
    // The parser stores non-negative integers as unsigned, so each kind is range checked in its
    // own type. Read as signed, a huge unsigned value could turn negative.
    if (*type == "layer" && id->is_number_integer()) {
        // A number past int's range names no folder; narrowed, it named another.
        const bool fits = id->is_number_unsigned()
                              ? id->get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                              : id->get<std::int64_t>() >= INT_MIN && id->get<std::int64_t>() <= INT_MAX;
        if (!fits) {
            return std::nullopt;
        }
        payload.folderId = id->get<int>();
        return payload;
    }
    if (*type != "object" || !id->is_string()) {
        return std::nullopt;
    }
    payload.kind = TreeRowKind::Object;
    payload.objectId = id->get<std::string>();
    // A missing "ids", or one that is not an array, leaves the list empty, and movedObjects then
    // falls back to the single id. One entry that is not a string refuses the whole payload.
    if (const auto ids = value.find("ids"); ids != value.end() && ids->is_array()) {
        for (const auto& each : *ids) {
            if (!each.is_string()) {
                return std::nullopt;
            }
            payload.ids.push_back(each.get<std::string>());
        }
    }
    return payload;
}

DropPosition dropPositionFromPointer(double fraction, TreeRowKind rowKind) {
    if (rowKind == TreeRowKind::Object) {
        return fraction < 0.5 ? DropPosition::Before : DropPosition::After;
    }
    if (fraction < 0.25) {
        return DropPosition::Before;
    }
    return fraction > 0.75 ? DropPosition::After : DropPosition::Into;
}

}  // namespace tevro
