// The placement, names and colours that every kind of legacy object element reads.
#include "core/project/legacyConversionSupport.h"

#include "core/records/objectText.h"

#include <algorithm>

namespace tevro::legacy {

namespace {

// Reads the members that legacy elements have in common and writes them into a new object record:
// placement, ids, colours, opacity and name. Old layer and paint ids are translated through tables
// that the context points to, and either table may be absent. Bad or missing members fall back to
// defaults here; only poseOf refuses, so that its caller can leave the element out.
std::string objectIdOf(const Members& m) {
    const std::string unique = m.trimmed("UniqueID");
    return unique.empty() ? std::string() : "legacy-" + unique;
}

// A missing Layer reads as old id 0, which is still looked up. Layer 0 is the result when there is
// no table or no entry.
int newLayerId(const Members& m, const ConversionContext& context) {
    const long long old = m.integer("Layer").value_or(0);
    if (context.layerIds) {
        if (auto it = context.layerIds->find(old); it != context.layerIds->end()) {
            return it->second;
        }
    }
    return 0;
}

}  // namespace

ColorRgb rgbOf(const ColorRgba& c) {
    return {c.r, c.g, c.b};
}

// Alpha 0.4 gives 0.4, alpha -0.2 is raised to 0, and alpha 1 gives nothing.
std::optional<double> opacityOf(const std::optional<ColorRgba>& color) {
    if (color && color->a < 1) {
        return std::max(0.0, color->a);
    }
    return std::nullopt;
}

std::optional<std::string> newPaintId(const Members& m, const ConversionContext& context) {
    const auto old = m.integer("PaintID");
    if (old && context.paintIds) {
        if (auto it = context.paintIds->find(*old); it != context.paintIds->end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

void applyPlacement(ObjectRecord& r, const Members& m, const ConversionContext& context) {
    const auto quaternion = m.text("Quaternion");
    r.quaternion = quaternion ? parseQuaternionText(*quaternion).value_or(IDENTITY_QUATERNION)
                              : IDENTITY_QUATERNION;
    r.visible = !m.isTrue("Hide");
    r.groupId = m.smallInteger("GroupID", 0);
    r.layerId = newLayerId(m, context);
    // Without a UniqueID the record keeps the id it already has.
    if (std::string id = objectIdOf(m); !id.empty()) {
        r.id = std::move(id);
    }
}

std::string nameOr(const Members& m, std::string_view defaultKey) {
    std::string text = m.text("CommentText").value_or("");
    return text.empty() ? objectText(defaultKey) : text;
}

std::optional<Pose> poseOf(const Members& m) {
    const auto position = m.vector("Location");
    const auto size = m.vector("Size");
    if (!position || !size) {
        return std::nullopt;
    }
    return Pose{*position, *size};
}

}  // namespace tevro::legacy
