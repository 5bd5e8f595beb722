// The adapters that join the root, the 3D view and the file commands: the
// project flows as the root sees them, the view as the flows see it, and the
// theme's scene colours.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/project/ProjectFlows.h"
#include "app/project/ProjectThumbnailRenderer.h"
#include "app/project/ProjectHooks.h"
#include "core/paint/PaintShelfStore.h"
#include "app/shell/InterfaceTheme.h"
#include "app/shell/RootProjectFlows.h"

namespace tevro {

class SceneProjectHooks;

class ProjectFlowsBridge : public RootProjectFlows {
  public:
    ProjectFlowsBridge(ProjectFlows& flows, SceneProjectHooks& scene)
        : _flows(flows), _scene(scene) {}

    void confirmLeaveProject(const std::string& reason, std::function<void(bool)> done) override;
    void openProjectFromPath(const std::string& path, std::function<void()> done) override;
    void openDroppedPath(const std::string& path, std::function<void()> done) override;
    ProjectContent collectProjectContent() override;
    ProjectCamera currentCamera() override;
    std::string renderThumbnail() override;
    std::function<std::string()> thumbnailEncoder() override;

  private:
    ProjectFlows& _flows;
    SceneProjectHooks& _scene;
};

// The camera and the thumbnail of the 3D view.
class SceneProjectHooks : public ProjectHooks {
  public:
    ProjectCamera captureCamera() override;
    void restoreCamera(const ProjectCamera& camera) override;
    // A new design starts from the home view.
    void goHome() override;
    void exitWalkthrough() override;
    std::string renderThumbnail() override;
    // Legacy designs match their stock sizes against the active standard set.
    LegacyImportOptions legacyImportOptions() override;
    std::function<std::optional<legacy::ActiveStandardSet>()> activeStandardSet;
    std::function<std::string()> thumbnailEncoder();
    // Frees the thumbnail renderer's GL objects while their context still exists.
    void releaseGlObjects() { _thumbnails.reset(); }

    // The project's paints live in the paint shelf store's snapshot once it is set.
    PaintShelfStore* paintShelf = nullptr;
    Json paintSnapshot() override;
    void restorePaintSnapshot(const Json& snapshot) override;
    void clearPaintSnapshot() override;

  private:
    std::unique_ptr<ProjectThumbnailRenderer> _thumbnails;
};

// The theme's scene colours, handed to the scene controller.
class SceneThemeBridge : public SceneThemeTarget {
  public:
    void setBackgroundColor(unsigned rgb) override;
    void setGridColor(unsigned mainRgb, unsigned subRgb) override;
    void setAxesColor(const std::array<double, 3>& x, const std::array<double, 3>& z) override;
};

}  // namespace tevro
