// What the project commands ask of the parts of the program beyond the
// document stores: the 3D view (camera, thumbnail, walk-through), the cut
// list's placements and the paint shelf's project snapshot. Every member has
// a harmless default, so the commands work before those parts are mounted;
// the application root overrides what it has (the cut list's state goes to the
// cut list there). Where nothing overrides them, the cut-list placements, stock
// lengths (a legacy design's too) and the paints an opened project brought are
// kept here and written back, so a save never drops them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/project/ProjectFile.h"
#include "core/project/importLegacyProjectXml.h"

namespace tevro {

class ProjectHooks {
  public:
    virtual ~ProjectHooks() = default;

    // The 3D view.
    // The view to save: camera position, orbit target and, in the orthographic
    // view, the locked face, zoom and extents.
    virtual ProjectCamera captureCamera() { return {}; }
    // Leaves the orthographic view, restores position and target and, for a
    // saved orthographic view, enters it with its face and fits its extents.
    virtual void restoreCamera(const ProjectCamera& camera) { (void)camera; }
    virtual void goHome() {}
    virtual void exitWalkthrough() {}
    // A data URL of the scene, or "" when none can be made.
    virtual std::string renderThumbnail() { return {}; }

    // The cut list.
    virtual std::vector<CutListLayoutEntry> serializeLayouts() { return _keptLayouts; }
    virtual std::vector<CutListBaseOverride> serializeBaseOverrides() { return _keptOverrides; }
    virtual std::optional<int> cutCountOverride() { return _keptCutCount; }
    // Kept until the cut list next builds its pieces; nothing clears them.
    virtual void setPendingLayouts(std::optional<std::vector<CutListLayoutEntry>> layouts) {
        _keptLayouts = std::move(layouts).value_or(std::vector<CutListLayoutEntry>{});
    }
    virtual void setPendingBaseOverrides(
        std::optional<std::vector<CutListBaseOverride>> overrides) {
        _keptOverrides = std::move(overrides).value_or(std::vector<CutListBaseOverride>{});
    }
    virtual void setPendingLegacyBaseOverrides(
        std::optional<std::vector<LegacyBaseOverride>> overrides) {
        _keptLegacyOverrides = std::move(overrides).value_or(std::vector<LegacyBaseOverride>{});
    }
    // The legacy lengths the cut list has not taken over; a save writes them
    // as the cut list's own entries.
    virtual std::vector<LegacyBaseOverride> pendingLegacyBaseOverrides() {
        return _keptLegacyOverrides;
    }
    // Sets the typed saw-cut count without marking the document changed.
    virtual void restoreCutCountOverride(std::optional<int> count) { _keptCutCount = count; }

    // The paint shelf's project snapshot ({id, name, isPreset, paints, ...}).
    virtual Json paintSnapshot() { return _keptPaints; }
    virtual void restorePaintSnapshot(const Json& snapshot) { _keptPaints = snapshot; }
    virtual void clearPaintSnapshot() { _keptPaints = Json::object(); }

    // Without the desktop host: the saved text offered as a download.
    virtual void offerDownload(const std::string& fileName, const std::string& text) {
        (void)fileName;
        (void)text;
    }

    // Part models for legacy designs, and the active standard set to match.
    virtual LegacyImportOptions legacyImportOptions() { return {}; }

  private:
    std::vector<CutListLayoutEntry> _keptLayouts;
    std::vector<CutListBaseOverride> _keptOverrides;
    std::vector<LegacyBaseOverride> _keptLegacyOverrides;
    std::optional<int> _keptCutCount;
    Json _keptPaints = Json::object();
};

}  // namespace tevro
