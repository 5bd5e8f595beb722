// The movable mode of the 3D view: each hinged or sliding group's axis shown
// as a marker (70 px on screen), picked by a click unless a part lies in
// front, captured from a part, moved and turned with the gizmo; and the group
// playback (MovablePlayer) posing the parts every frame. Axis edits made here
// are one undo step each and mark the document dirty.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scene/MeshMirror.h"
#include "app/scene/MovablePlayer.h"
#include "core/base/Subscription.h"
#include "core/geometry/SceneObject.h"
#include "core/records/MovableGroupRecord.h"

namespace tevro::render {
class Camera;
}  // namespace tevro::render

namespace tevro::manipulators {
struct PickCandidate;
}  // namespace tevro::manipulators

namespace tevro::scene {

class SceneController;

inline constexpr double MOVABLE_MARKER_PX = 70;
inline constexpr std::uint32_t MARKER_SELECTED_BODY = 0x4DD0E1;
inline constexpr std::uint32_t MARKER_SELECTED_EDGE = 0x26C6DA;
inline constexpr std::uint32_t MARKER_BODY = 0x00BCD4;
inline constexpr std::uint32_t MARKER_EDGE = 0x00838F;

// A quaternion that is not finite or has no length turns nothing.
Quat usableAxisQuaternion(const Quat& q);

class MovableGroupView {
  public:
    explicit MovableGroupView(SceneController& scene);
    ~MovableGroupView();
    MovableGroupView(const MovableGroupView&) = delete;
    MovableGroupView& operator=(const MovableGroupView&) = delete;

    MovablePlayer& player() { return _player; }
    const MovablePlayer& player() const { return _player; }

    // Reads the controller's stores (after they are connected).
    void connectStores();
    // The store listeners (open page, groups, selected group, mode).
    void subscribe(std::vector<Subscription>& into);
    // One frame: marker sizes for the camera and a render `heightPx` high, then the posing.
    void frame(const render::Camera& camera, double heightPx);

    void updateMovableMarkerMeshes(const render::Camera& camera, double heightPx);
    void disposeAllMarkers();
    void rebuildMovableGroupMeshes();
    void updateMovableGroupMarkerPoses();
    void applyMovableGroupSelectionHighlight();
    // Along the controller's pick ray, to the nearest visible unlocked part.
    std::optional<double> nearestMaterialHitDistance();
    bool tryHandleMovableGroupAxisClick();
    bool tryHandleMovableAxisCapture(const std::vector<manipulators::PickCandidate>& candidates);

    // In movable mode a part taking the selection deselects the group.
    void deselectGroupForPart();
    // The gizmo stands on the selected group's marker (movable mode only).
    bool ownsGizmo() const;
    void attachManipulatorToMovableGroup();
    // A gesture on the group's axis: the drag start, then its edits, then its
    // end (one undo step when the axis changed).
    void beginAxisGesture();
    // The marker's rotation that a drag's turns start from.
    void captureRotateStart();
    void endAxisGesture();
    void handleMovableGroupMove(const Vec3& position);
    void handleMovableGroupRotation(char axis, double degrees);
    void handleMovableGroupRotationDeltaStep(char axis, double degrees);

    // For tests and pictures.
    std::vector<std::string> markerGroupIds() const;
    const SceneObject* markerMesh(const std::string& groupId) const;
    render::Node* markerNode(const std::string& groupId) const;
    const std::optional<std::string>& selectedMarker() const { return _selectedGroupMesh; }

  private:
    struct Marker {
        SceneObject mesh;
        std::unique_ptr<MeshMirror> mirror;
        std::string kind;
        double rotateMax = 0;
    };
    bool movableMode() const;
    const std::vector<MovableGroupRecord>& groups() const;
    static void disposeMarker(Marker& marker);
    // Brings the renderer's copies in line; true when anything changed.
    bool syncMarkers();
    void setAxis(const std::string& groupId, const Vec3& position, const Quat& quaternion,
                 bool writePosition, bool writeQuaternion);
    // An edit outside a gesture is its own undo step.
    void recordAxisEdit(const MovableGroupRecord& before);
    void showRotationBalloon();
    // The leader of a posed comment runs from its posed place to its posed
    // arrow point; a comment posed no longer gets its record's leader back.
    void placeCommentLeaders();

    SceneController& _scene;
    MovablePlayer _player;
    std::map<std::string, Marker> _movableGroupMeshes;
    std::optional<std::string> _selectedGroupMesh;
    std::optional<Quat> _movableGroupRotateStartQuat;
    std::optional<MovableGroupRecord> _gestureBefore;
    std::map<std::string, CommentPoint> _leadersPlaced;
};

}  // namespace tevro::scene
