// The cut-list pane: the drawing of the cut list on a GL canvas with pan and
// zoom, two zoom buttons, the stock-length menu on a right click with its
// custom-length dialog, and Escape back to the design when nothing else took it.
#pragma once

#include <QMenu>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "app/panels/LanguageTexts.h"
#include "core/base/Subscription.h"
#include "core/geometry/SceneObject.h"

class QLabel;
class QTouchEvent;
class QWheelEvent;
class QTimer;

namespace tevro {

class AppModeStore;
class CutListBase;
class CutListDrawingMirror;
class CutListViewManager;
class LengthPresetStore;
class Modal;
class ObjectStore;
class SettingsStore;
struct SettingsState;

// The drawing's pixel ratio: the manual step's when the quality is manual, the
// default step for the screen otherwise (the device's where the step has none).
// It never drops with the frame rate.
double cutListPixelRatio(const SettingsState* settings, double devicePixelRatio);

namespace render {
class GlView;
class OrthographicCamera;
class Scene;
}  // namespace render

class CutListView : public QWidget {
  public:
    CutListView(CutListViewManager& manager, ObjectStore& objects, LengthPresetStore& presets,
                AppModeStore& appMode, QWidget* parent = nullptr);
    ~CutListView() override;
    // The graphics quality the drawing follows; without it, the screen's own ratio.
    void followGraphicsSettings(SettingsStore& settings);
    // The drawing's lengths follow the length unit setting while the view is open.
    void followLengthUnit(SettingsStore& settings);
    double pixelRatio() const;

    bool building() const { return _building; }
    const CutListViewManager& manager() const { return _manager; }
    // The stock-length menu for the piece under a canvas point; none there: an open one closes.
    void openMenuAt(const QPoint& canvasPoint);
    QMenu* menu() const { return _menu; }
    QWidget* canvas() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void relabelSheets();
    void waitForFonts();
    void build();
    void scheduleFrame();
    void renderFrame();
    void openCustomDialog(CutListBase& base);
    void closeCustomDialog();
    void layoutOverlays();
    void handleWheel(const QWheelEvent& event);
    void handleTouch(QTouchEvent& event);

    CutListViewManager& _manager;
    ObjectStore& _objects;
    LengthPresetStore& _presets;
    AppModeStore& _appMode;
    render::GlView* _view = nullptr;
    QLabel* _loading = nullptr;
    QWidget* _zoomButtons = nullptr;
    QPointer<QMenu> _menu;
    QPointer<Modal> _customDialog;
    QTimer* _fontWait = nullptr;
    std::unique_ptr<render::Scene> _scene;
    std::unique_ptr<render::OrthographicCamera> _camera;
    std::unique_ptr<CutListDrawingMirror> _mirror;
    std::uint64_t _drawnRevision = ~std::uint64_t(0);
    Subscription _changes;
    LanguageTexts _texts;
    const SettingsStore* _graphics = nullptr;
    Subscription _graphicsSubscription;
    Subscription _lengthUnitSubscription;
    bool _building = true;
    bool _framePending = false;
    QPoint _pressAt;
    const QEvent* _fieldEscape = nullptr;  // compared only, never read
    bool _panning = false;
    struct TouchPan {
        QPointF middle;
        double spread = 0;  // between the first two fingers; 0 with one
    };
    std::optional<TouchPan> _touchPan;
};

}  // namespace tevro
