// Adapters between the root, the project flows and the scene controller.
#include "app/shell/ProjectFlowsBridge.h"

#include <cmath>

#include "app/render/Material.h"
#include "app/scene/SceneController.h"
#include "core/model/WalkthroughStore.h"
#include "core/records/ModelEnvironment.h"

namespace tevro {

void ProjectFlowsBridge::confirmLeaveProject(const std::string& reason,
                                             std::function<void(bool)> done) {
    _flows.confirmLeaveProject(leaveReasonFromText(reason), std::move(done));
}

void ProjectFlowsBridge::openProjectFromPath(const std::string& path, std::function<void()> done) {
    _flows.openProjectFromPath(path, [done = std::move(done)](OpenResult) {
        if (done) {
            done();
        }
    });
}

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

ProjectCamera SceneProjectHooks::captureCamera() {
    ProjectCamera camera;
    if (!scene::SceneController::hasInstance()) {
        return camera;
    }
    const scene::DocumentView view = scene::SceneController::getInstance().documentView();
    camera.position = view.position;
    camera.target = view.target;
    if (view.ortho) {
        camera.isOrthographic = true;
        camera.orthoFace = view.ortho->face;
        camera.zoom = view.ortho->zoom;
        camera.orthoFrustum =
            OrthoFrustum{view.ortho->left, view.ortho->right, view.ortho->top, view.ortho->bottom};
    }
    return camera;
}

void SceneProjectHooks::restoreCamera(const ProjectCamera& camera) {
    scene::DocumentView view{camera.position, camera.target, std::nullopt};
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
        view.ortho = ortho;
    }
    scene::SceneController::getInstance().restoreDocumentView(view);
}

LegacyImportOptions SceneProjectHooks::legacyImportOptions() {
    LegacyImportOptions options = ProjectHooks::legacyImportOptions();
    // Catalogue models named by the file, through the model environment's resolver.
    options.dmeshResolver = [](const std::string& modelName) { return resolvePartModel(modelName); };
    if (activeStandardSet) {
        options.activeSet = activeStandardSet();
    }
    return options;
}

void SceneProjectHooks::exitWalkthrough() {
    if (!scene::SceneController::hasInstance()) {
        return;
    }
    if (WalkthroughStore* walk = scene::SceneController::getInstance().stores().walkthrough) {
        walk->exit();
    }
}

void SceneProjectHooks::goHome() {
    scene::SceneController::getInstance().goHome();
}

std::string SceneProjectHooks::renderThumbnail() {
    return thumbnailEncoder()();
}

std::function<std::string()> SceneProjectHooks::thumbnailEncoder() {
    if (!scene::SceneController::hasInstance()) {
        return [] { return std::string(); };
    }
    scene::SceneController& controller = scene::SceneController::getInstance();
    if (!_thumbnails) {
        _thumbnails = std::make_unique<ProjectThumbnailRenderer>();
    }
    QImage image =
        _thumbnails->renderThumbnailImage(&controller.getScene(), &controller.getActiveCamera());
    return [image = std::move(image)] { return thumbnailDataUrl(image); };
}

void SceneThemeBridge::setBackgroundColor(unsigned rgb) {
    scene::SceneController::getInstance().setBackgroundColor(render::colorFromHex(rgb));
}

void SceneThemeBridge::setGridColor(unsigned mainRgb, unsigned subRgb) {
    scene::SceneController::getInstance().setGridColor(mainRgb, mainRgb, subRgb);
}

void SceneThemeBridge::setAxesColor(const std::array<double, 3>& x,
                                    const std::array<double, 3>& z) {
    const auto triple = [](const std::array<double, 3>& c) {
        return RgbTriple{float(c[0]), float(c[1]), float(c[2])};
    };
    scene::SceneController::getInstance().setAxesColor(triple(x), triple(z));
}

}  // namespace tevro
