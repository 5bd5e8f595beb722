/*
 * Puts a built part into the scene in its record's pose and gives solids a child object with their
 * edge lines. A builder fills in geometry and materials first, since finalizeObjectMesh takes the
 * lines from that geometry and changes those materials in place. Types that draw no lines leave
 * before any edge is computed. The other functions serve the builders earlier on: they reject a
 * record of the wrong type and turn colour, opacity and texture into a surface material.
 */
#include "core/geometry/meshFinishing.h"

#include "core/geometry/featureEdges.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <variant>

namespace tevro {
namespace {

bool drawsNoEdgeLines(const ObjectRecord& record) {
    // A polygon whose noOutline is not set keeps its lines.
    if (const auto* polygon = record.tryAs<PolygonRecord>();
        polygon && polygon->noOutline.value_or(false)) {
        return true;
    }
    switch (record.type()) {
        case ObjectType::Screw:
        case ObjectType::Picture:
        case ObjectType::Dimension:
        case ObjectType::Protractor:
        case ObjectType::TextBoard:
        case ObjectType::Tube:
            return true;
        default:
            return false;
    }
}

// Their own geometry is the invisible box; its lines stay hidden for the display modes.
bool edgesAreTheBox(ObjectType type) {
    return type == ObjectType::WaveBoard || type == ObjectType::WireMesh ||
           type == ObjectType::SteelProfile;
}

}  // namespace

SceneMaterial edgeLineMaterial(const ColorRgb& color) {
    // Pure red has luminance 0.2126, so k is about 0.50 and the line is half as bright; a lighter
    // colour gets a smaller k and so a stronger contrast.
    const double luminance = 0.2126 * color.r + 0.7152 * color.g + 0.0722 * color.b;
    const double k = 0.55 - 0.23 * luminance;
    SceneMaterial m;
    m.kind = MaterialKind::Line;
    m.color = ColorRgb{color.r * k, color.g * k, color.b * k};
    return m;
}

SceneObject& finalizeObjectMesh(SceneObject& object, const ObjectRecord& record) {
    // The callback captures by reference, which holds because it is called, if at all, before this
    // call returns.
    return finalizeObjectMesh(
        object, record, [&object] { return featureEdges(object.geometry, EDGE_LINE_ANGLE_DEG); });
}

SceneObject& finalizeObjectMesh(SceneObject& object, const ObjectRecord& record,
                                const std::function<SharedMeshData()>& edges) {
    object.position = record.position;
    object.quaternion = record.quaternion;
    const bool flat =
        record.type() == ObjectType::Picture || record.type() == ObjectType::TextBoard;
    object.castShadow = !flat;
    object.receiveShadow = !flat;
    object.tags.objectId = record.id;
    object.tags.objectSize = record.size;
    if (drawsNoEdgeLines(record)) {
        return object;
    }
    // Pushes the faces back in depth so that the lines lying exactly on them do not flicker. Only
    // materials already in the list are changed; one added later would miss the offset.
    for (SceneMaterial& m : object.materials) {
        m.polygonOffset = true;
        m.polygonOffsetFactor = 1;
        m.polygonOffsetUnits = 1;
        m.markUpdated();
    }
    SceneObject lines;
    lines.kind = SceneObjectKind::LineSegments;
    lines.geometry = edges();
    lines.materials = {edgeLineMaterial(record.color)};
    lines.tags.isEdgeLine = true;
    if (edgesAreTheBox(record.type())) {
        lines.visible = false;
        lines.tags.isAabbEdge = true;
    }
    object.children.push_back(std::move(lines));
    return object;
}

void requireRecordType(const ObjectRecord& record, ObjectType expected, const char* builder) {
    if (record.type() != expected) {
        throw std::invalid_argument(std::string(builder) + ": expected type='" +
                                    std::string(objectTypeText(expected)) + "', got '" +
                                    std::string(objectTypeText(record.type())) + "'");
    }
}

double recordOpacity(const ObjectRecord& record) {
    return std::visit(
        [](const auto& fields) -> double {
            // Chosen at compile time for each record type: an opacity inside commercial goes
            // first, then one of its own, and a type with neither counts as opaque.
            if constexpr (requires { fields.commercial.opacity; }) {
                return fields.commercial.opacity.value_or(1);
            } else if constexpr (requires { fields.opacity; }) {
                return fields.opacity.value_or(1);
            } else {
                return 1;
            }
        },
        record.fields);
}

SceneMaterial partSurfaceMaterial(const ObjectRecord& record, bool textured) {
    SceneMaterial m;
    m.color = record.color;
    m.opacity = std::clamp(recordOpacity(record), 0.0, 1.0);
    // Tested after the clamp, so 1.5 counts as opaque. A see-through surface writes no depth, or
    // it would hide what is drawn behind it later.
    m.transparent = m.opacity < 1;
    m.depthWrite = !m.transparent;
    if (textured && record.textureId > 0) {
        m.legacyTextureId = record.textureId;
    }
    return m;
}

}  // namespace tevro
