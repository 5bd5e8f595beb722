// A design as a project document in memory: what a ".tevro4" file holds after
// reading, and what the writer is given. Polygon and picture records carry
// their geometry and image data themselves here; the shared tables exist only
// in the file.
#pragma once

#include "core/records/LayerRecord.h"
#include "core/records/MovableGroupRecord.h"
#include "core/records/ObjectRecord.h"
#include "core/records/SlideRecord.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

inline constexpr std::string_view PROJECT_FILE_EXTENSION = ".tevro4";
inline constexpr int PROJECT_FILE_VERSION = 1;

inline constexpr std::array<std::string_view, 3> PACKING_MODE_TEXTS{"guillotine", "shelf",
                                                                    "adjacent"};
inline constexpr std::array<std::string_view, 3> ANNOTATION_TEXT_SIZES{"small", "medium", "large"};
inline constexpr std::string_view DEFAULT_ANNOTATION_TEXT_SIZE = "medium";

// The view when the design was saved.
struct ProjectCamera {
    Vec3 position{3, 2.5, 3};
    Vec3 target;
    bool isOrthographic = false;
    // The rest is written only for an orthographic view.
    std::optional<std::string> orthoFace;  // one of ORTHO_FACES
    std::optional<double> zoom;
    std::optional<OrthoFrustum> orthoFrustum;
    friend bool operator==(const ProjectCamera&, const ProjectCamera&) = default;
};

// Where one part sits on one stock piece of the cut list.
struct CutListLayoutEntry {
    int baseId = 0;  // the piece's ordinal among the pieces of its stock standard
    std::string partsId;
    double x = 0;  // metres on the piece
    double z = 0;
    bool reverseTB = false;
    bool reverseLR = false;
    friend bool operator==(const CutListLayoutEntry&, const CutListLayoutEntry&) = default;
};

// A stock length the user set for one piece.
struct CutListBaseOverride {
    std::string standardKey;
    int baseId = 0;
    double customLengthMm = 0;
    friend bool operator==(const CutListBaseOverride&, const CutListBaseOverride&) = default;
};

struct ProjectCutList {
    double cutWidthMm = 3;                   // saw kerf
    std::optional<std::string> packingMode;  // one of PACKING_MODE_TEXTS
    std::vector<CutListLayoutEntry> layouts;
    // Read as present even when empty; written only when non-empty.
    std::optional<std::vector<CutListBaseOverride>> baseOverrides;
    std::optional<int> cutCountOverride;  // the saw-cut count the user typed, >= 0
    friend bool operator==(const ProjectCutList&, const ProjectCutList&) = default;
};

// The paints the design uses: a copy of the project's paint shelf snapshot
// ({id, name, isPreset, paints, createdAt, updatedAt}), kept as its JSON so that
// every member of every paint goes back into the file.
struct ProjectPaint {
    Json snapshot = Json::object();
    friend bool operator==(const ProjectPaint&, const ProjectPaint&) = default;
};

struct ProjectFile {
    double version = PROJECT_FILE_VERSION;  // as read; the writer writes 1
    std::optional<std::string> thumbnail;   // a data URL "data:image/..."
    ProjectCamera camera;
    std::vector<ObjectRecord> objects;  // document order
    std::optional<std::vector<LayerRecord>> layers;
    std::vector<MovableGroupRecord> movableGroups;
    std::optional<std::vector<SlideRecord>> snaps;
    std::optional<ProjectCutList> cutList;
    std::optional<ProjectPaint> paint;
    std::optional<std::string> annotationTextSize;  // one of ANNOTATION_TEXT_SIZES
    friend bool operator==(const ProjectFile&, const ProjectFile&) = default;
};

}  // namespace tevro
