// Gathering a design into a project document: what Save and autosave write,
// and the fingerprint by which autosave sees whether anything changed. The
// callers read the stores and hand their values over as plain records.
#pragma once

#include "core/project/ProjectFile.h"

#include <string>
#include <vector>

namespace tevro {

// What the document stores hold at the moment of saving.
struct ProjectContent {
    std::vector<ObjectRecord> records;  // every object, in document order
    std::vector<LayerRecord> layers;
    std::vector<SlideRecord> slides;
    std::vector<MovableGroupRecord> groups;
    // Kerf and packing mode from the cut-list settings; layouts, stock-length
    // overrides and the typed cut count from the cut list.
    ProjectCutList cutList;
    // The project's paint snapshot (a paint shelf as JSON); saved only when it
    // holds at least one paint.
    Json paintSnapshot = Json::object();
    std::string annotationTextSize{DEFAULT_ANNOTATION_TEXT_SIZE};
};

struct ProjectJson {
    std::string json;
    std::string thumbnail;  // empty when none was rendered
};

// The document for the content, the thumbnail (empty: none) and the view.
ProjectFile buildProjectRecord(const ProjectContent& content, const std::string& thumbnail,
                               const ProjectCamera& camera);
// The text Save writes, and the thumbnail that went into it.
ProjectJson buildProjectJson(const ProjectContent& content, const ProjectCamera& camera,
                             const std::string& thumbnail);
// The text of the document without thumbnail and with a zero camera, so that
// moving the view or a new thumbnail never counts as a change.
std::string projectFingerprint(const ProjectContent& content);

// The saved view from the camera as a slide would capture it and the orbit
// target: an orthographic view keeps its locked face (not "perspective"), its
// zoom and its extents.
ProjectCamera projectCameraFromView(const SlideCamera& captured, const Vec3& target);

}  // namespace tevro
