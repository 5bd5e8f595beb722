// The pointer and the wheel in the cut-list view: picking a part, selection in
// step with the design, the drag preview with its snapping, and the drops.
#include "app/cutlist/CutListViewManager.h"

#include "core/cutlist/cutListHandEdits.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tevro {

namespace {

// In pixel mode, a wheel step with no sideways part counts as a scroll only below this height; 50
// itself already zooms.
constexpr double SCROLL_GESTURE_MAX_PX = 50;

}  // namespace

// Flattens the parts of all pieces into page rectangles, rebuilt when the drawing revision has
// moved on. The entries hold raw pointers to pieces and parts, so a change to the list must raise
// _drawingRevision before the next pick.
void CutListViewManager::ensurePickCache() const {
    if (_pickCacheRevision == _drawingRevision) {
        return;
    }
    _pickTargets.clear();
    for (CutListBase* base : _diagram.Bases()) {
        for (const auto& part : base->PartsList()) {
            const Vec3 s = part->Size();
            const double x0 = base->Location.x + part->DrawnRelativeX();
            // Relative z is measured to the left from the piece's corner, so it is subtracted.
            // With the piece at z 100, a relative z of 10 and a length of 30, the part covers z 60
            // to 90.
            const double zEnd = base->Location.z - part->RelativeLocation().z;
            _pickTargets.push_back({x0, x0 + s.x, zEnd - s.z, zEnd, base, part.get()});
        }
    }
    _pickCacheRevision = _drawingRevision;
}

// Edges count as inside, so on an edge shared by two parts the one listed first wins.
std::optional<CutListViewManager::PartHit> CutListViewManager::PartAt(double px,
                                                                      double py) const {
    ensurePickCache();
    const PointXZ at = LayoutAt(px, py);
    for (const PickTarget& t : _pickTargets) {
        if (at.x >= t.x0 && at.x <= t.x1 && at.z >= t.z0 && at.z <= t.z1) {
            return PartHit{t.base, t.part};
        }
    }
    return std::nullopt;
}

// The flag makes SyncSelectionFromIds ignore the editor's echo of this very write. _lastSelection
// is read back from the editor, so it holds what the editor took rather than what was asked for.
void CutListViewManager::writeDocumentSelection(const std::vector<std::string>& ids) {
    _syncingSelection = true;
    _design.editor.selectObjects(ids);
    _syncingSelection = false;
    _lastSelection = _design.editor.state().selectedObjectIds;
}

// Starts a possible drag: selects the part under the pointer here and in the design, and readies
// its ghost. A miss forgets the drag source but leaves the selection alone.
bool CutListViewManager::SelectionParts(double px, double py) {
    const auto hit = PartAt(px, py);
    if (!hit) {
        _srcParts = nullptr;
        _srcBase = nullptr;
        return false;
    }
    _srcParts = hit->part;
    _srcBase = hit->base;
    _diagram.SelectParts({hit->part});
    writeDocumentSelection({hit->part->ID()});
    if (hit->part->HasPartsObject()) {
        _ghostModel.Build(hit->part->PartsObject());
    }
    _ghostModel.Hide();
    const Vec3 centre = hit->part->GroupPosition();
    const PointXZ at = LayoutAt(px, py);
    // The offset from pointer to part centre keeps the grabbed spot under the pointer. Pressed at
    // x 100 on a part centred at 120, the offset is 20, and a move to 150 puts the ghost at 170.
    _divPoint = {centre.x - at.x, centre.z - at.z};
    _ghostCenter = {centre.x, centre.z};
    _ghostDrawing.invalidate();
    notifyChanged();
    return true;
}

// Finds the drop target and changes no selection. True with _destParts null means bare material of
// a piece; false means the point is off every piece.
bool CutListViewManager::SelectionBase(double px, double py) {
    _destBase = nullptr;
    _destParts = nullptr;
    if (const auto hit = PartAt(px, py)) {
        _destBase = hit->base;
        _destParts = hit->part;
        return true;
    }
    _destBase = PickBaseAt(px, py);
    return _destBase != nullptr;
}

// The layout runs x down the page across a piece and z to the left along it,
// from the piece's top-left corner.
PointXZ CutListViewManager::ghostCenterOn(const CutListBase& base) const {
    // With the piece at x 200, z 500 and the ghost at x 230, z 420, the result is 30 across and 80
    // along.
    return {_ghostCenter.x - base.Location.x, base.Location.z - _ghostCenter.z};
}

void CutListViewManager::placeGhost(double px, double py) {
    const PointXZ at = LayoutAt(px, py);
    _ghostCenter = {at.x + _divPoint.x, at.z + _divPoint.z};
    bool snapped = false;
    // The piece is chosen by the pointer, not by the ghost's centre, which can lie over another
    // piece.
    if (SelectionBase(px, py)) {
        const Vec3 size = _ghostModel.Size();
        if (const auto to = SnapGhost(*_destBase, _srcParts, ghostCenterOn(*_destBase), size.x,
                                      size.z, CUT_LIST_GHOST_SNAP)) {
            // Turns the snapped place back into page coordinates, the inverse of ghostCenterOn.
            _ghostCenter = {_destBase->Location.x + to->x, _destBase->Location.z - to->z};
            snapped = true;
        }
    }
    // Only a flip of the snap state rebuilds the ghost's drawing; a plain move does not, because
    // Drawings sets the position anew on each call.
    if (snapped != _ghostModel.IsSnaped()) {
        _ghostModel.SetIsSnaped(snapped);
        _ghostDrawing.invalidate();
    }
    _ghostModel.Show();
    ++_revision;
    ++_drawingRevision;
}

bool CutListViewManager::MouseDownEvent(double px, double py) {
    _mouseDown = std::pair{px, py};
    _dragStartedFromHit = SelectionParts(px, py);
    return _dragStartedFromHit;
}

void CutListViewManager::MouseMoveEvent(double px, double py, bool leftButtonOnly) {
    if (leftButtonOnly && _dragStartedFromHit && _srcParts) {
        placeGhost(px, py);
    }
}

// A release without a move drops the part where its preview stands: its own place.
void CutListViewManager::dropDragged(double px, double py) {
    bool changed = false;
    // The target is looked up again at the release point, since a press without a move has not set
    // one yet.
    if (SelectionBase(px, py)) {
        changed = EditCutListParts(_diagram, {_srcParts, _srcBase, _destBase, _destParts,
                                              ghostCenterOn(*_destBase)});
    } else {
        // Dropped off every piece, the part goes to DivideCutListBase instead of being placed on a
        // target.
        changed = DivideCutListBase(_diagram, *_srcParts);
    }
    _diagram.Update();
    if (changed) {
        markDocumentDirty();
    }
    // Must follow the edit, which still needs the source and target pointers cleared here.
    forgetDrag();
    notifyChanged();
}

void CutListViewManager::MouseUpEvent(double px, double py) {
    if (_dragStartedFromHit && _srcParts && _srcBase) {
        dropDragged(px, py);
        return;
    }
    // A press and release off the parts clears the selection only if the pointer hardly moved; a
    // longer way is no click. Moving 3 px across and 4 px down counts as 5 px.
    if (_mouseDown && !_diagram.SelectedParts().empty() &&
        std::hypot(px - _mouseDown->first, py - _mouseDown->second) <= CLICK_THRESHOLD_PX) {
        clearPartsSelection();
    }
    forgetDrag();
}

// More than one finger is a gesture of the view (pan and pinch): it takes the drag back.
bool CutListViewManager::TouchStartHandler(int fingers, double px, double py) {
    if (fingers > 1) {
        CancelDrag();
        return false;
    }
    // Kept because the end of a touch brings no position. The z field holds the screen y here.
    _touchAt = {px, py};
    _dragStartedFromHit = SelectionParts(px, py);
    return _dragStartedFromHit;
}

void CutListViewManager::TouchMoveHandler(int fingers, double px, double py) {
    if (fingers > 1) {
        CancelDrag();
        return;
    }
    _touchAt = {px, py};
    if (_dragStartedFromHit && _srcParts) {
        placeGhost(px, py);
    }
}

// A tap off the parts leaves the selection as it is.
void CutListViewManager::TouchEndHandler(int fingersLeft) {
    if (fingersLeft > 0) {
        CancelDrag();
        return;
    }
    if (_dragStartedFromHit && _srcParts && _srcBase) {
        dropDragged(_touchAt.x, _touchAt.z);
        return;
    }
    forgetDrag();
}

// Returns all drag state to idle and sends no notification itself. It leaves the selection made at
// the press.
void CutListViewManager::forgetDrag() {
    _srcParts = nullptr;
    _srcBase = nullptr;
    _destParts = nullptr;
    _destBase = nullptr;
    _ghostModel.Hide();
    _ghostModel.Dispose();
    _ghostDrawing.invalidate();
    _mouseDown.reset();
    _dragStartedFromHit = false;
}

void CutListViewManager::CancelDrag() {
    if (!IsDragging()) {
        return;
    }
    forgetDrag();
    notifyChanged();
}

void CutListViewManager::clearPartsSelection() {
    // With no part selected, the design's selection is left untouched too, even if it holds
    // objects without a part in the list.
    if (_diagram.SelectedParts().empty()) {
        return;
    }
    _diagram.SelectParts({});
    writeDocumentSelection({});
    notifyChanged();
}

// Carries the design's selection into the diagram. Ids without a part are skipped, and an equal
// set ends here without a redraw.
void CutListViewManager::SyncSelectionFromIds(const std::vector<std::string>& ids) {
    if (_syncingSelection) {
        return;
    }
    const std::set<std::string> wanted(ids.begin(), ids.end());
    std::set<CutListParts*> next;
    for (CutListBase* base : _diagram.Bases()) {
        for (const auto& part : base->PartsList()) {
            if (wanted.count(part->ID())) {
                next.insert(part.get());
            }
        }
    }
    if (next == _diagram.SelectedParts()) {
        return;
    }
    _diagram.SelectParts(next);
    notifyChanged();
}

// Pans for a scroll gesture and zooms otherwise. A step of 120 outside pixel mode zooms, while 12
// in pixel mode pans.
CutListViewManager::WheelAction CutListViewManager::WheelHandler(
    double deltaX, double deltaY, bool pixelMode, bool ctrl, std::optional<ViewNavStyle> navStyle) {
    if (ctrl) {
        return WheelAction::Zoom;  // a trackpad pinch
    }
    const bool scrollGesture =
        deltaX != 0 || (pixelMode && std::fabs(deltaY) < SCROLL_GESTURE_MAX_PX);
    if (!scrollGesture) {
        return WheelAction::Zoom;
    }
    // With the mouse style only a mainly sideways scroll pans: 3 across and 12 down zooms. An
    // unset style never matches here.
    if (navStyle == ViewNavStyle::Mouse && std::fabs(deltaX) <= std::fabs(deltaY)) {
        return WheelAction::Zoom;
    }
    PanBy(-deltaX, -deltaY);
    return WheelAction::Pan;
}

std::vector<CutListItemDrawing> CutListViewManager::Drawings() const {
    std::vector<CutListItemDrawing> out = _diagram.ItemDrawings();
    if (_ghostModel.Model() && _ghostModel.Objects().visible && _srcParts) {
        // The group is built only after an invalidate; its position is set outside the cache, so a
        // drag can move it cheaply.
        SceneObject& ghost = _ghostDrawing.get([this] {
            SceneObject group;
            group.kind = SceneObjectKind::Group;
            for (const SceneObject& child : _ghostModel.Objects().children) {
                group.children.push_back(child);
            }
            if (!group.children.empty() && _srcParts->PartsMesh()) {
                group.children.front().scale = _srcParts->PartsMesh()->scale;
            }
            return group;
        });
        const Vec3 lift = _srcParts->GroupPosition();
        // Twice the part's centre height plus a hair lifts the ghost over the part: a centre at 9
        // gives 18.001.
        ghost.position = {_ghostCenter.x, lift.y * 2 + 0.001, _ghostCenter.z};
        out.push_back({&ghost, _ghostDrawing.serial()});
    }
    return out;
}

}  // namespace tevro
