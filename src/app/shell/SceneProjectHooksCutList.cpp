// The project flows' cut-list hooks passed on to the cut list; until it is
// attached the plain hooks keep what a file brought.
#include "app/cutlist/CutListViewManager.h"
#include "app/shell/ProjectFlowsBridge.h"

namespace tevro {

// Routes the cut-list part of a project to one of two holders: the attached manager while the weak
// pointer can be locked, otherwise the ProjectHooks base. Attaching hands over what the base
// holds, so values that arrived before the cut list existed still reach it. From then on the
// getters ask the manager and the setters write to it alone, until it is destroyed and the base
// answers again.
void SceneProjectHooks::attachCutList(std::weak_ptr<CutListViewManager> cutList) {
    _cutList = std::move(cutList);
    if (const auto manager = _cutList.lock()) {
        manager->SetPendingLayouts(ProjectHooks::serializeLayouts());
        manager->SetPendingBaseOverrides(ProjectHooks::serializeBaseOverrides());
        manager->SetPendingLegacyBaseOverrides(ProjectHooks::pendingLegacyBaseOverrides());
        const std::optional<int> count = ProjectHooks::cutCountOverride();
        // The manager takes a double where the base keeps an int: 3 becomes 3.0, and no override
        // stays nullopt rather than turning into 0.
        manager->RestoreCutCountOverride(count ? std::optional<double>(*count) : std::nullopt);
    }
}

std::vector<CutListLayoutEntry> SceneProjectHooks::serializeLayouts() {
    // Locked anew at each call, since the hooks do not own the manager; the local pointer keeps it
    // alive until the call ends.
    const auto manager = _cutList.lock();
    return manager ? manager->LayoutsToSave() : ProjectHooks::serializeLayouts();
}

std::vector<CutListBaseOverride> SceneProjectHooks::serializeBaseOverrides() {
    const auto manager = _cutList.lock();
    return manager ? manager->BaseOverridesToSave() : ProjectHooks::serializeBaseOverrides();
}

std::optional<int> SceneProjectHooks::cutCountOverride() {
    const auto manager = _cutList.lock();
    return manager ? manager->CutCountOverride() : ProjectHooks::cutCountOverride();
}

void SceneProjectHooks::setPendingLayouts(std::optional<std::vector<CutListLayoutEntry>> layouts) {
    if (const auto manager = _cutList.lock()) {
        manager->SetPendingLayouts(std::move(layouts));
    } else {
        ProjectHooks::setPendingLayouts(std::move(layouts));
    }
}

void SceneProjectHooks::setPendingBaseOverrides(
    std::optional<std::vector<CutListBaseOverride>> overrides) {
    if (const auto manager = _cutList.lock()) {
        manager->SetPendingBaseOverrides(std::move(overrides));
    } else {
        ProjectHooks::setPendingBaseOverrides(std::move(overrides));
    }
}

void SceneProjectHooks::setPendingLegacyBaseOverrides(
    std::optional<std::vector<LegacyBaseOverride>> overrides) {
    if (const auto manager = _cutList.lock()) {
        manager->SetPendingLegacyBaseOverrides(std::move(overrides));
    } else {
        ProjectHooks::setPendingLegacyBaseOverrides(std::move(overrides));
    }
}

// The cut list writes a legacy design's lengths as its own (BaseOverridesToSave).
std::vector<LegacyBaseOverride> SceneProjectHooks::pendingLegacyBaseOverrides() {
    // With a live manager the answer is empty, so the same lengths are not saved a second time in
    // the legacy form.
    return _cutList.lock() ? std::vector<LegacyBaseOverride>{}
                           : ProjectHooks::pendingLegacyBaseOverrides();
}

void SceneProjectHooks::restoreCutCountOverride(std::optional<int> count) {
    if (const auto manager = _cutList.lock()) {
        manager->RestoreCutCountOverride(count ? std::optional<double>(*count) : std::nullopt);
    } else {
        ProjectHooks::restoreCutCountOverride(count);
    }
}

}  // namespace tevro
