// Project documents from the document stores' values.
#include "core/project/buildProjectJson.h"

#include "core/project/stringifyProject.h"

namespace tevro {

// Layers, snaps and the cut list are set even when empty, while the thumbnail, paint and text size
// stay unset unless they carry something.
ProjectFile buildProjectRecord(const ProjectContent& content, const std::string& thumbnail,
                               const ProjectCamera& camera) {
    ProjectFile project;
    if (!thumbnail.empty()) {
        project.thumbnail = thumbnail;
    }
    project.camera = camera;
    project.objects = content.records;
    project.layers = content.layers;
    project.movableGroups = content.groups;
    project.snaps = content.slides;
    project.cutList = content.cutList;
    // Presence is tested first because operator[] on a const JSON object must not be given a
    // missing key.
    const Json* paints = content.paintSnapshot.is_object() && content.paintSnapshot.contains("paints")
                             ? &content.paintSnapshot["paints"]
                             : nullptr;
    if (paints != nullptr && paints->is_array() && !paints->empty()) {
        project.paint = ProjectPaint{content.paintSnapshot};
    }
    // The default "medium" is left out; "large", for example, is recorded.
    if (content.annotationTextSize != DEFAULT_ANNOTATION_TEXT_SIZE) {
        project.annotationTextSize = content.annotationTextSize;
    }
    return project;
}

ProjectJson buildProjectJson(const ProjectContent& content, const ProjectCamera& camera,
                             const std::string& thumbnail) {
    return {stringifyProject(buildProjectRecord(content, thumbnail, camera)), thumbnail};
}

std::string projectFingerprint(const ProjectContent& content) {
    // A new ProjectCamera stands at (3, 2.5, 3), so the position is zeroed explicitly. Two
    // fingerprints compare equal only if everything but the content is the same in both.
    ProjectCamera zero;
    zero.position = {0, 0, 0};
    return stringifyProject(buildProjectRecord(content, "", zero));
}

// For a perspective view the face, zoom and extents stay unset, even if the captured camera has
// values for them.
ProjectCamera projectCameraFromView(const SlideCamera& captured, const Vec3& target) {
    ProjectCamera camera;
    camera.position = captured.position;
    camera.target = target;
    if (captured.isOrthographic) {
        camera.isOrthographic = true;
        if (captured.presetView && *captured.presetView != "perspective") {
            camera.orthoFace = captured.presetView;
        }
        camera.zoom = captured.zoom;
        camera.orthoFrustum = captured.orthoFrustum;
    }
    return camera;
}

}  // namespace tevro
