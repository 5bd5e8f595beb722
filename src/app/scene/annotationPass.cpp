/*
 * Sizes, turns and hides annotations for one given camera, writing the results straight into the
 * scene objects. A snapshot of the camera gives the world length of one pixel at a point, and the
 * fixed sizes are that length times a pixel count. Dimensions and protractors are found by a walk
 * that composes world poses from the root down, while comments and pictures are handled at their
 * root, whose own pose counts as the world pose. Visibility is settled before scaling, so hidden
 * annotations cost little.
 */
#include "app/scene/annotationPass.h"

#include <algorithm>
#include <cmath>

#include "app/render/Camera.h"
#include "app/scene/qtValues.h"
#include "core/geometry/annotationLines.h"
#include "core/geometry/annotationMeshes.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"

namespace tevro::scene {

namespace {

Vec3 uniform(double s) {
    return {s, s, s};
}

// The accumulated scale stretches the child's offset before the parent's turn is applied. Under an
// unturned parent at (5, 0, 0) with scale 2, a child at (1, 0, 0) lands at (7, 0, 0).
WorldPose childPose(const WorldPose& parent, const SceneObject& child, const Vec3& parentScale) {
    return {parent.position + rotate(parent.quaternion, scaled(child.position, parentScale)),
            normalized(parent.quaternion * child.quaternion)};
}

// The turn that points local +Z from `from` at `to`, with world up as up.
Quat facingQuaternion(const Vec3& from, const Vec3& to) {
    const Vec3 z = normalized(to - from);
    Vec3 x = cross({0, 1, 0}, z);
    // A target straight above or below makes z parallel to world up and the cross product vanish,
    // so the X axis stands in and there is a length to normalize.
    if (length(x) < 1e-9) {
        x = {1, 0, 0};
    }
    x = normalized(x);
    const Vec3 y = cross(z, x);
    // Rotation matrix columns x, y, z to a quaternion.
    const double m00 = x.x, m11 = y.y, m22 = z.z;
    // Each branch divides by a component that is known to be large, which keeps the divisor away
    // from zero: w when the trace is positive, otherwise the one with the largest diagonal entry.
    // For the identity the trace is 3, s is 0.25 and w comes out as 1.
    const double trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        const double s = 0.5 / std::sqrt(trace + 1);
        q = {(y.z - z.y) * s, (z.x - x.z) * s, (x.y - y.x) * s, 0.25 / s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2 * std::sqrt(1 + m00 - m11 - m22);
        q = {0.25 * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (m11 > m22) {
        const double s = 2 * std::sqrt(1 + m11 - m00 - m22);
        q = {(y.x + x.y) / s, 0.25 * s, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        const double s = 2 * std::sqrt(1 + m22 - m00 - m11);
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25 * s, (x.y - y.x) / s};
    }
    return normalized(q);
}

bool hasTextChild(const SceneObject& group) {
    for (const SceneObject& c : group.children) {
        if (c.tags.hasRole("isDimensionText") || c.tags.hasRole("isProtractorText")) {
            return true;
        }
    }
    return false;
}

// Moves a label away from its line by `n` world metres, leaving its height alone. On a protractor
// the offset is radial: radius 0.5 and n 0.1 at angle 0 give x 0.6, z 0. On a dimension it runs
// along x: anchor 2, sign -1, n 0.1 and level offset 0.3 give 2.2.
void placeTextOffset(SceneObject& group, double n) {
    if (!group.tags.textOffsetPx) {
        return;
    }
    if (group.tags.protractorRadius) {
        const double r = *group.tags.protractorRadius + n;
        const double a = group.tags.protractorMidAngle.value_or(0);
        group.position.x = r * std::cos(a);
        group.position.z = r * std::sin(a);
    } else if (group.tags.textAnchorX) {
        group.position.x = *group.tags.textAnchorX + group.tags.textOffsetSign.value_or(1) * n +
                           group.tags.textLevelOffset.value_or(0);
    }
}

void applyBillboard(SceneObject& group, const WorldPose& meshPose, const AnnotationCamera& camera,
                    bool billboard) {
    // When several children match, the last one is taken.
    SceneObject* text = nullptr;
    for (SceneObject& c : group.children) {
        if (c.kind == SceneObjectKind::Text || c.tags.hasRole("isDimensionText") ||
            c.tags.hasRole("isProtractorText")) {
            text = &c;
        }
    }
    if (billboard) {
        const Vec3 at = meshPose.position + rotate(meshPose.quaternion, group.position);
        // The group's quaternion is relative to the mesh, so the mesh's turn is cancelled first;
        // multiplied back by the mesh, what remains is the facing turn alone.
        group.quaternion =
            normalized(conjugate(meshPose.quaternion) * facingQuaternion(at, camera.position));
        if (text) {
            // A turn left on the text would add to the facing turn.
            text->quaternion = IDENTITY_QUATERNION;
        }
        return;
    }
    // With billboarding off, the stored base turns undo an earlier billboard pass; a group or text
    // without one keeps its present turn.
    if (group.tags.baseQuaternion) {
        group.quaternion = *group.tags.baseQuaternion;
    }
    if (text && text->tags.baseRotation) {
        text->quaternion = *text->tags.baseRotation;
    }
}

template <class Fn>
void forEachNode(SceneObject& root, const Fn& fn) {
    fn(root);
    for (SceneObject& c : root.children) {
        forEachNode(c, fn);
    }
}

void forEachRole(SceneObject& root, std::string_view role, const std::function<void(SceneObject&)>& fn) {
    if (root.tags.hasRole(role)) {
        fn(root);
    }
    for (SceneObject& c : root.children) {
        forEachRole(c, role, fn);
    }
}

// Without `objects` (a placement preview) visibility is left alone.
void walkDimensionNodes(SceneObject& node, const WorldPose& pose, const Vec3& parentScale,
                        const AnnotationCamera& camera, double textScale,
                        const AnnotationObjectLookup& objects) {
    // The walk ends at a dimension or protractor, so nothing nested below one is treated as a
    // dimension of its own.
    if (node.tags.hasRole("isDimension") || node.tags.hasRole("isProtractor")) {
        if (!objects) {
            applyDimensionFixedScale(node, pose, camera, textScale, false);
            return;
        }
        AnnotationObjectState state;
        if (node.tags.objectId) {
            state = objects(*node.tags.objectId);
            // Setting this from the document on each pass also brings back a node that an earlier
            // pass hid as edge-on.
            node.visible = state.visible;
        }
        if (node.visible && !state.selected && isObjectFaceEdgeOn(pose, camera)) {
            node.visible = false;
        }
        // A hidden node keeps its old sizes and is rescaled on the pass that shows it again.
        if (node.visible) {
            applyDimensionFixedScale(node, pose, camera, textScale, state.billboard);
        }
        return;
    }
    const Vec3 scale = scaled(parentScale, node.scale);
    for (SceneObject& child : node.children) {
        walkDimensionNodes(child, childPose(pose, child, scale), scale, camera, textScale, objects);
    }
}

}  // namespace

AnnotationCamera annotationCameraOf(const render::Camera& camera, double heightPx) {
    AnnotationCamera out;
    // Only the pointer is kept, so the camera must outlive the snapshot.
    out.camera = &camera;
    out.heightPx = heightPx;
    out.position = toVec3(camera.worldPosition());
    // A camera looks along its local -Z.
    out.direction = toVec3(camera.worldQuaternion().rotatedVector(QVector3D(0, 0, -1)));
    out.orthographic = dynamic_cast<const render::OrthographicCamera*>(&camera) != nullptr;
    return out;
}

double annotationPixelSize(const AnnotationCamera& camera, const Vec3& worldPoint) {
    // Without a camera the picture counts as one metre high: 500 px gives 0.002 m per pixel. The
    // floor of one pixel keeps a zero height from dividing by zero.
    if (!camera.camera) {
        return 1 / std::max(1.0, camera.heightPx);
    }
    return camera.camera->pixelSize(float(length(worldPoint - camera.position)),
                                    float(std::max(1.0, camera.heightPx)));
}

bool isObjectFaceEdgeOn(const WorldPose& pose, const AnnotationCamera& camera,
                        const Vec3& localNormal) {
    const Vec3 normal = rotate(pose.quaternion, localNormal);
    // Orthographic sight lines are parallel, so the object's position matters only in perspective.
    const Vec3 sight = camera.orthographic ? camera.direction : pose.position - camera.position;
    // With the camera right on the object there is no direction to test, and the object counts as
    // not edge-on.
    if (dot(sight, sight) < 1e-12) {
        return false;
    }
    // The dot product is the cosine between normal and sight, near zero when the face is seen from
    // its edge; the absolute value treats front and back alike. A cosine of 0.005 is edge-on, 0.02
    // is not.
    return std::abs(dot(normalized(normal), normalized(sight))) <= ANNOTATION_EDGE_ON_DOT;
}

void applyDimensionFixedScale(SceneObject& mesh, const WorldPose& pose,
                              const AnnotationCamera& camera, double textScale, bool billboard) {
    const double p = annotationPixelSize(camera, pose.position);
    // With p 0.002 and a text scale of 1.5, labels get scale 3 and each pixel of offset becomes
    // 0.003 m. Markers further down use p alone, so the text scale does not enlarge them.
    const double textSize = 1000 * p * textScale;
    const double offset = p * textScale;
    std::vector<SceneObject*> labels;  // the text group and the zero labels
    SceneObject* textGroup = nullptr;
    for (SceneObject& child : mesh.children) {
        // Children that are not groups, and the selection decor, keep their own scale.
        if (child.kind != SceneObjectKind::Group ||
            child.tags.hasRole("isProtractorSelectionDecor") ||
            child.tags.hasRole("protractorSelectionDecor")) {
            continue;
        }
        if (child.tags.hasRole("isOrdinateZeroLabel")) {
            labels.push_back(&child);
        } else if (hasTextChild(child)) {
            textGroup = &child;
        } else {
            // A group that is neither a zero label nor a holder of text counts as a marker.
            child.scale = uniform(DIMENSION_MARKER_PX * p);
        }
    }
    if (textGroup) {
        labels.push_back(textGroup);
    }
    for (SceneObject* label : labels) {
        label->scale = uniform(textSize);
        if (label->tags.textOffsetPx) {
            // The offset goes first because the billboard turn is worked out from the label's
            // position.
            placeTextOffset(*label, *label->tags.textOffsetPx * offset);
        }
        applyBillboard(*label, pose, camera, billboard);
    }
    applyDimensionLinePatternScale(mesh, p);
    if (mesh.tags.hasRole("isDimension") && mesh.tags.objectSize) {
        applyDimensionArrowVariant(mesh, mesh.tags.objectSize->z, p);
    }
}

void applyDimensionScalesInTree(SceneObject& root, const AnnotationCamera& camera, double textScale,
                                const AnnotationObjectLookup& objects) {
    // The root's own position and turn are taken as its world pose, so it must not hang under a
    // moved parent.
    walkDimensionNodes(root, {root.position, root.quaternion}, {1, 1, 1}, camera, textScale,
                       objects);
}

bool hasDimensionNodes(const SceneObject& root) {
    // These are the two roles at which walkDimensionNodes stops; the two tests must stay alike for
    // this answer to hold.
    if (root.tags.hasRole("isDimension") || root.tags.hasRole("isProtractor")) {
        return true;
    }
    return std::any_of(root.children.begin(), root.children.end(),
                       [](const SceneObject& child) { return hasDimensionNodes(child); });
}

namespace {

void setLinePoints(SceneObject& line, const Vec3& a, const Vec3& b) {
    // The ends are narrowed to float before comparing because the buffer holds floats; an unmoved
    // line then compares equal and its buffer stays untouched. The line must already have
    // geometry.
    const std::vector<float> points{float(a.x), float(a.y), float(a.z),
                                    float(b.x), float(b.y), float(b.z)};
    if (line.geometry->positions == points) {
        return;
    }
    // A fresh buffer: the renderer's copy follows a buffer that changed.
    std::vector<float> fresh = points;
    line.geometry.edit().positions.swap(fresh);
}

}  // namespace

void placeCommentOverlays(SceneObject& comment, const CommentEnds& ends) {
    // The halfway point: ends at (0, 1, 0) and (2, 3, 0) give (1, 2, 0).
    const Vec3 middle = (ends.position + ends.arrowPoint) * 0.5;
    for (SceneObject& overlay : comment.overlayChildren) {
        if (overlay.tags.hasRole("isCommentLeader")) {
            setLinePoints(overlay, ends.position, ends.arrowPoint);
        } else if (overlay.tags.hasRole("isCommentArrowMarker") ||
                   overlay.tags.commentHandle == "arrow") {
            overlay.position = ends.arrowPoint;
        } else if (overlay.tags.commentHandle == "middle") {
            overlay.position = middle;
        }
    }
}

void applyPreviewDimensionScales(SceneObject& root, const AnnotationCamera& camera,
                                 double textScale) {
    // The empty lookup is what makes the walk leave visibility alone and skip billboarding.
    walkDimensionNodes(root, {root.position, root.quaternion}, {1, 1, 1}, camera, textScale, {});
}

void applyCommentPreviewOverlay(SceneObject& preview, const AnnotationCamera& camera,
                                const CommentEnds& ends) {
    const double p = annotationPixelSize(camera, preview.position);
    placeCommentOverlays(preview, ends);
    for (SceneObject& overlay : preview.overlayChildren) {
        forEachRole(overlay, "isCommentArrowMarker",
                    [&](SceneObject& marker) { marker.scale = uniform(COMMENT_PREVIEW_MARKER_PX * p); });
    }
    // This search covers the preview and its ordinary children; the overlays are a separate list,
    // which is why the markers are searched for above on their own.
    forEachRole(preview, "commentTextGroup",
                [&](SceneObject& group) { group.scale = uniform(1000 * p); });
}

void applyCommentMeshUpdate(SceneObject& comment, const AnnotationCamera& camera, double textScale,
                            const AnnotationObjectState& state, const CommentUpdateOptions& options) {
    const WorldPose pose{comment.position, comment.quaternion};
    // A comment faces along its local +Z, not the +Y that dimensions and pictures use. A billboard
    // is turned to the camera anyway, and a selected comment stays shown from any side.
    const bool edgeOn =
        !state.billboard && !state.selected && state.visible && isObjectFaceEdgeOn(pose, camera, {0, 0, 1});
    const bool shown = state.visible && !edgeOn;
    comment.visible = shown;
    // The overlays are kept apart from the children, so each is given the flag itself.
    for (SceneObject& overlay : comment.overlayChildren) {
        overlay.visible = shown;
    }
    if (!shown) {
        return;
    }
    const double p = annotationPixelSize(camera, comment.position);
    const auto handles = [&](SceneObject& handle) {
        handle.scale = uniform(COMMENT_HANDLE_PX * p);
        const bool textHandle = handle.tags.commentHandle == "text";
        // The text handle shows on any selected comment, the others only with the move tool as
        // well; `hideHandles` overrides both.
        handle.visible = !options.hideHandles && state.selected && (textHandle || options.moveTool);
    };
    // One walk over the comment's tree for its three kinds of parts.
    forEachNode(comment, [&](SceneObject& node) {
        // Nodes without roles leave early, which spares them the three lookups below.
        if (node.tags.roles.empty()) {
            return;
        }
        if (node.tags.hasRole("commentTextGroup")) {
            node.scale = uniform(1000 * p * textScale);
        }
        // The tests are not exclusive, so a node with several roles gets each treatment.
        if (node.tags.hasRole("commentHandles")) {
            handles(node);
        }
        if (node.tags.hasRole("commentSelectionRect")) {
            node.visible = !options.hideSelectionRect && state.selected;
        }
    });
    for (SceneObject& overlay : comment.overlayChildren) {
        forEachNode(overlay, [&](SceneObject& node) {
            if (node.tags.roles.empty()) {
                return;
            }
            if (node.tags.hasRole("commentHandles")) {
                handles(node);
            }
            if (node.tags.hasRole("commentMarkers")) {
                node.scale = uniform(COMMENT_ARROW_MARKER_PX * p);
            }
        });
    }
    // Without ends from the record, the leader, marker and handles stay where they are.
    if (state.commentEnds) {
        placeCommentOverlays(comment, *state.commentEnds);
    }
    if (state.billboard) {
        // Only the comment's own turn changes; the overlays are placed from the record's ends and
        // do not follow it.
        comment.quaternion = facingQuaternion(comment.position, camera.position);
    }
}

void applyPictureVisibility(SceneObject& mesh, const AnnotationCamera& camera,
                            const AnnotationObjectState& state) {
    // Being selected overrides the edge-on test but not the document's own hiding.
    mesh.visible = state.visible &&
                   (state.selected || !isObjectFaceEdgeOn({mesh.position, mesh.quaternion}, camera));
}

}  // namespace tevro::scene
