// The cut list's saved state: the hand-over with the project flows and the
// view, the saved layouts and lengths, and the typed saw-cut count.
#include "app/cutlist/CutListViewManager.h"

#include "core/cutlist/CutListSettingsStore.h"
#include "core/cutlist/cutListLayoutRecords.h"

#include <utility>

namespace tevro {

// Raising the generation marks a list built earlier as belonging to another document. The two
// setters for lengths do not raise it.
void CutListViewManager::SetPendingLayouts(
    std::optional<std::vector<CutListLayoutEntry>> layouts) {
    ++_documentGeneration;
    _pendingLayouts = std::move(layouts);
}

void CutListViewManager::SetPendingBaseOverrides(
    std::optional<std::vector<CutListBaseOverride>> overrides) {
    _pendingBaseOverrides = std::move(overrides);
}

void CutListViewManager::SetPendingLegacyBaseOverrides(
    std::optional<std::vector<LegacyBaseOverride>> overrides) {
    _pendingLegacyBaseOverrides = std::move(overrides);
}

// The exchange leaves the member truly empty, so a second call gives nothing. A plain move would
// leave an optional that still counts as filled.
std::optional<std::vector<CutListLayoutEntry>> CutListViewManager::ConsumePendingLayouts() {
    return std::exchange(_pendingLayouts, std::nullopt);
}

std::optional<std::vector<CutListBaseOverride>> CutListViewManager::ConsumePendingBaseOverrides() {
    return std::exchange(_pendingBaseOverrides, std::nullopt);
}

std::optional<std::vector<LegacyBaseOverride>>
CutListViewManager::ConsumePendingLegacyBaseOverrides() {
    return std::exchange(_pendingLegacyBaseOverrides, std::nullopt);
}

void CutListViewManager::BuildFromPending(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                          bool keepCamera) {
    // All three are taken before building, so a later build cannot apply them twice.
    const auto layouts = ConsumePendingLayouts();
    const auto overrides = ConsumePendingBaseOverrides();
    const auto legacy = ConsumePendingLegacyBaseOverrides();
    // An empty layout list counts like none: the parts are packed afresh.
    if (layouts && !layouts->empty()) {
        RestoreItemList(objects, *layouts, keepCamera);
    } else {
        CreateItemList(objects, keepCamera);
    }
    // Lengths apply to pieces that exist, so they follow the build. Legacy lengths come last, and
    // BaseOverridesToSave keeps the same order.
    if (overrides) {
        ApplyBaseOverrides(*overrides);
    }
    if (legacy) {
        ApplyLegacyBaseOverrides(*legacy);
    }
}

// Turns the built list back into pending data, from which BuildFromPending can make it again.
void CutListViewManager::StoreListAsPending() {
    if (!ListIsCurrent()) {
        return;  // a document opened meanwhile keeps its own pending data
    }
    _pendingLayouts = tevro::SerializeLayouts(_diagram);
    _pendingBaseOverrides = tevro::SerializeBaseOverrides(_diagram);
    _pendingLegacyBaseOverrides.reset();  // the list took them over
}

// Reads the pending layouts without consuming them, so saving before the view has built its list
// does not lose them.
std::vector<CutListLayoutEntry> CutListViewManager::LayoutsToSave() const {
    if (ListIsCurrent()) {
        return tevro::SerializeLayouts(_diagram);
    }
    return _pendingLayouts.value_or(std::vector<CutListLayoutEntry>{});
}

// A legacy design's lengths match pieces by name and size, in the order of a
// built list: before the view built one, a list is built here for them.
std::vector<CutListBaseOverride> CutListViewManager::BaseOverridesToSave() const {
    if (ListIsCurrent()) {
        return tevro::SerializeBaseOverrides(_diagram);
    }
    // Without legacy lengths there is nothing to match, and the pending ones go out as they came
    // in.
    if (!_pendingLegacyBaseOverrides || _pendingLegacyBaseOverrides->empty()) {
        return _pendingBaseOverrides.value_or(std::vector<CutListBaseOverride>{});
    }
    // A local list takes the work, so the view's own diagram and the pending data stay as they
    // are.
    CutListDiagram list;
    const auto& objects = _design.objects.objects();
    const double kerf = _settings.state().cutWidthMm;
    if (_pendingLayouts && !_pendingLayouts->empty()) {
        list.RestoreItemList(objects, *_pendingLayouts, kerf);
    } else {
        list.CreateItemList(objects, _settings.state().packingMode, kerf);
    }
    if (_pendingBaseOverrides) {
        tevro::ApplyBaseOverrides(list, *_pendingBaseOverrides);
    }
    tevro::ApplyLegacyBaseOverrides(list, *_pendingLegacyBaseOverrides);
    return tevro::SerializeBaseOverrides(list);
}

void CutListViewManager::RestoreItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                         const std::vector<CutListLayoutEntry>& layouts,
                                         bool keepCamera) {
    _diagram.layers = _design.layers.state().layers;
    _diagram.textScale = annotationScale();
    // Notes the saw-cut width and packing mode in force at this build. The saved layouts fix the
    // arrangement, so the mode is only recorded and not passed on.
    _packedKerfMm = _settings.state().cutWidthMm;
    _packedMode = _settings.state().packingMode;
    // The drag points at parts of the old list, so it must end before the list is replaced.
    forgetDrag();
    _diagram.RestoreItemList(objects, layouts, _packedKerfMm);
    _built = true;
    // Ties the list to the present document; the next SetPendingLayouts moves the generation past
    // it.
    _builtGeneration = _documentGeneration;
    if (!keepCamera) {
        AdjustCameraPosition();
    }
    notifyChanged();
}

void CutListViewManager::ApplyBaseOverrides(const std::vector<CutListBaseOverride>& overrides) {
    // The tevro:: prefix is needed: inside the class the plain name finds this method, not the
    // free function. Only a reported change notifies.
    if (tevro::ApplyBaseOverrides(_diagram, overrides)) {
        notifyChanged();
    }
}

void CutListViewManager::ApplyLegacyBaseOverrides(const std::vector<LegacyBaseOverride>& overrides) {
    if (tevro::ApplyLegacyBaseOverrides(_diagram, overrides)) {
        notifyChanged();
    }
}

void CutListViewManager::SetCutCountOverride(std::optional<double> count) {
    const std::optional<int> next = normalizedCutCount(count);
    // Compared after normalizing, so a different input that comes to the same count does not mark
    // the document as changed.
    if (next == _cutCountOverride) {
        return;
    }
    _cutCountOverride = next;
    notifyChanged();
    markDocumentDirty();
}

// Sets the count without marking the document as changed, unlike SetCutCountOverride, and notifies
// even when the count is the same.
void CutListViewManager::RestoreCutCountOverride(std::optional<double> count) {
    _cutCountOverride = normalizedCutCount(count);
    notifyChanged();
}

}  // namespace tevro
