// The per-frame pass that keeps annotations legible at any zoom: dimension and
// protractor texts, markers and arrows at a fixed pixel size, comment texts and
// handles likewise, billboards turned to the camera, flat annotations hidden
// while seen edge-on. It works on the core meshes the registry keeps (the
// renderer copies follow at the next sync), for the view or for an offscreen
// render of any height.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/geometry/SceneObject.h"

namespace tevro::render {
class Camera;
}  // namespace tevro::render

namespace tevro::scene {

inline constexpr double ANNOTATION_EDGE_ON_DOT = 0.01;
inline constexpr double DIMENSION_MARKER_PX = 4;
inline constexpr double COMMENT_ARROW_MARKER_PX = 6;
inline constexpr double COMMENT_HANDLE_PX = 12;
inline constexpr double COMMENT_PREVIEW_MARKER_PX = 5;

// The camera as the pass reads it, for a render `heightPx` pixels high.
struct AnnotationCamera {
    const render::Camera* camera = nullptr;
    double heightPx = 1;
    Vec3 position;
    Vec3 direction;  // the way it looks (orthographic line of sight)
    bool orthographic = false;
};
// The camera's world matrix must be current.
AnnotationCamera annotationCameraOf(const render::Camera& camera, double heightPx);

// World metres one pixel covers at the point.
double annotationPixelSize(const AnnotationCamera& camera, const Vec3& worldPoint);

struct WorldPose {
    Vec3 position;
    Quat quaternion;
};

// True when the plane of `localNormal` lies within about 0.57 degrees of the line of sight.
bool isObjectFaceEdgeOn(const WorldPose& pose, const AnnotationCamera& camera,
                        const Vec3& localNormal = {0, 1, 0});

// One dimension or protractor mesh at its world pose: text and zero labels
// scaled to pixels, their offsets from the line in pixels, line patterns,
// markers of 4 px, arrows inside only above 48 px, and billboarding.
void applyDimensionFixedScale(SceneObject& mesh, const WorldPose& pose,
                              const AnnotationCamera& camera, double textScale, bool billboard);

// A comment's text anchor and leader tip, from its record.
struct CommentEnds {
    Vec3 position;
    Vec3 arrowPoint;
};

// Every dimension and protractor in a placement preview (a screw's included)
// at its pixel size; their visibility is left as it is.
void applyPreviewDimensionScales(SceneObject& root, const AnnotationCamera& camera,
                                 double textScale);

// What the pass needs of the document for one object id.
struct AnnotationObjectState {
    bool visible = true;
    bool selected = false;
    bool billboard = false;
    std::optional<Quat> restingQuaternion;  // the record's, when there is one
    std::optional<CommentEnds> commentEnds;  // comments only
};
using AnnotationObjectLookup = std::function<AnnotationObjectState(const std::string& id)>;

// Every dimension and protractor node under a registered root (a screw's
// dimension included): visibility from the document, edge-on hiding unless
// selected, then the fixed scale.
void applyDimensionScalesInTree(SceneObject& root, const AnnotationCamera& camera, double textScale,
                                const AnnotationObjectLookup& objects);
// Whether applyDimensionScalesInTree has anything to change under the root.
bool hasDimensionNodes(const SceneObject& root);

struct CommentUpdateOptions {
    bool hideHandles = false;
    bool hideSelectionRect = false;
    bool moveTool = true;  // the arrow and middle handles show only in the move tool
};
// One registered comment container: edge-on hiding, text and handles at
// their pixel sizes, handle and selection visibility, billboarding; with the
// record's ends, the leader runs between them, the marker and arrow handle sit
// on the tip and the middle handle halfway.
void applyCommentMeshUpdate(SceneObject& comment, const AnnotationCamera& camera, double textScale,
                            const AnnotationObjectState& state, const CommentUpdateOptions& options);

// The leader's two points, the marker and the arrow and middle handles (world space).
void placeCommentOverlays(SceneObject& comment, const CommentEnds& ends);

// The comment preview: leader and marker (5 px) placed, text at its font size in pixels.
void applyCommentPreviewOverlay(SceneObject& preview, const AnnotationCamera& camera,
                                const CommentEnds& ends);

// A picture or text board: shown when visible and not edge-on (unless selected).
void applyPictureVisibility(SceneObject& mesh, const AnnotationCamera& camera,
                            const AnnotationObjectState& state);

}  // namespace tevro::scene
