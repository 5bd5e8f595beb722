// Adapters between the root, the project flows and the scene controller.
#include "app/shell/ProjectFlowsBridge.h"

#include "app/render/Material.h"
#include "app/scene/SceneController.h"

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
    const auto view = scene::SceneController::getInstance().documentView();
    camera.position = view.position;
    camera.target = view.target;
    return camera;
}

void SceneProjectHooks::restoreCamera(const ProjectCamera& camera) {
    scene::SceneController::getInstance().restoreCamera(camera.position, camera.target);
}

LegacyImportOptions SceneProjectHooks::legacyImportOptions() {
    LegacyImportOptions options = ProjectHooks::legacyImportOptions();
    if (activeStandardSet) {
        options.activeSet = activeStandardSet();
    }
    return options;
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
