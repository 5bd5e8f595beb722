// The one owner of the cut list on screen: the list built from the design, its
// drawing as a scene seen from straight above with a pan-and-zoom camera, the
// custom stock lengths and the toolbar's operations on the selected parts.
#pragma once

#include "app/cutlist/CutListManager.h"
#include "core/base/Listeners.h"
#include "core/cutlist/CutListSummary.h"
#include "core/cutlist/CutListDrawingCache.h"
#include "core/cutlist/GhostModel.h"
#include "core/cutlist/footprintXZ.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/project/importLegacyProjectXml.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tevro {

namespace render {
class Environment;
}  // namespace render

class CutListSettingsStore;
class AnnotationTextSizeStore;

struct CutListView2DCamera {
    double zoom = 1;  // pixels per metre, 10 .. 20000
    double x = 0;     // world x and z straight below the camera
    double z = 0;
};

class CutListViewManager : public CutListManager {
  public:
    static constexpr double MIN_ZOOM = 10;
    static constexpr double MAX_ZOOM = 20000;

    CutListViewManager(DesignStores& design, CutListSettingsStore& settings,
                       AnnotationTextSizeStore* textSize = nullptr);

    // Rebuilds the design object's 3D mesh after a board was turned.
    std::function<void(const std::string& id)> rebuildMesh;

    void CreateItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                        bool keepCamera) override;
    std::vector<SelectedCutListPart> GetSelectedParts() const override;
    void ApplyPartsOperation(const std::string& operation) override;
    std::vector<CutListBaseOverride> SerializeBaseOverrides() const override;
    std::vector<CutListLayoutEntry> SerializeLayouts() const;
    Subscription subscribeChange(std::function<void()> listener) override;

    // A length of its own for one stock piece (nothing: back to the standard); marks the document changed.
    void SetBaseCustomLength(CutListBase& base, std::optional<double> mm);
    CutListSummary Summarize() const;

    // The document's cut-list state, handed over by the project flows. Each
    // SetPendingLayouts starts a new document: the list built before belongs
    // to the one before, and until the view builds this document's list a
    // save writes what the file brought.
    void SetPendingLayouts(std::optional<std::vector<CutListLayoutEntry>> layouts);
    void SetPendingBaseOverrides(std::optional<std::vector<CutListBaseOverride>> overrides);
    void SetPendingLegacyBaseOverrides(std::optional<std::vector<LegacyBaseOverride>> overrides);
    std::optional<std::vector<CutListLayoutEntry>> ConsumePendingLayouts();
    std::optional<std::vector<CutListBaseOverride>> ConsumePendingBaseOverrides();
    std::optional<std::vector<LegacyBaseOverride>> ConsumePendingLegacyBaseOverrides();
    // The view builds the list: from this document's pending layout and
    // lengths when it has them, else afresh.
    void BuildFromPending(const std::vector<std::unique_ptr<BaseModel>>& objects,
                          bool keepCamera = false);
    // The view closes: the list on show becomes the pending data again, unless
    // another document was opened meanwhile.
    void StoreListAsPending();
    // What a save writes: the list of this document when it is built, else its
    // pending data (a legacy design's lengths applied to a list built here).
    std::vector<CutListLayoutEntry> LayoutsToSave() const;
    std::vector<CutListBaseOverride> BaseOverridesToSave() const;
    bool ListIsCurrent() const { return _built && _builtGeneration == _documentGeneration; }

    void RestoreItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                         const std::vector<CutListLayoutEntry>& layouts, bool keepCamera = false);
    void ApplyBaseOverrides(const std::vector<CutListBaseOverride>& overrides);
    void ApplyLegacyBaseOverrides(const std::vector<LegacyBaseOverride>& overrides);

    // The typed saw-cut count; nothing: the count is computed.
    std::optional<int> CutCountOverride() const { return _cutCountOverride; }
    // Marks the document changed when the count changes.
    void SetCutCountOverride(std::optional<double> count);
    // For an opened or new project: the document is not changed by it.
    void RestoreCutCountOverride(std::optional<double> count);

    const CutListDiagram& Diagram() const { return _diagram; }
    CutListDiagram& Diagram() { return _diagram; }
    bool Built() const { return _built; }
    // The design the list is built from.
    DesignStores& design() const { return _design; }

    // The canvas size in pixels, at least 1 each.
    void Resize(double width, double height);
    double AreaWidth() const { return _areaWidth; }
    double AreaHeight() const { return _areaHeight; }
    const CutListView2DCamera& Camera() const { return _camera; }
    void AdjustCameraPosition();
    void ZoomBy(double factor);
    // Moves the view by a pointer movement in pixels.
    void PanBy(double dxPx, double dyPx);
    // The layout point (x down the page, z to the left) under a canvas pixel.
    PointXZ LayoutAt(double px, double py) const;
    CutListBase* PickBaseAt(double px, double py) const;

    // Pointer input of the view, in canvas pixels.
    static constexpr double CLICK_THRESHOLD_PX = 4;
    struct PartHit {
        CutListBase* base = nullptr;
        CutListParts* part = nullptr;
    };
    // The part under a canvas point, from the parts' outlines on their pieces.
    std::optional<PartHit> PartAt(double px, double py) const;
    // A left press; true when it took a part (the view does not pan then).
    bool MouseDownEvent(double px, double py);
    // With only the left button held after a press on a part, the preview follows.
    void MouseMoveEvent(double px, double py, bool leftButtonOnly);
    void MouseUpEvent(double px, double py);
    void CancelDrag();
    // Touch: one finger picks and drags as the left button does; true when the
    // touch took a part. `fingersLeft`: the fingers still down after a lift.
    bool TouchStartHandler(int fingers, double px, double py);
    void TouchMoveHandler(int fingers, double px, double py);
    void TouchEndHandler(int fingersLeft);
    bool IsDragging() const { return _srcParts != nullptr; }
    void clearPartsSelection();
    // The document's selection, shown in the cut list.
    void SyncSelectionFromIds(const std::vector<std::string>& ids);
    // The length unit setting changed: the drawing's lengths are written again.
    void FollowLengthUnit();
    const GhostModel& Ghost() const { return _ghostModel; }
    // What the view does with a wheel event (deltas as a page scrolls: down
    // and right positive; pixel mode: a trackpad's fine steps).
    enum class WheelAction { Ignore, Zoom, Pan };
    WheelAction WheelHandler(double deltaX, double deltaY, bool pixelMode, bool ctrl,
                             std::optional<ViewNavStyle> navStyle);

    // The drawing item by item, in layout coordinates (turned to the world by
    // CutListDiagram::LayoutToWorld).
    // The drag preview comes last, over the parts.
    std::vector<CutListItemDrawing> Drawings() const;
    // The room light of the drawing, made at the first call and kept for the
    // manager's life, whichever view shows it.
    std::shared_ptr<render::Environment> environment();
    // Counts changes of what is shown (the drawing or the camera), so the view
    // redraws only then.
    std::uint64_t Revision() const { return _revision; }
    // Counts changes of the drawing alone: a pan leaves it, a zoom changes it
    // only when the labels take another size.
    std::uint64_t DrawingRevision() const { return _drawingRevision; }

  private:
    void notifyChanged();
    void followZoomWithLabels();
    void markDocumentDirty();
    void invalidatePickCache() { _pickCacheRevision = ~std::uint64_t(0); }
    void ensurePickCache() const;
    bool SelectionParts(double px, double py);
    // The piece (and part) under the pointer, for a drop.
    bool SelectionBase(double px, double py);
    PointXZ ghostCenterOn(const CutListBase& base) const;
    void placeGhost(double px, double py);
    void forgetDrag();
    void dropDragged(double px, double py);
    void writeDocumentSelection(const std::vector<std::string>& ids);
    double annotationScale() const;
    void repackForSettings(const CutListSettingsState& state);
    void rotateSelectedBoards();
    std::string labelFor(const CutListParts& part) const;

    DesignStores& _design;
    CutListSettingsStore& _settings;
    AnnotationTextSizeStore* _textSize;
    CutListDiagram _diagram;
    Listeners<> _changeListeners;
    Subscription _editorSubscription;
    Subscription _layerSubscription;
    Subscription _textSizeSubscription;
    Subscription _settingsSubscription;
    // The kerf and packing mode the list on show was packed with.
    int _packedKerfMm = 0;
    PackingMode _packedMode = PackingMode::Guillotine;
    PartsLabelDisplayMode _lastLabelMode = PartsLabelDisplayMode::None;
    double _areaWidth = 1;
    double _areaHeight = 1;
    CutListView2DCamera _camera;
    std::uint64_t _revision = 0;
    std::uint64_t _drawingRevision = 0;
    bool _built = false;
    std::uint64_t _documentGeneration = 0;
    std::uint64_t _builtGeneration = 0;
    std::optional<std::vector<CutListLayoutEntry>> _pendingLayouts;
    std::optional<std::vector<CutListBaseOverride>> _pendingBaseOverrides;
    std::optional<std::vector<LegacyBaseOverride>> _pendingLegacyBaseOverrides;
    std::optional<int> _cutCountOverride;
    // The drag and the pick cache.
    struct PickTarget {
        double x0, x1, z0, z1;  // the outline's bounds in the layout
        CutListBase* base;
        CutListParts* part;
    };
    mutable std::vector<PickTarget> _pickTargets;
    mutable std::uint64_t _pickCacheRevision = ~std::uint64_t(0);
    CutListParts* _srcParts = nullptr;
    CutListBase* _srcBase = nullptr;
    CutListParts* _destParts = nullptr;
    CutListBase* _destBase = nullptr;
    PointXZ _divPoint;
    PointXZ _ghostCenter;  // in the layout
    GhostModel _ghostModel;
    CutListDrawingCache _ghostDrawing;
    bool _syncingSelection = false;
    std::vector<std::string> _lastSelection;
    std::optional<std::pair<double, double>> _mouseDown;
    bool _dragStartedFromHit = false;
    PointXZ _touchAt;  // the last touch point, canvas pixels (x, y)
    std::shared_ptr<render::Environment> _environment;
};

}  // namespace tevro
