// Folder records to and from their plain JSON form; the folder-chain flags.
#include "core/records/LayerRecord.h"

#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <unordered_set>

namespace tevro {

// Converts folder records to and from JSON and works out whether a folder is hidden or locked
// through its ancestors. Reading starts from a default record and passes its own members as
// fallbacks, so the defaults live only in the struct. The chain lookup works on a flat list,
// following parent ids.
RecordResult<LayerRecord> readLayerRecord(const Json& plain) {
    return readRecordWith<LayerRecord>(recordLabel("folder record", plain), [&] {
        JsonFieldReader r(plain, "");
        LayerRecord layer;
        layer.id = r.requiredWhole("id");
        layer.name = r.text("name", layer.name);
        layer.visible = r.flag("visible", layer.visible);
        layer.locked = r.flag("locked", layer.locked);
        layer.color = r.rgb("color", layer.color);
        layer.colorMode = r.flag("colorMode", layer.colorMode);
        layer.parentId = r.optWhole("parentId");
        return layer;
    });
}

Json writeLayerRecord(const LayerRecord& layer) {
    return Json{{"id", layer.id},
                {"name", layer.name},
                {"visible", layer.visible},
                {"locked", layer.locked},
                {"color", jsonRgb(layer.color)},
                {"colorMode", layer.colorMode},
                {"parentId", layer.parentId ? Json(*layer.parentId) : Json(nullptr)}};
}

bool resolveLayerChainFlag(std::span<const LayerRecord> layers, int layerId, LayerChainFlag flag) {
    const bool wantVisible = flag == LayerChainFlag::Visible;
    std::unordered_set<int> seen;
    std::optional<int> current = layerId;
    // The insert fails on an id met before, which ends the walk when parents form a loop such as 3
    // to 4 to 3.
    while (current && seen.insert(*current).second) {
        const auto it = std::find_if(layers.begin(), layers.end(),
                                     [&](const LayerRecord& l) { return l.id == *current; });
        if (it == layers.end()) {
            break;
        }
        // The first folder that is hidden, or locked, decides the answer. If folder 5 is visible
        // and its parent 2 is hidden, asking for Visible on 5 returns false at 2.
        if (wantVisible ? !it->visible : it->locked) {
            return !wantVisible;
        }
        if (it->id == ROOT_LAYER_ID) {
            break;
        }
        current = it->parentId;
    }
    return wantVisible;
}

}  // namespace tevro
