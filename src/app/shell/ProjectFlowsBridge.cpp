// Adapters between the root, the project flows and the scene controller.
#include "app/shell/ProjectFlowsBridge.h"

#include <cmath>

#include "app/render/Material.h"
#include "app/scene/SceneController.h"
#include "core/model/WalkthroughStore.h"
#include "core/records/ModelEnvironment.h"

namespace tevro {

// Three thin adapters pass calls between the root, the project flows, the 3D view and the theme.
// Calls from the root go to the flows, or to SceneProjectHooks for the camera and the thumbnail.
// The hooks and the theme bridge look the scene controller up through viewOf(view) on each call
// instead of keeping it, because there may be none; they then do nothing or return a default.
void ProjectFlowsBridge::confirmLeaveProject(const std::string& reason,
                                             std::function<void(bool)> done) {
    _flows.confirmLeaveProject(leaveReasonFromText(reason), std::move(done));
}

// The OpenResult is dropped: done tells the caller that the attempt is over, not that the project
// was opened. done may be empty.
void ProjectFlowsBridge::openProjectFromPath(const std::string& path, std::function<void()> done) {
    _flows.openProjectFromPath(path, [done = std::move(done)](OpenResult) {
        if (done) {
            done();
        }
    });
}

// Reports back as openProjectFromPath() does, without the result.
void ProjectFlowsBridge::openDroppedPath(const std::string& path, std::function<void()> done) {
    _flows.openDroppedPath(path, [done = std::move(done)](OpenResult) {
        if (done) {
            done();
        }
    });
}

ProjectContent ProjectFlowsBridge::collectProjectContent() {
    return _flows.currentContent();
}

ProjectCamera ProjectFlowsBridge::currentCamera() {
    return _scene.captureCamera();
}

std::string ProjectFlowsBridge::renderThumbnail() {
    return _scene.renderThumbnail();
}

std::function<std::string()> ProjectFlowsBridge::thumbnailEncoder() {
    return _scene.thumbnailEncoder();
}

// Without a view the result is a default ProjectCamera. The face, zoom and frustum are filled in
// only for an orthographic view, so in perspective they keep their defaults.
ProjectCamera SceneProjectHooks::captureCamera() {
    ProjectCamera camera;
    const scene::SceneController* controller = scene::viewOf(view);
    if (!controller) {
        return camera;
    }
    const scene::DocumentView shown = controller->documentView();
    camera.position = shown.position;
    camera.target = shown.target;
    if (shown.ortho) {
        camera.isOrthographic = true;
        camera.orthoFace = shown.ortho->face;
        camera.zoom = shown.ortho->zoom;
        camera.orthoFrustum = OrthoFrustum{shown.ortho->left, shown.ortho->right,
                                           shown.ortho->top, shown.ortho->bottom};
    }
    return camera;
}

// The inverse of captureCamera(): position and target are always passed on, the orthographic part
// only if the saved camera was orthographic. Without a view the call has no effect.
void SceneProjectHooks::restoreCamera(const ProjectCamera& camera) {
    scene::DocumentView saved{camera.position, camera.target, std::nullopt};
    if (camera.isOrthographic) {
        scene::DocumentOrthoView ortho;
        ortho.face = camera.orthoFace;
        // Missing numbers are fitted afresh, like unusable ones.
        ortho.zoom = camera.zoom.value_or(std::nan(""));
        const OrthoFrustum f = camera.orthoFrustum.value_or(OrthoFrustum{});
        ortho.left = f.left;
        ortho.right = f.right;
        ortho.top = f.top;
        ortho.bottom = f.bottom;
        saved.ortho = ortho;
    }
    if (scene::SceneController* controller = scene::viewOf(view)) {
        controller->restoreDocumentView(saved);
    }
}

LegacyImportOptions SceneProjectHooks::legacyImportOptions() {
    LegacyImportOptions options = ProjectHooks::legacyImportOptions();
    // Catalogue models named by the file, through the model environment's resolver.
    options.dmeshResolver = [](const std::string& modelName) { return resolvePartModel(modelName); };
    // The callback itself may be unset, in which case activeSet keeps the value from the base
    // class options.
    if (activeStandardSet) {
        options.activeSet = activeStandardSet();
    }
    return options;
}

void SceneProjectHooks::exitWalkthrough() {
    const scene::SceneController* controller = scene::viewOf(view);
    if (!controller) {
        return;
    }
    // The stores belong to the controller, and the walkthrough store among them can be null.
    if (WalkthroughStore* walk = controller->stores().walkthrough) {
        walk->exit();
    }
}

void SceneProjectHooks::goHome() {
    if (scene::SceneController* controller = scene::viewOf(view)) {
        controller->goHome();
    }
}

// The first call draws the image, the second encodes it, both right here.
std::string SceneProjectHooks::renderThumbnail() {
    return thumbnailEncoder()();
}

// Splits the work in two. The scene is drawn now, while view and controller are at hand; the
// returned function only encodes the finished image and can run later, even after the view has
// changed.
std::function<std::string()> SceneProjectHooks::thumbnailEncoder() {
    scene::SceneController* controller = scene::viewOf(view);
    if (!controller) {
        // An encoder that yields an empty string, so callers can always invoke the result without
        // testing it.
        return [] { return std::string(); };
    }
    // Made for the first thumbnail and then reused. After releaseGlObjects() the pointer is empty
    // again and the next thumbnail makes a new renderer.
    if (!_thumbnails) {
        _thumbnails = std::make_unique<ProjectThumbnailRenderer>();
    }
    QImage image =
        _thumbnails->renderThumbnailImage(&controller->getScene(), &controller->getActiveCamera());
    // The image is moved into the closure, which thus owns its pixels and needs neither the
    // renderer nor the scene.
    return [image = std::move(image)] { return thumbnailDataUrl(image); };
}

void SceneThemeBridge::setBackgroundColor(unsigned rgb) {
    if (scene::SceneController* controller = scene::viewOf(view)) {
        controller->setBackgroundColor(render::colorFromHex(rgb));
    }
}

void SceneThemeBridge::setGridColor(unsigned mainRgb, unsigned subRgb) {
    if (scene::SceneController* controller = scene::viewOf(view)) {
        // The controller takes three colours and the theme supplies two, so the main one is given
        // twice: main 0x888888 and sub 0x444444 arrive as 0x888888, 0x888888, 0x444444.
        controller->setGridColor(mainRgb, mainRgb, subRgb);
    }
}

void SceneThemeBridge::setAxesColor(const std::array<double, 3>& x,
                                    const std::array<double, 3>& z) {
    // Narrows each component from double to float without scaling: 0.5 stays 0.5.
    const auto triple = [](const std::array<double, 3>& c) {
        return RgbTriple{float(c[0]), float(c[1]), float(c[2])};
    };
    if (scene::SceneController* controller = scene::viewOf(view)) {
        controller->setAxesColor(triple(x), triple(z));
    }
}

}  // namespace tevro
