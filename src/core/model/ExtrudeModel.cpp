// 3D-printer parts: size rules per shape and the aspect of texts and outlines.
#include "core/model/ExtrudeModel.h"

#include "core/geometry/meshFactory.h"

#include <algorithm>
#include <cmath>

namespace tevro {

namespace {

// Turns a drag on a printed part into a size its shape allows, then rebuilds the geometry to
// match. rebuildMeshInPlace sends the requested size through resizedSize, which compares it with
// the size still in the record, so the record takes the new size only afterwards. Texts and
// outlines also carry a stored width-over-height ratio: attachMesh and a rebuild fill it in only
// when it is unset, while the remeasure methods overwrite it. The sync methods then bring the
// width back in line with the height.
bool isRoundShape(const std::string& shape) {
    return shape == "circle" || shape == "cone" || shape == "frustum" || shape == "pipe";
}

bool isHoled(const std::string& shape) {
    return shape == "roundHole" || shape == "hexagonalHole" || shape == "pipe";
}

// False for an unset, zero, negative or NaN value, so a ratio that passes can be multiplied or
// divided by.
bool positive(const std::optional<double>& v) {
    return v && *v > 0;
}

// Height leads and width follows: a height of 0.02 with an aspect of 3 gives a width of 0.06. A
// difference below 1e-6 counts as equal, so rounding noise is not reported as a change.
bool syncWidth(Vec3& size, const std::optional<double>& aspect) {
    if (!positive(aspect)) {
        return false;
    }
    const double target = size.y * *aspect;
    if (std::fabs(size.x - target) < 1e-6) {
        return false;
    }
    size.x = target;
    return true;
}

}  // namespace

std::unique_ptr<ExtrudeModel> ExtrudeModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<ExtrudeModel>(record);
}

SceneObject ExtrudeModel::createMesh() const {
    return createExtrudeMesh(toPlain());
}

// Only an unset text becomes "Text"; an empty string stays empty.
std::string ExtrudeModel::textOrDefault() const {
    return part().text.value_or("Text");
}

void ExtrudeModel::attachMesh(SceneObject* mesh) {
    BaseModel::attachMesh(mesh);
    if (mesh == nullptr) {
        return;
    }
    // A ratio already in the record wins over the measured one, so attaching a mesh never alters a
    // stored proportion.
    if (part().extrudeShape == "text" && !part().textAspectRatio &&
        positive(mesh->tags.textAspectRatio)) {
        part().textAspectRatio = mesh->tags.textAspectRatio;
    }
    if (part().extrudeShape == "freeform" && !part().svgAspectRatio &&
        positive(mesh->tags.svgAspectRatio)) {
        part().svgAspectRatio = mesh->tags.svgAspectRatio;
    }
}

ResizeHandleConfig ExtrudeModel::getResizeHandleConfig() const {
    ResizeHandleConfig config;
    const std::string& shape = part().extrudeShape;
    config.symmetricAxes.x = isRoundShape(shape) || shape == "sphere";
    return config;
}

std::vector<SnapSegment> ExtrudeModel::getSnapEdges(const SceneObject& mesh) const {
    const std::string& shape = part().extrudeShape;
    if (!isRoundShape(shape)) {
        return BaseModel::getSnapEdges(mesh);
    }
    std::vector<SnapSegment> out;
    const double r = _record.size.x / 2;
    // A cone gets one ring, at the -z end; the other round shapes get one at both ends.
    if (shape != "cone") {
        appendCircleEdges(out, mesh, r, _record.size.z / 2);
    }
    appendCircleEdges(out, mesh, r, -_record.size.z / 2);
    return out;
}

Vec3 ExtrudeModel::resizedSize(const Vec3& s) const {
    const Vec3& c = _record.size;
    const std::string& shape = part().extrudeShape;
    // The drag direction is inferred from which extent moved further from the current size; on a
    // tie the width wins.
    const bool depthDragged = std::fabs(s.z - c.z) > std::fabs(s.x - c.x);
    Vec3 out;
    if (shape == "text" || shape == "freeform") {
        if (depthDragged) {
            out = {c.x, c.y, std::max(s.z, EXTRUDE_MIN_EXTENT)};
        } else {
            // The height is derived from the dragged width and the requested height is ignored.
            // With a stored ratio of 4, dragging the width to 0.08 gives a height of 0.02. Without
            // a usable ratio the current proportions are kept.
            const auto& stored = shape == "text" ? part().textAspectRatio : part().svgAspectRatio;
            const double x = std::max(s.x, EXTRUDE_MIN_EXTENT);
            const double a = positive(stored) ? *stored : c.x / std::max(c.y, EXTRUDE_MIN_EXTENT);
            out = {x, std::max(x / std::max(a, EXTRUDE_MIN_EXTENT), EXTRUDE_MIN_EXTENT), c.z};
        }
    } else if (shape == "sphere") {
        const double n = depthDragged ? s.z : s.x;
        out = {n, n, n};
    } else if (shape == "panel") {
        out = {s.x, c.y, s.z};
    } else {
        // Width and height stay equal, led by whichever moved further, while the depth is taken as
        // requested. From 0.03 by 0.03, a request of 0.035 by 0.05 gives 0.05 by 0.05.
        const double n = std::fabs(s.y - c.y) > std::fabs(s.x - c.x) ? s.y : s.x;
        out = {n, n, s.z};
        if (isHoled(shape)) {
            // A wall of at least 1 mm around the hole.
            const double least = part().holeDiameter.value_or(0.02) + 0.002;
            out.x = std::max(out.x, least);
            out.y = std::max(out.y, least);
        }
    }
    return {std::max(out.x, EXTRUDE_MIN_EXTENT), std::max(out.y, EXTRUDE_MIN_EXTENT),
            std::max(out.z, EXTRUDE_MIN_EXTENT)};
}

void ExtrudeModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                      const RebuildOptions&) {
    // Must run before the record's size is overwritten, since the drag direction and the extents
    // that stay fixed come from the old size.
    const Vec3 next = resizedSize(size);
    const std::string& shape = part().extrudeShape;
    if (shape == "text" || shape == "freeform") {
        const bool text = shape == "text";
        ShapedGeometry shaped = text ? buildTextExtrudeGeometry(textOrDefault(), next)
                                     : buildFreeformGeometry(part().svgPath.value_or(""), next);
        // A reference into the record, so the assignment below stores the ratio there. It happens
        // only when none is stored, which keeps repeated drags from shifting the proportions.
        auto& stored = text ? part().textAspectRatio : part().svgAspectRatio;
        if (!stored && positive(shaped.aspectRatio)) {
            stored = shaped.aspectRatio;
        }
        (text ? mesh.tags.isExtrudeTextFallback : mesh.tags.isFreeformFallback) = shaped.fallback;
        mesh.geometry = std::move(shaped.geometry);
    } else {
        mesh.geometry = buildExtrudeGeometry(shape, next, part().holeDiameter, part().topDiameter);
    }
    _record.size = next;
    _record.position = position;
    placeRebuilt(mesh, next, position);
    rebuildEdgeLines(mesh);
}

bool ExtrudeModel::syncTextSizeWithAspect() {
    return part().extrudeShape == "text" && syncWidth(_record.size, part().textAspectRatio);
}

bool ExtrudeModel::syncFreeformSizeWithAspect() {
    return part().extrudeShape == "freeform" && syncWidth(_record.size, part().svgAspectRatio);
}

bool ExtrudeModel::remeasureTextAspect() {
    if (part().extrudeShape != "text") {
        return false;
    }
    const ShapedGeometry shaped = buildTextExtrudeGeometry(textOrDefault(), _record.size);
    // A fallback shape says nothing about the real text's proportions, so the stored ratio and the
    // size stay as they were.
    if (shaped.fallback || !positive(shaped.aspectRatio)) {
        return false;
    }
    // Compared before the overwrite; an unset ratio differs from any measured one and so counts as
    // a change.
    const bool changed = part().textAspectRatio != shaped.aspectRatio;
    part().textAspectRatio = shaped.aspectRatio;
    // Called on its own line because inside the || below it would be skipped whenever the ratio
    // had changed, leaving the width out of step.
    const bool synced = syncTextSizeWithAspect();
    return changed || synced;
}

bool ExtrudeModel::remeasureFreeformAspect() {
    if (part().extrudeShape != "freeform") {
        return false;
    }
    // An unset path is passed as an empty string. A fallback result is rejected, as for texts, so
    // the outline keeps its earlier ratio.
    const ShapedGeometry shaped = buildFreeformGeometry(part().svgPath.value_or(""), _record.size);
    if (shaped.fallback || !positive(shaped.aspectRatio)) {
        return false;
    }
    const bool changed = part().svgAspectRatio != shaped.aspectRatio;
    part().svgAspectRatio = shaped.aspectRatio;
    const bool synced = syncFreeformSizeWithAspect();
    return changed || synced;
}

}  // namespace tevro
