// Arbitrary text as what a drag carries into the folder tree and the motion
// tree (another window or program may put anything there): no reader throws;
// what a reader accepts is written back and reads as the same payload, and a
// folder's number is the one the text holds.
#include "require.h"

#include <nlohmann/json.hpp>

#include <string>

#include "app/motion/simTreeDrag.h"
#include "core/model/layerTree.h"

namespace {

using namespace tevro;
using fuzz::require;

bool sameMoves(const std::vector<TargetMove>& a, const std::vector<TargetMove>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].objectId != b[i].objectId || a[i].fromGroupId != b[i].fromGroupId) {
            return false;
        }
    }
    return true;
}

void checkFolderTreeDrag(const std::string& text) {
    const auto payload = parseTreeDragPayload(text);
    if (!payload) {
        require(readTreeDragObjectIds(text).empty());
        return;
    }
    const auto again = parseTreeDragPayload(treeDragPayloadText(*payload));
    require(again && again->kind == payload->kind && again->movedObjects() == payload->movedObjects());
    if (payload->kind == TreeRowKind::Folder) {
        require(again->folderId == payload->folderId);
        require(nlohmann::json::parse(text)["id"] == payload->folderId);
    } else {
        require(!payload->movedObjects().empty());
        require(readTreeDragObjectIds(text) == payload->movedObjects());
    }
}

void checkMotionTreeDrag(const std::string& text) {
    const auto payload = parseSimTreeDrag(text);
    if (!payload) {
        return;
    }
    const auto again = parseSimTreeDrag(simTreeDragText(*payload));
    require(again && again->kind == payload->kind && again->groupId == payload->groupId &&
            sameMoves(again->items, payload->items));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkFolderTreeDrag(text);
    checkMotionTreeDrag(text);
    return 0;
}
