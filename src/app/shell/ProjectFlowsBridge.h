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
#include "app/scene/SceneViewSource.h"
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

class CutListViewManager;

// The camera and the thumbnail of the 3D view, and the cut list's saved state
// passed on to the cut list once it is attached.
class SceneProjectHooks : public ProjectHooks {
  public:
    // What the flows handed over before takes the cut list's side.
    void attachCutList(std::weak_ptr<CutListViewManager> cutList);
    std::vector<CutListLayoutEntry> serializeLayouts() override;
    std::vector<CutListBaseOverride> serializeBaseOverrides() override;
    std::optional<int> cutCountOverride() override;
    void setPendingLayouts(std::optional<std::vector<CutListLayoutEntry>> layouts) override;
    void setPendingBaseOverrides(
        std::optional<std::vector<CutListBaseOverride>> overrides) override;
    void setPendingLegacyBaseOverrides(
        std::optional<std::vector<LegacyBaseOverride>> overrides) override;
    std::vector<LegacyBaseOverride> pendingLegacyBaseOverrides() override;
    void restoreCutCountOverride(std::optional<int> count) override;

    ProjectCamera captureCamera() override;
    void restoreCamera(const ProjectCamera& camera) override;
    // A new design starts from the home view.
    void goHome() override;
    void exitWalkthrough() override;
    std::string renderThumbnail() override;
    // Legacy designs match their stock sizes against the active standard set.
    LegacyImportOptions legacyImportOptions() override;
    std::function<std::optional<legacy::ActiveStandardSet>()> activeStandardSet;
    // The view whose camera is saved and restored; none: the camera stays as it is.
    scene::SceneViewSource view;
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
    std::weak_ptr<CutListViewManager> _cutList;
};

// The theme's scene colours, handed to the scene controller.
class SceneThemeBridge : public SceneThemeTarget {
  public:
    void setBackgroundColor(unsigned rgb) override;
    void setGridColor(unsigned mainRgb, unsigned subRgb) override;
    void setAxesColor(const std::array<double, 3>& x, const std::array<double, 3>& z) override;
    scene::SceneViewSource view;
};

}  // namespace tevro
