// Comments: handles, the gizmo place and the hover rectangle of the text.
#include "core/model/CommentModel.h"

#include "core/geometry/meshFactory.h"
#include "core/records/poseMath.h"
#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <numbers>

namespace tevro {

// Answers for a comment from two points in its record: the text position and the arrow tip. The
// handles, gizmo anchor, selection box and floor placement are computed from these points alone,
// while the hover rectangle is measured on the mesh's text pick plane. Dragging is a pure
// calculation that returns new points and leaves storing them to the caller.
std::unique_ptr<CommentModel> CommentModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<CommentModel>(record);
}

SceneObject CommentModel::createMesh() const {
    return createCommentMesh(toPlain());
}

Vec3 CommentModel::getMiddlePoint() const {
    return (_record.position + arrowPoint()) * 0.5;
}

CommentHandlePoints CommentModel::computeHandlePoints() const {
    return {arrowPoint(), getMiddlePoint(), _record.position};
}

// Rotating and scaling act about the text, whichever handle is active. For the other tools the
// active handle decides, and a name that is neither "arrow" nor "text", including an empty one,
// gives the middle.
std::optional<Vec3> CommentModel::getManipulatorAnchor(const ManipulatorContext& context) const {
    if (context.toolMode == "rotate" || context.toolMode == "scale") {
        return _record.position;
    }
    if (context.activeCommentHandle == "arrow") {
        return arrowPoint();
    }
    if (context.activeCommentHandle == "text") {
        return _record.position;
    }
    return getMiddlePoint();
}

// Moves only the points the handle stands for: the tip stays put while the text is dragged, and
// "middle" shifts both so the leader keeps its length and direction. An unknown handle returns
// both points unchanged.
CommentHandleDrag CommentModel::computeHandleDragResult(const std::string& handle,
                                                        const Vec3& delta, const Vec3& position,
                                                        const Vec3& arrowPoint) {
    if (handle == "arrow") {
        return {position, arrowPoint + delta};
    }
    if (handle == "text") {
        return {position + delta, arrowPoint};
    }
    if (handle == "middle") {
        return {position + delta, arrowPoint + delta};
    }
    return {position, arrowPoint};
}

// One point stands for the whole comment, so its text size and leader length don't enlarge the
// selection box.
std::optional<std::vector<Vec3>> CommentModel::getSelectionBboxPoints(const SceneObject&) const {
    return std::vector<Vec3>{getMiddlePoint()};
}

std::vector<Vec3> CommentModel::getFloorPlacementVertices() const {
    return {arrowPoint()};
}

void CommentModel::offsetVertically(ObjectRecord& record, double dy) const {
    BaseModel::offsetVertically(record, dy);
    // The tip is stored as a point of its own, not relative to the text, so it needs the same
    // shift or the leader would tilt. The record passed in must be a comment's.
    Vec3& arrow = record.as<CommentRecord>().arrowPoint;
    arrow = arrow + Vec3{0, dy, 0};
}

std::optional<HoverRect> CommentModel::getHoverRect(const SceneObject& mesh) const {
    // The const_cast is needed because findChild takes a mutable mesh; nothing is written through
    // the result here.
    auto* group = findChild(const_cast<SceneObject&>(mesh), [](const SceneObject& c) {
        return c.tags.hasRole("commentTextGroup");
    });
    if (group == nullptr) {
        return std::nullopt;
    }
    const SceneObject* pick =
        findChild(*group, [](const SceneObject& c) { return c.tags.hasRole("isCommentTextPick"); });
    if (pick == nullptr) {
        return std::nullopt;
    }
    // The pick plane's extent in its own x-y plane (0.01 when it has no geometry).
    double width = 0.01;
    double height = 0.01;
    const auto& p = pick->geometry->positions;
    if (p.size() >= 3) {
        float minX = p[0], maxX = p[0], minY = p[1], maxY = p[1];
        // Positions are packed as x, y, z triples, and the bound i + 2 keeps an incomplete last
        // triple from being read. Corners from -0.1 to 0.1 in x give a width of 0.2.
        for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
            minX = std::min(minX, p[i]);
            maxX = std::max(maxX, p[i]);
            minY = std::min(minY, p[i + 1]);
            maxY = std::max(maxY, p[i + 1]);
        }
        width = maxX - minX;
        height = maxY - minY;
    }
    // The pick plane hangs under the text group, which hangs under the mesh.
    const Vec3 groupWorld = meshLocalToWorld(mesh, group->position);
    // Poses are combined from the outside in: mesh with group first, then the pick plane within
    // that result. Swapping the quaternion factors would turn about the wrong axes.
    const Quat groupRotation = mesh.quaternion * group->quaternion;
    const Vec3 groupScale = scaled(mesh.scale, group->scale);
    const Vec3 centre = localToWorld(pick->position, groupWorld, groupRotation, groupScale);
    const Quat rotation = groupRotation * pick->quaternion;
    // The measured extent is in the plane's own units, so the combined scale is applied to it
    // last.
    const Vec3 scale = scaled(groupScale, pick->scale);
    // The pick plane stands in its x-y plane: a quarter turn about x lays it flat.
    return HoverRect{centre, rotation * axisAngle({1, 0, 0}, std::numbers::pi / 2), width * scale.x,
                     height * scale.y};
}

}  // namespace tevro
