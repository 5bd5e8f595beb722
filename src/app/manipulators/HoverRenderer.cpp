/*
 * Turns the current hover target into marks: a dot, a line and a rectangle that sit in the scene
 * from construction to disposal, plus a hovered flag on models and a swapped colour on a handle.
 * Each update first drops the marks the new target cannot use, then shows those of its kind. The
 * flagged ids and the handle's old colour are kept so that a mark can be undone before the next is
 * set. Segments passed in from outside use the same line as a hovered edge, so one replaces the
 * other.
 */
#include "app/manipulators/HoverRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/model/BaseModel.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"

namespace tevro::manipulators {

namespace {

// With the depth test and depth write both off, a mark shows through the parts in front of it and
// hides nothing drawn later.
std::shared_ptr<render::Material> markMaterial(float opacity) {
    auto m = std::make_shared<render::Material>(render::Shading::Unlit,
                                                render::colorFromHex(HOVER_MARK_COLOR));
    m->transparent = true;
    m->opacity = opacity;
    m->depthTest = false;
    m->depthWrite = false;
    return m;
}

// Neighbouring segments share no points, so the buffer holds 6 floats a segment: the 4 sides of
// the rectangle give 24. setEdgeLinePositions relies on this layout when it writes in place.
std::shared_ptr<render::Geometry> segmentGeometry(const std::vector<WorldSegment>& segments) {
    MeshData data;
    for (const auto& [a, b] : segments) {
        for (const Vec3& p : {a, b}) {
            data.positions.push_back(float(p.x));
            data.positions.push_back(float(p.y));
            data.positions.push_back(float(p.z));
        }
    }
    return std::make_shared<render::Geometry>(std::move(data));
}

bool isRound(const BaseModel& model) {
    return model.type() == ObjectType::Cylinder || model.type() == ObjectType::RoundBoard;
}

// The pointer leads into the first material itself, so writing through it recolours the handle.
// The isDrawable test has to come before the static_cast, which checks nothing.
QVector3D* handleColor(render::Node* handle) {
    if (!handle || !handle->isDrawable()) {
        return nullptr;
    }
    auto* d = static_cast<render::Drawable*>(handle);
    return d->materials.empty() ? nullptr : &d->materials.front()->color;
}

}  // namespace

std::optional<std::vector<WorldSegment>> buildCircularEdgePositions(const Vec3& point,
                                                                    const BaseModel& model,
                                                                    const SceneObject& mesh) {
    const Vec3& size = model.record().size;
    const double radius = size.x / 2;
    const double halfLength = size.z / 2;
    if (radius <= 0 || halfLength <= 0) {
        return std::nullopt;
    }
    // The conjugate undoes the mesh's rotation, and the sign of the local z then picks the end.
    // With size.z 2 the circle lies at z = 1 or z = -1; a point exactly in the middle takes the
    // positive end.
    const Vec3 local = rotate(conjugate(mesh.quaternion), point - mesh.position);
    const double z = local.z >= 0 ? halfLength : -halfLength;
    std::vector<WorldSegment> out;
    const auto at = [&](int i) {
        const double a = double(i) / END_CIRCLE_SEGMENTS * 2 * std::numbers::pi;
        return meshLocalToWorld(mesh, {radius * std::cos(a), radius * std::sin(a), z});
    };
    // Both segments at a joint compute it from the same index, so they meet exactly; index 64 is
    // the full turn and closes the circle.
    for (int i = 0; i < END_CIRCLE_SEGMENTS; ++i) {
        out.emplace_back(at(i), at(i + 1));
    }
    return out;
}

HoverRenderer::HoverRenderer(render::Node& scene, HoverDocument document,
                             std::shared_ptr<render::Texture> dotTexture)
    : _document(std::move(document)) {
    MeshData dot;
    dot.positions = {0, 0, 0};
    auto dotMaterial = markMaterial(1);
    dotMaterial->pointSize = HOVER_VERTEX_SIZE_PX;
    dotMaterial->map = std::move(dotTexture);
    _vertexMarker =
        render::makePoints(std::make_shared<render::Geometry>(std::move(dot)), dotMaterial);
    auto lineMaterial = markMaterial(0.95f);
    lineMaterial->lineWidth = HOVER_EDGE_WIDTH_PX;
    // One zero-length segment, to match the initial _edgeLineSegmentCount of 1: a first straight
    // edge can then be written into this buffer.
    _edgeLine = render::makeFatLines(segmentGeometry({{Vec3{}, Vec3{}}}), lineMaterial);
    auto rectMaterial = markMaterial(0.9f);
    rectMaterial->lineWidth = 3;
    // A unit square in the XZ plane, so update only sets a pose and a scale: (2, 1, 0.5) gives a
    // rectangle 2 wide and 0.5 high.
    const Vec3 c[4] = {{-0.5, 0, -0.5}, {0.5, 0, -0.5}, {0.5, 0, 0.5}, {-0.5, 0, 0.5}};
    _annotationRect = render::makeFatLines(
        segmentGeometry({{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}}), rectMaterial);
    for (const auto& node : {_vertexMarker, _edgeLine, _annotationRect}) {
        node->renderOrder = HOVER_RENDER_ORDER;
        node->visible = false;
        node->frustumCulled = false;
        scene.add(node);
    }
}

HoverRenderer::~HoverRenderer() {
    dispose();
}

// Models are looked up again by id instead of being held as pointers, so an object that is gone by
// now gives null and is skipped.
void HoverRenderer::clearFaceHover() {
    for (const std::string& id : _hoveredObjectIds) {
        if (BaseModel* model = _document.model ? _document.model(id) : nullptr) {
            model->setHovered(false);
        }
    }
    _hoveredObjectIds.clear();
}

// The old handle gets its colour back before the new one's is read; if both shared a material, the
// other order would save the mark colour as the original. The handle is kept as a raw pointer and
// used again on the next change, so clear this hover before the handle is destroyed.
void HoverRenderer::setAnnotationHandleHover(render::Node* handle) {
    if (handle == _hoveredHandle) {
        return;
    }
    if (QVector3D* color = handleColor(_hoveredHandle); color && _hoveredHandleSnapshot) {
        *color = *_hoveredHandleSnapshot;
    }
    _hoveredHandle = nullptr;
    _hoveredHandleSnapshot.reset();
    if (QVector3D* color = handleColor(handle)) {
        _hoveredHandle = handle;
        _hoveredHandleSnapshot = *color;
        *color = render::colorFromHex(HOVER_MARK_COLOR);
    }
}

// The comparison ignores order: {b, a} after {a, b} changes nothing and switches no model off and
// on again.
void HoverRenderer::setFaceHover(std::vector<std::string> ids) {
    const bool same =
        ids.size() == _hoveredObjectIds.size() &&
        std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
            return std::find(_hoveredObjectIds.begin(), _hoveredObjectIds.end(), id) !=
                   _hoveredObjectIds.end();
        });
    if (same) {
        return;
    }
    clearFaceHover();
    for (const std::string& id : ids) {
        if (BaseModel* model = _document.model ? _document.model(id) : nullptr) {
            model->setHovered(true);
        }
    }
    _hoveredObjectIds = std::move(ids);
}

void HoverRenderer::update(const HoverTarget* target,
                           const std::function<const SceneObject*(const std::string&)>& meshes) {
    if (!target || target->kind != HoverKind::Face) {
        clearFaceHover();
        _annotationRect->visible = false;
    }
    // Any other target passes null here, so a handle gets its colour back as soon as the pointer
    // leaves it.
    setAnnotationHandleHover(target && target->kind == HoverKind::Face &&
                                     target->isAnnotationHandle
                                 ? target->annotationHandleObject
                                 : nullptr);
    if (!target) {
        _vertexMarker->visible = false;
        _edgeLine->visible = false;
        return;
    }
    BaseModel* model = _document.model ? _document.model(target->objectId) : nullptr;
    const SceneObject* mesh = meshes ? meshes(target->objectId) : nullptr;
    switch (target->kind) {
        case HoverKind::Vertex: {
            auto& p = _vertexMarker->geometry->mutableData().positions;
            p = {float(target->position.x), float(target->position.y), float(target->position.z)};
            _vertexMarker->geometry->changed();
            _vertexMarker->visible = true;
            _edgeLine->visible = false;
            return;
        }
        case HoverKind::Edge: {
            std::optional<std::vector<WorldSegment>> circle;
            // Without a model or mesh, or when the circle has no radius or length, the line falls
            // back to the target's straight edge.
            if (model && mesh && isRound(*model)) {
                circle = buildCircularEdgePositions(target->point, *model, *mesh);
            }
            setEdgeLinePositions(circle ? *circle
                                        : std::vector<WorldSegment>{{target->start, target->end}});
            _edgeLine->visible = true;
            _vertexMarker->visible = false;
            return;
        }
        case HoverKind::Face:
            break;
    }
    _vertexMarker->visible = false;
    _edgeLine->visible = false;
    if (target->isAnnotationHandle) {
        _annotationRect->visible = false;
        clearFaceHover();
        return;
    }
    if (!model || !mesh) {
        return;
    }
    if (const std::optional<HoverRect> rect = model->getHoverRect(*mesh)) {
        if (_hoveredObjectIds != std::vector<std::string>{target->objectId}) {
            clearFaceHover();
        }
        _annotationRect->position = QVector3D(float(rect->center.x), float(rect->center.y),
                                              float(rect->center.z));
        _annotationRect->quaternion =
            QQuaternion(float(rect->quaternion.w), float(rect->quaternion.x),
                        float(rect->quaternion.y), float(rect->quaternion.z));
        _annotationRect->scale = QVector3D(float(rect->width), 1, float(rect->height));
        _annotationRect->visible = true;
        return;
    }
    _annotationRect->visible = false;
    // Group 0 means no group, so only the part itself glows.
    const int group = model->record().groupId;
    setFaceHover(group == 0 || !_document.groupMembers ? std::vector<std::string>{target->objectId}
                                                       : _document.groupMembers(group));
}

// A new count needs new geometry, as when the pointer goes from a straight edge (1 segment) to an
// end circle (64). The in-place loop does not check the buffer's size and depends on the counts
// being equal.
void HoverRenderer::setEdgeLinePositions(const std::vector<WorldSegment>& segments) {
    if (int(segments.size()) != _edgeLineSegmentCount) {
        _edgeLine->geometry = segmentGeometry(segments);
        _edgeLineSegmentCount = int(segments.size());
        return;
    }
    auto& p = _edgeLine->geometry->mutableData().positions;
    std::size_t i = 0;
    for (const auto& [a, b] : segments) {
        for (const Vec3& v : {a, b}) {
            p[i++] = float(v.x);
            p[i++] = float(v.y);
            p[i++] = float(v.z);
        }
    }
    _edgeLine->geometry->changed();
}

void HoverRenderer::showEdgeSegmentsWorld(const std::vector<WorldSegment>& segments) {
    if (segments.empty()) {
        hide();
        return;
    }
    clearFaceHover();
    setAnnotationHandleHover(nullptr);
    _annotationRect->visible = false;
    _vertexMarker->visible = false;
    setEdgeLinePositions(segments);
    _edgeLine->visible = true;
}

void HoverRenderer::hide() {
    _vertexMarker->visible = false;
    _edgeLine->visible = false;
    _annotationRect->visible = false;
    clearFaceHover();
    setAnnotationHandleHover(nullptr);
}

// A null _vertexMarker means this has already run, so the destructor may follow an explicit call.
// The hovers are undone first, which still needs the document's callbacks and the hovered handle.
// Update, hide and the accessors must not be used afterwards, as the markers are null.
void HoverRenderer::dispose() {
    if (!_vertexMarker) {
        return;
    }
    clearFaceHover();
    setAnnotationHandleHover(nullptr);
    for (const auto& node : {_vertexMarker, _edgeLine, _annotationRect}) {
        node->removeFromParent();
        node->disposeResources();
    }
    _vertexMarker.reset();
    _edgeLine.reset();
    _annotationRect.reset();
}

}  // namespace tevro::manipulators
