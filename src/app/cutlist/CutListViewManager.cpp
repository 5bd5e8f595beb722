// Building the cut list for the view, its camera, and the operations of the toolbar.
#include "app/cutlist/CutListViewManager.h"

#include "app/scene/PartsLabelManager.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "app/render/Environment.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/cutlist/cutListLayoutRecords.h"
#include "core/model/BoardModel.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace tevro {

// Keeps the cut-list diagram in step with the design and the cut settings, and applies the
// toolbar's edits and the camera moves to it. The subscriptions made here copy outside changes
// into _diagram, and each does its work only when what it watches calls for it. Changes to the
// list or its look end in notifyChanged, which raises both counters and calls the listeners.
// Camera moves raise only _revision, plus _drawingRevision when the labels take another layout.
// CreateItemList must have run before a settings change can repack anything.
CutListViewManager::CutListViewManager(DesignStores& design, CutListSettingsStore& settings,
                                       AnnotationTextSizeStore* textSize)
    : _design(design), _settings(settings), _textSize(textSize) {
    _diagram.labelText = [this](const CutListParts& part) { return labelFor(part); };
    _lastLabelMode = _design.editor.state().partsLabelDisplayMode;
    _editorSubscription = _design.editor.subscribe([this](const EditorState&) {
        const std::vector<std::string>& ids = _design.editor.state().selectedObjectIds;
        // The editor reports changes of any kind, so the ids are compared first. The new ids are
        // stored before the sync, so a nested notice with the same ids goes no further.
        if (!_syncingSelection && ids != _lastSelection) {
            _lastSelection = ids;
            SyncSelectionFromIds(ids);
        }
        const PartsLabelDisplayMode mode = _design.editor.state().partsLabelDisplayMode;
        if (mode != _lastLabelMode) {
            // labelFor reads _lastLabelMode, not the editor's state, so the new mode has to be
            // stored before the labels are refreshed.
            _lastLabelMode = mode;
            _diagram.refreshAllLabels();
            notifyChanged();
        }
    });
    if (_textSize) {
        _textSizeSubscription = _textSize->subscribe([this](const AnnotationTextSizeState&) {
            const double scale = _textSize->annotationTextScale();
            if (scale != _diagram.textScale) {
                _diagram.textScale = scale;
                _diagram.refreshAllLabels();
                notifyChanged();
            }
        });
    }
    // Any cut setting may trigger this; repackForSettings decides whether the kerf or packing mode
    // really differs.
    _settingsSubscription = _settings.subscribe(
        [this](const CutListSettingsState& state) { repackForSettings(state); });
    _layerSubscription = _design.layers.subscribe([this](const LayerState&) {
        _diagram.layers = _design.layers.state().layers;
        _diagram.RefreshFolderColors();
        notifyChanged();
    });
}

void CutListViewManager::FollowLengthUnit() {
    _diagram.RefreshLengthTexts();
    notifyChanged();
}

std::string CutListViewManager::labelFor(const CutListParts& part) const {
    std::string name = part.SourcePartName();
    const auto first = name.find_first_not_of(" \t\r\n");
    const auto last = name.find_last_not_of(" \t\r\n");
    // "  Leg 2 " gives first 2 and last 6, so five characters, "Leg 2", remain. A blank name has
    // no first character and becomes empty here, since substr would throw on npos.
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    return scene::partsLabelText(name, part.SourceDisplayId(), _lastLabelMode).value_or("");
}

void CutListViewManager::CreateItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                        bool keepCamera) {
    // Layers, text scale, kerf and mode are all taken over before the build, so the list starts
    // from current values even if no notice came since the last one.
    _diagram.layers = _design.layers.state().layers;
    _diagram.textScale = annotationScale();
    _packedKerfMm = _settings.state().cutWidthMm;
    _packedMode = _settings.state().packingMode;
    forgetDrag();  // the parts it names go with the old list
    _diagram.CreateItemList(objects, _packedMode, _packedKerfMm);
    _built = true;
    // Ties the list to the document now open; ListIsCurrent compares the two generations.
    _builtGeneration = _documentGeneration;
    if (!keepCamera) {
        AdjustCameraPosition();
    }
    notifyChanged();
}

// A list on show follows a new kerf or packing mode; the design is the same,
// so its parts are kept and only packed again.
void CutListViewManager::repackForSettings(const CutListSettingsState& state) {
    // Before the first build there is nothing to pack, and CreateItemList will read the settings
    // itself. A change of the cut price alone also ends here.
    if (!_built || (state.cutWidthMm == _packedKerfMm && state.packingMode == _packedMode)) {
        return;
    }
    _packedKerfMm = state.cutWidthMm;
    _packedMode = state.packingMode;
    forgetDrag();
    // The camera and _builtGeneration are left alone: the list still belongs to the same document
    // and the user keeps the view.
    _diagram.CreateItemList(_design.objects.objects(), _packedMode, _packedKerfMm,
                            CutListRebuild::KeepUnchangedParts);
    notifyChanged();
}

std::vector<SelectedCutListPart> CutListViewManager::GetSelectedParts() const {
    std::vector<SelectedCutListPart> out;
    for (const CutListParts* part : _diagram.SelectedParts()) {
        // A part with no design object behind it is reported as Lumber.
        out.push_back({part->ID(), part->HasPartsObject() ? part->PartsObject().type()
                                                          : ObjectType::Lumber});
    }
    return out;
}

// An empty selection or an unknown operation name changes nothing and does not notify.
void CutListViewManager::ApplyPartsOperation(const std::string& operation) {
    if (_diagram.SelectedParts().empty()) {
        return;
    }
    if (operation == "reverseTB" || operation == "reverseLR") {
        _diagram.ApplyMirror(operation == "reverseTB");
        markDocumentDirty();
        notifyChanged();
    } else if (operation == "rotate90") {
        rotateSelectedBoards();
    }
}

// All boards turned by one call are one undo step of the document.
void CutListViewManager::rotateSelectedBoards() {
    std::vector<std::string> ids;
    for (const CutListParts* part : _diagram.SelectedParts()) {
        const BaseModel* object = _design.objects.findObject(part->ID());
        // Both the list's part and the design's object must be boards; the rest of a mixed
        // selection is skipped. This also ensures that findObject succeeds in the edit loop below.
        if (part->HasPartsObject() && part->PartsObject().type() == ObjectType::Board && object &&
            object->type() == ObjectType::Board) {
            ids.push_back(part->ID());
        }
    }
    if (ids.empty()) {
        return;
    }
    // Sorting makes the order of edits independent of the order of selection.
    std::sort(ids.begin(), ids.end());
    _design.objects.saveSnapshot();
    for (const std::string& id : ids) {
        // The turned record is computed in full before the edit begins, so size, quaternion and
        // cuts all derive from the same unturned state.
        const ObjectRecord turned =
            BoardModel::computeXZRotated(_design.objects.findObject(id)->record());
        _design.objects.edit<BoardRecord>(id, [&](ObjectRecord& r, BoardRecord& board) {
            r.size = turned.size;
            r.quaternion = turned.quaternion;
            // Cuts that name no edge turn into none; the board keeps what it had then.
            if (const auto& cuts = turned.as<BoardRecord>().edgeCuts; !cuts.empty()) {
                board.edgeCuts = cuts;
            }
        });
        // The hook is optional, and calling an empty std::function would throw.
        if (rebuildMesh) {
            rebuildMesh(id);
        }
    }
    _design.objects.commitPendingSnapshot();
    for (CutListBase* base : _diagram.Bases()) {
        for (const auto& part : base->PartsList()) {
            if (const BaseModel* object = _design.objects.findObject(part->ID())) {
                // The selection is read before the part is bound to its object again and put back
                // afterwards, so rebinding cannot lose it.
                const bool selected = part->IsSelected();
                part->SetPartsObject(*object, _diagram.layers);
                part->updateLabelText(labelFor(*part), _diagram.textScale);
                part->SetSelected(selected);
            }
        }
    }
    // Packing must wait until the parts above have taken the turned sizes.
    _diagram.leftPackBasesOfSelectedParts();
    _diagram.Update();
    notifyChanged();
}

std::vector<CutListBaseOverride> CutListViewManager::SerializeBaseOverrides() const {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return tevro::SerializeBaseOverrides(_diagram);
}

std::vector<CutListLayoutEntry> CutListViewManager::SerializeLayouts() const {
    return tevro::SerializeLayouts(_diagram);
}

double CutListViewManager::annotationScale() const {
    return _textSize ? _textSize->annotationTextScale() : 1;
}

// Hand edits of the layout are the user's work: they mark the document changed.
void CutListViewManager::markDocumentDirty() {
    _design.editor.setDirty(true);
}

std::shared_ptr<render::Environment> CutListViewManager::environment() {
    if (!_environment) {
        _environment = render::makeRoomEnvironment();
    }
    return _environment;
}

// A listener that throws is logged; the others still hear of the change.
Subscription CutListViewManager::subscribeChange(std::function<void()> listener) {
    return _changeListeners.subscribe([listener = std::move(listener)] {
        try {
            listener();
        } catch (const std::exception& e) {
            std::cerr << "[CutListManager] change listener threw: " << e.what() << "\n";
        } catch (...) {
            std::cerr << "[CutListManager] change listener threw: unknown error\n";
        }
    });
}

void CutListViewManager::notifyChanged() {
    // Both counters rise before the listeners run, so a listener comparing revisions already sees
    // the change.
    ++_revision;
    ++_drawingRevision;
    _changeListeners.notify();
}

void CutListViewManager::SetBaseCustomLength(CutListBase& base, std::optional<double> mm) {
    base.SetCustomBaseLength(mm);
    _diagram.Update();
    markDocumentDirty();
    notifyChanged();
}

CutListSummary CutListViewManager::Summarize() const {
    return tevro::Summarize(_diagram, _design.objects.objects(), _settings.state().cutUnitPrice,
                            _cutCountOverride);
}

void CutListViewManager::Resize(double width, double height) {
    // The floor of 1 keeps the area from being zero or negative; followZoomWithLabels takes a
    // width of 1 as not yet sized.
    _areaWidth = std::max(1.0, width);
    _areaHeight = std::max(1.0, height);
    ++_revision;
    followZoomWithLabels();
}

void CutListViewManager::AdjustCameraPosition() {
    const CutListCameraFit fit = _diagram.cameraFit(_areaWidth, _areaHeight);
    // Only the zoom is limited: a fit of 35000 becomes 20000 while the centre stays as computed.
    _camera = {std::clamp(fit.zoom, MIN_ZOOM, MAX_ZOOM), fit.x, fit.z};
    ++_revision;
    followZoomWithLabels();
}

// The labels are laid out again for the new zoom; only the drawing changes.
void CutListViewManager::followZoomWithLabels() {
    // Before the view has its size the zoom says nothing about the screen.
    const double zoom = _areaWidth > 1 ? _camera.zoom : 0;
    if (_diagram.applyLabelZoom(zoom)) {
        ++_drawingRevision;
    }
}

void CutListViewManager::ZoomBy(double factor) {
    // A NaN would pass through std::clamp and spoil every later position, and a factor of zero or
    // less has no meaning as a zoom. The camera's x and z stay, so zooming is about the middle of
    // the canvas.
    if (!std::isfinite(factor) || factor <= 0) {
        return;
    }
    _camera.zoom = std::clamp(_camera.zoom * factor, MIN_ZOOM, MAX_ZOOM);
    ++_revision;
    followZoomWithLabels();
}

void CutListViewManager::PanBy(double dxPx, double dyPx) {
    // The camera moves against the pointer so the drawing follows it: at 200 pixels per metre, 50
    // pixels to the right lower x by 0.25. The zoom is unchanged, so the labels need no new
    // layout.
    _camera.x -= dxPx / _camera.zoom;
    _camera.z -= dyPx / _camera.zoom;
    ++_revision;
}

// Screen right is world +x, screen down world +z; the layout is turned a
// quarter about the vertical, so layout x is world z and layout z is -world x.
PointXZ CutListViewManager::LayoutAt(double px, double py) const {
    // On an 800 by 600 canvas at zoom 100 with the camera at 0, 0, pixel 500, 200 is world x 1, z
    // -1, which returns layout x -1, z -1.
    const double worldX = _camera.x + (px - _areaWidth / 2) / _camera.zoom;
    const double worldZ = _camera.z + (py - _areaHeight / 2) / _camera.zoom;
    return {worldZ, -worldX};
}

CutListBase* CutListViewManager::PickBaseAt(double px, double py) const {
    const PointXZ at = LayoutAt(px, py);
    for (CutListBase* base : _diagram.Bases()) {
        const double x0 = base->Location.x;
        const double z0 = base->Location.z;
        // A piece runs from its Location towards +x by its width and towards -z by its length: at
        // 0.5, 0 with width 0.1 and length 2 it covers x 0.5 to 0.6 and z -2 to 0. Edges count as
        // inside, so on a shared edge the earlier piece wins.
        if (at.x >= x0 && at.x <= x0 + base->BaseWidth() && at.z <= z0 &&
            at.z >= z0 - base->BaseLength()) {
            return base;
        }
    }
    return nullptr;
}

}  // namespace tevro
