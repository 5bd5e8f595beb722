// One folder of the object tree as a plain record, its JSON form, and how the
// hidden and locked flags of folders pass down to everything inside them.
#pragma once

#include "core/records/JsonFieldReader.h"
#include "core/records/ObjectRecord.h"

#include <optional>
#include <span>
#include <string>

namespace tevro {

inline constexpr int ROOT_LAYER_ID = 0;
// The colour older files gave every folder; a restored list recolours it.
inline constexpr ColorRgb LEGACY_LAYER_GREY{0.5, 0.5, 0.5};

struct LayerRecord {
    int id = ROOT_LAYER_ID;
    std::string name;
    bool visible = true;
    bool locked = false;
    ColorRgb color = LEGACY_LAYER_GREY;
    bool colorMode = false;       // the folder's colour tints its objects
    std::optional<int> parentId;  // none for the root only
    friend bool operator==(const LayerRecord&, const LayerRecord&) = default;
};

// `id` is required; other absent members take the defaults above.
RecordResult<LayerRecord> readLayerRecord(const Json& plain);
// The root's missing parent is written as null.
Json writeLayerRecord(const LayerRecord& layer);

enum class LayerChainFlag { Visible, Locked };

// Walks from the folder up to the root, stopping at a missing folder or one
// already seen: "visible" is false once a folder on the way is hidden, "locked"
// true once one is locked. A folder that is not in the list counts as visible
// and unlocked.
bool resolveLayerChainFlag(std::span<const LayerRecord> layers, int layerId, LayerChainFlag flag);

}  // namespace tevro
