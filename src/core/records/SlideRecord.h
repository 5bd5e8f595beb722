// A slide (a saved view of the design: camera, view options, visible folders,
// the poses its motions start from) as a plain record, and its JSON form.
#pragma once

#include "core/records/JsonFieldReader.h"
#include "core/records/ObjectRecord.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tevro {

// The faces an orthographic view can be locked to.
inline constexpr std::array<std::string_view, 6> ORTHO_FACES{"front", "back", "left",
                                                             "right", "top",  "bottom"};
// Slides of legacy files may also say "perspective", which counts as no face.
inline constexpr std::array<std::string_view, 7> PRESET_VIEWS{
    "front", "back", "left", "right", "top", "bottom", "perspective"};
inline constexpr std::array<std::string_view, 4> DRAW_MODES{"faceAndEdge", "faceAndEdgeAll",
                                                            "faceOnly", "edgeOnly"};
inline constexpr std::array<std::string_view, 4> PARTS_LABEL_DISPLAY_MODES{"none", "name", "id",
                                                                           "nameAndId"};

// One object's place and turn.
struct ObjectPose {
    Vec3 position;
    Quat quaternion = IDENTITY_QUATERNION;
    friend bool operator==(const ObjectPose&, const ObjectPose&) = default;
};

// The extents of an orthographic camera.
struct OrthoFrustum {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    friend bool operator==(const OrthoFrustum&, const OrthoFrustum&) = default;
};

// The member names of a camera in the order its file gave them, so that a saved
// slide keeps its members where they were. The order is no part of the value.
struct MemberOrder {
    std::vector<std::string> names;
    friend bool operator==(const MemberOrder&, const MemberOrder&) { return true; }
};

struct SlideCamera {
    Vec3 position;
    Vec3 target;
    double fov = 50;  // degrees, of the perspective camera
    std::optional<std::string> presetView;
    bool isOrthographic = false;
    std::optional<double> zoom;
    std::optional<OrthoFrustum> orthoFrustum;
    // The view options in force when the slide was taken.
    std::optional<std::string> partsLabelDisplayMode;
    std::optional<bool> showShadow;
    std::optional<bool> showFloor;
    std::optional<std::string> drawMode;
    std::optional<bool> isWalkthrough;
    // A legacy file's own settings, carried along unchanged; nothing reads them.
    std::optional<std::string> legacyDrawMode;
    std::optional<std::string> legacyPartsNameMode;
    std::optional<std::string> legacyViewingMode;
    std::optional<bool> legacyLayerColorMode;
    MemberOrder readOrder;
    friend bool operator==(const SlideCamera&, const SlideCamera&) = default;
};

struct SlideRecord {
    int id = 1;
    std::string name;
    SlideCamera camera;
    std::optional<std::vector<int>> visibleLayerIds;
    // Object id to pose, in the order read or set; continuation slides only.
    std::optional<std::vector<std::pair<std::string, ObjectPose>>> baseObjectPoses;
    std::optional<double> staySec;
    friend bool operator==(const SlideRecord&, const SlideRecord&) = default;
};

// `id` is required; other absent members take the defaults above.
RecordResult<SlideRecord> readSlideRecord(const Json& plain);
Json writeSlideRecord(const SlideRecord& slide);

// For records that hold a camera or a frustum of their own (the project's view).
SlideCamera readSlideCamera(const Json& plain, const std::string& path);
OrthoFrustum readOrthoFrustum(const Json& plain, const std::string& path);
Json writeSlideCamera(const SlideCamera& camera);
Json writeOrthoFrustum(const OrthoFrustum& frustum);

}  // namespace tevro
