// The cut-list pane.
#include "app/cutlist/CutListView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "app/cutlist/CutListDrawingMirror.h"
#include "app/cutlist/CutListViewManager.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/render/Camera.h"
#include "app/cutlist/cutListLights.h"
#include "app/render/GlView.h"
#include "core/base/prefs/SettingsStore.h"
#include "app/render/Scene.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/geometry/FontManager.h"
#include "core/model/AppModeStore.h"
#include "core/model/ObjectStore.h"

namespace tevro {
namespace {

// One click or one zooming wheel event multiplies the zoom by this; the opposite direction uses
// its inverse, so a step in and a step out cancel (1.2 × 1/1.2 = 1).
constexpr double ZOOM_STEP = 1.2;
constexpr int CUSTOM_DIALOG_WIDTH_PX = 288;
constexpr int FONT_POLL_MS = 20;
constexpr int BUTTON_MARGIN_PX = 12;
constexpr int ZOOM_BUTTON_PX = 36;
constexpr double ZOOM_GLYPH_PX = 22;
constexpr int ZOOM_GAP_PX = 6;
constexpr int MENU_WIDTH_PX = 220;
// The projection is orthographic, so this height does not affect the drawn scale. It only has to
// keep the plane at y = 0 between the camera's near and far distances, 0.01 and 100.
constexpr double CAMERA_HEIGHT = 10;

}  // namespace

// Sets up the scene, the canvas and its overlays, but not the list itself: waitForFonts() starts a
// timer that calls build() later, and the loading label covers the pane until then.
CutListView::CutListView(CutListViewManager& manager, ObjectStore& objects,
                         LengthPresetStore& presets, AppModeStore& appMode, QWidget* parent)
    : QWidget(parent), _manager(manager), _objects(objects), _presets(presets), _appMode(appMode) {
    setObjectName("cutListView");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    _scene = std::make_unique<render::Scene>();
    _scene->background = QVector3D(0xF2 / 255.f, 0xF2 / 255.f, 0xF2 / 255.f);
    addCutListLights(*_scene, _manager.environment());
    // These four bounds are placeholders that renderFrame() replaces on every drawn frame; the
    // near and far distances stay as given here.
    _camera = std::make_unique<render::OrthographicCamera>(-1, 1, 1, -1, 0.01f, 100);
    _mirror = std::make_unique<CutListDrawingMirror>();
    _scene->add(_mirror->root());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _view = new render::GlView(this);
    _view->setObjectName("cutListCanvas");
    _view->installEventFilter(this);
    // Without tracking, Qt sends moves only while a button is held, so plain hovering costs
    // nothing.
    _view->setMouseTracking(false);
    // Without this attribute Qt does not deliver touch events to the canvas, and handleTouch()
    // would have nothing to work on.
    _view->setAttribute(Qt::WA_AcceptTouchEvents);
    layout->addWidget(_view);

    _loading = _texts.text(new QLabel(this), "cutlist.viewLoading");
    _loading->setObjectName("cutListLoading");
    _loading->setAlignment(Qt::AlignCenter);
    // The label lies over the whole pane, yet mouse events pass through it to the canvas. Input
    // can therefore arrive before the list is built, which is why the handlers test _building.
    _loading->setAttribute(Qt::WA_TransparentForMouseEvents);
    _loading->setStyleSheet(
        "QLabel { background: rgba(255,255,255,153); color: #6b7280; font-size: 12px; }");

    _zoomButtons = new QWidget(this);
    auto* column = new QVBoxLayout(_zoomButtons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZOOM_GAP_PX);
    // Makes one button and appends it to the column, so the order of the calls is the order on
    // screen. The factor is captured by value because the click comes long after this lambda's
    // arguments are gone.
    const auto zoomButton = [this, column](const char* name, const char* icon, const char* key,
                                           double factor) {
        auto* button = new IconButton(mdiIconPath(icon), IconButton::Size::Lg, _zoomButtons);
        button->setObjectName(name);
        button->setFixedSize(uiPx(ZOOM_BUTTON_PX), uiPx(ZOOM_BUTTON_PX));
        button->setIconCssPx(ZOOM_GLYPH_PX);
        button->setStyleSheet(QString("QPushButton { background: %1; border: 1px solid %2; "
                                      "border-radius: 6px; min-width: 0; max-width: %3px; "
                                      "min-height: 0; max-height: %3px; }")
                                  .arg(uiColor("bg-button").name(), uiColor("border-input").name())
                                  .arg(uiPx(ZOOM_BUTTON_PX)));
        _texts.tooltip(button, key);
        _texts.accessibleName(button, key);
        connect(button, &QPushButton::clicked, this, [this, factor] {
            _manager.ZoomBy(factor);
            scheduleFrame();
        });
        column->addWidget(button);
    };
    zoomButton("zoomIn", "magnify-plus-outline", "cutlist.viewZoomIn", ZOOM_STEP);
    zoomButton("zoomOut", "magnify-minus-outline", "cutlist.viewZoomOut", 1 / ZOOM_STEP);
    // The height is two buttons plus the one gap between them, so a further button needs a change
    // here as well. The width set here also places the column in layoutOverlays().
    _zoomButtons->setFixedSize(uiPx(ZOOM_BUTTON_PX), 2 * uiPx(ZOOM_BUTTON_PX) + ZOOM_GAP_PX);

    // Escape anywhere in the window leaves the mode, unless a menu or a dialog is
    // open: the key is theirs then.
    qApp->installEventFilter(this);

    _changes = _manager.subscribeChange([this] { scheduleFrame(); });
    _texts.add([this] { relabelSheets(); });
    waitForFonts();
}

// The sheets' texts (remaining lengths, titles) are meshes made with the list:
// it is made again in the new language, laid out as the user left it.
void CutListView::relabelSheets() {
    // Before the first build there are no texts to renew, and build() will make them in the
    // language current by then.
    if (_building || !_manager.Built()) {
        return;
    }
    // The store has to come before the build, which reads the pending list: this is how the
    // present arrangement carries over into the new meshes.
    _manager.StoreListAsPending();
    _manager.BuildFromPending(_objects.objects(), true);
    scheduleFrame();
}

// Without settings the screen's own ratio is used unchanged. Otherwise a quality step is chosen
// first, either the user's own in Manual or the default for this screen, and then turned into a
// ratio for the same screen.
double cutListPixelRatio(const SettingsState* settings, double devicePixelRatio) {
    if (!settings) {
        return devicePixelRatio;
    }
    const int step = settings->graphicsQuality == GraphicsQuality::Manual
                         ? settings->manualPixelRatioStep
                         : defaultPixelRatioStep(devicePixelRatio);
    return pixelRatioOfStep(step, devicePixelRatio);
}

// Keeps a pointer to the settings, which pixelRatio() and handleWheel() read later, so the store
// must outlive this view. Until this is called, both work without settings.
void CutListView::followGraphicsSettings(SettingsStore& settings) {
    _graphics = &settings;
    // The subscriber reports changes of any setting. The lambda is mutable so that it can remember
    // the last quality and step in its own captures and ask for a frame only when one of them
    // differs.
    _graphicsSubscription = settings.subscribe([this, quality = settings.state().graphicsQuality,
                                                step = settings.state().manualPixelRatioStep](
                                                   const SettingsState& now) mutable {
        if (now.graphicsQuality == quality && now.manualPixelRatioStep == step) {
            return;
        }
        quality = now.graphicsQuality;
        step = now.manualPixelRatioStep;
        scheduleFrame();
    });
    scheduleFrame();
}

// Uses the same remembered-value pattern as followGraphicsSettings(), so the manager is told only
// when the length unit itself changes and not on every other setting.
void CutListView::followLengthUnit(SettingsStore& settings) {
    _lengthUnitSubscription = settings.subscribe(
        [this, unit = settings.state().lengthUnit](const SettingsState& now) mutable {
            if (now.lengthUnit != unit) {
                unit = now.lengthUnit;
                _manager.FollowLengthUnit();
            }
        });
}

double CutListView::pixelRatio() const {
    return cutListPixelRatio(_graphics ? &_graphics->state() : nullptr, devicePixelRatioF());
}

// A built list is stored as pending so that a later build can take it up again. While still
// building, nothing is stored, because that would replace the pending list that has not been read
// yet.
CutListView::~CutListView() {
    if (!_building) {
        _manager.StoreListAsPending();
    }
    if (_menu) {
        _menu->close();
        delete _menu;
    }
    // The dialog's parent is the window and not this view, so Qt would not delete it along with
    // the view, and its handlers would be left pointing here. Deleting a null pointer is harmless
    // if none is open.
    delete _customDialog.data();
}

QWidget* CutListView::canvas() const {
    return _view;
}

// The dimension values need the Latin font, which start-up does not load.
void CutListView::waitForFonts() {
    // Polling with a timer keeps the wait off the GUI thread's back: the window stays responsive,
    // and build() still runs on that thread. The shared pointer keeps the future alive from tick
    // to tick.
    auto fonts = std::make_shared<std::shared_future<bool>>(FontManager::getInstance().Load());
    _fontWait = new QTimer(this);
    _fontWait->setInterval(FONT_POLL_MS);
    connect(_fontWait, &QTimer::timeout, this, [this, fonts] {
        // A wait of zero seconds only asks for the state and never blocks. An invalid future
        // counts as finished, and the loaded result is not read, so a load that returns false
        // still leads to a build.
        if (fonts->valid() &&
            fonts->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        // Stopped before the build so that no further tick can start a second one.
        _fontWait->stop();
        build();
    });
    _fontWait->start();
}

// The manager gets the canvas size before it builds. _building is cleared only after the list
// exists, which is what opens the input handlers to it.
void CutListView::build() {
    _manager.Resize(_view->width(), _view->height());
    _manager.BuildFromPending(_objects.objects());
    _building = false;
    _loading->hide();
    scheduleFrame();
}

void CutListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutOverlays();
}

// The loading label is raised last, so while visible it also covers the zoom buttons. The buttons
// keep their margin from the top right corner: a pane 800 wide with a column 36 wide puts them at
// x = 800 - 36 - 12 = 752.
void CutListView::layoutOverlays() {
    _loading->setGeometry(rect());
    _zoomButtons->move(width() - _zoomButtons->width() - BUTTON_MARGIN_PX, BUTTON_MARGIN_PX);
    _zoomButtons->raise();
    _loading->raise();
}

// Many changes in one turn lead to a single frame, since requests made while one is pending are
// dropped.
void CutListView::scheduleFrame() {
    if (_framePending) {
        return;
    }
    _framePending = true;
    _view->frames().requestFrame([this](double) {
        // Cleared before drawing, so that a change raised during renderFrame() can still ask for
        // the next frame.
        _framePending = false;
        renderFrame();
    });
}

void CutListView::renderFrame() {
    render::Renderer& renderer = _view->renderer();
    if (!renderer.isInitialized()) {
        return;
    }
    // The mirror is synced only when the drawings' revision has moved on. Panning and zooming need
    // just the camera values below, which are set again for every frame.
    if (_drawnRevision != _manager.DrawingRevision()) {
        _drawnRevision = _manager.DrawingRevision();
        _mirror->sync(_manager.Drawings());
    }
    const double w = _manager.AreaWidth();
    const double h = _manager.AreaHeight();
    const CutListView2DCamera& view = _manager.Camera();
    // The bounds are half the area to each side of the camera, so an area of 800 by 600 gives -400
    // to 400 across and -300 to 300 upwards. The scale is left to the zoom, and a resize alone
    // does not stretch the drawing.
    _camera->left = float(-w / 2);
    _camera->right = float(w / 2);
    _camera->top = float(h / 2);
    _camera->bottom = float(-h / 2);
    _camera->zoom = float(view.zoom);
    _camera->position = QVector3D(float(view.x), float(CAMERA_HEIGHT), float(view.z));
    // The camera looks straight down, so the usual y axis cannot serve as the up direction: it
    // would be parallel to the line of sight. With -z as up, smaller z values lie higher on the
    // screen.
    _camera->lookAt(QVector3D(float(view.x), 0, float(view.z)), QVector3D(0, 0, -1));
    // Has to follow the new bounds and zoom, which take effect through the projection matrix.
    _camera->updateProjectionMatrix();
    renderer.setSize(QSize(int(w), int(h)));
    renderer.setPixelRatio(float(pixelRatio()));
    renderer.render(*_scene, *_camera);
}

// Serves two purposes: as a filter on the application it sees Escape wherever it is pressed, and
// for the canvas it handles mouse, wheel, touch and resize. Returning true ends an event here;
// false lets it go on to its receiver.
bool CutListView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        _fieldEscape = nullptr;  // that press has gone its way
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* target = qobject_cast<QWidget*>(watched);
        // A text field takes Escape to cancel its edit, also when it lets the
        // key travel on to its parents.
        if (qobject_cast<QLineEdit*>(target) || qobject_cast<QAbstractSpinBox*>(target)) {
            _fieldEscape = event;
        }
        // Qt passes the same event object from a field up through its parents, so the remembered
        // address recognises the press at every stop. The address is forgotten on release because
        // a later event may reuse it.
        if (event == _fieldEscape) {
            return false;
        }
        if (_manager.IsDragging()) {
            _manager.CancelDrag();  // Escape takes the drag back first
            scheduleFrame();
            return true;
        }
        // A key meant for another window, or pressed while a popup or modal dialog is open, is
        // left alone. Receivers that are not widgets give a null target and are passed by as well.
        if (target && target->window() == window() &&
            !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
            // Leaving the mode takes this view down: not while its filter runs.
            AppModeStore& appMode = _appMode;
            // The timer's context is the application and the lambda holds the store instead of
            // this view, so the mode change does not depend on the view still existing when it
            // runs.
            QTimer::singleShot(0, qApp, [&appMode] { appMode.setAppMode(AppMode::Design); });
            return true;
        }
        return false;
    }
    if (watched != _view) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::Resize:  // the canvas's own size, once the layout gave it
            // The size is held to at least 1 by 1, so a collapsed canvas never gives the manager a
            // zero width or height.
            _manager.Resize(std::max(1, _view->width()), std::max(1, _view->height()));
            scheduleFrame();
            return false;
        case QEvent::ContextMenu: {
            openMenuAt(static_cast<QContextMenuEvent*>(event)->pos());
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPointF at = e->position();
            // The manager has first claim on a left press. If it takes no part, or the list is
            // still being built, the left button pans; the middle button pans wherever it is
            // pressed.
            if (e->button() == Qt::LeftButton && !_building &&
                _manager.MouseDownEvent(at.x(), at.y())) {
                _panning = false;  // the press took a part: a drag, not a pan
            } else if (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton) {
                _pressAt = at.toPoint();
                _panning = true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPointF at = e->position();
            if (_manager.IsDragging()) {
                // The last argument is true only when the left button is held alone; with a second
                // button down as well the comparison fails.
                _manager.MouseMoveEvent(at.x(), at.y(), e->buttons() == Qt::LeftButton);
                scheduleFrame();
            } else if (_panning) {
                _manager.PanBy(at.x() - _pressAt.x(), at.y() - _pressAt.y());
                _pressAt = at.toPoint();
                scheduleFrame();
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton && !_building) {
                _manager.MouseUpEvent(e->position().x(), e->position().y());
                scheduleFrame();
            }
            _panning = false;
            return false;
        }
        case QEvent::Wheel: {
            auto* e = static_cast<QWheelEvent*>(event);
            handleWheel(*e);
            return true;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            handleTouch(*static_cast<QTouchEvent*>(event));
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

// Deltas as a page scrolls (down and right positive). A trackpad gives pixel
// deltas; a wheel notch of 120 eighths of a degree counts as 100 pixels, so
// a notch zooms and a tilt of the wheel pans.
void CutListView::handleWheel(const QWheelEvent& e) {
    constexpr double PIXELS_PER_NOTCH_EIGHTH = 100.0 / 120;
    const bool pixelMode = !e.pixelDelta().isNull();
    const QPointF delta = pixelMode ? QPointF(e.pixelDelta())
                                    : QPointF(e.angleDelta()) * PIXELS_PER_NOTCH_EIGHTH;
    // Stays empty until followGraphicsSettings() has been called, and the manager is then handed
    // no style at all.
    std::optional<ViewNavStyle> style;
    if (_graphics) {
        style = _graphics->state().viewNavStyle;
    }
    const auto action = _manager.WheelHandler(-delta.x(), -delta.y(), pixelMode,
                                              e.modifiers().testFlag(Qt::ControlModifier), style);
    // Only the sign of the vertical delta counts, so each zooming event is one full step whatever
    // its size. A notch forward gives 120 × 100/120 = 100, which is positive and zooms in. The
    // test for zero keeps a purely sideways movement from being taken as a zoom out.
    if (action == CutListViewManager::WheelAction::Zoom && delta.y() != 0) {
        _manager.ZoomBy(delta.y() > 0 ? ZOOM_STEP : 1 / ZOOM_STEP);
    }
    scheduleFrame();
}

// One finger drags a part or, off the parts, pans; two pan by their middle
// and zoom by their spread.
void CutListView::handleTouch(QTouchEvent& e) {
    // Qt sends the rest of a touch sequence only to a widget that accepted its beginning, so this
    // comes before the early return.
    e.accept();
    if (_building) {
        return;
    }
    const QList<QEventPoint>& points = e.points();
    int down = 0;
    QPointF middle;
    for (const QEventPoint& p : points) {
        // A finger being lifted is still listed in this event, but it must not count or pull the
        // middle towards itself.
        if (p.state() != QEventPoint::Released) {
            ++down;
            middle += p.position();
        }
    }
    if (e.type() == QEvent::TouchCancel) {
        _manager.CancelDrag();
        _touchPan.reset();
        scheduleFrame();
        return;
    }
    const QPointF first = points.isEmpty() ? QPointF() : points.front().position();
    if (e.type() == QEvent::TouchBegin) {
        _touchPan.reset();
        // When the manager does not take the touch, panning starts from this finger with a spread
        // of 0, the mark of a one-finger pan.
        if (!_manager.TouchStartHandler(down, first.x(), first.y())) {
            _touchPan = TouchPan{first, 0};
        }
    } else if (e.type() == QEvent::TouchEnd || down == 0) {
        _manager.TouchEndHandler(0);
        _touchPan.reset();
    } else {
        // Cannot divide by zero, as the branch above has already taken the case of no fingers
        // down.
        middle /= down;
        _manager.TouchMoveHandler(down, first.x(), first.y());
        const double spread = down > 1 ? QLineF(points[0].position(), points[1].position()).length()
                                       : 0;
        if (!_manager.IsDragging()) {
            // Moves and zooms only if the previous event was of the same kind, one finger or
            // several. When a second finger lands at x = 300 beside one at 100, the middle jumps
            // to 200, and without this test the view would jump by 100. That event only records
            // the new start; a later spread from 200 to 220 then zooms by 1.1.
            if (_touchPan && (_touchPan->spread > 0) == (spread > 0)) {
                _manager.PanBy(middle.x() - _touchPan->middle.x(), middle.y() - _touchPan->middle.y());
                if (spread > 0 && _touchPan->spread > 0) {
                    _manager.ZoomBy(spread / _touchPan->spread);
                }
            }
            _touchPan = TouchPan{middle, spread};
        }
    }
    scheduleFrame();
}

// An earlier menu is taken down even when the new point holds no base, so a right-click beside the
// sheets just closes it. deleteLater() is used because that menu may still be handling an event.
void CutListView::openMenuAt(const QPoint& canvasPoint) {
    CutListBase* base = _manager.PickBaseAt(canvasPoint.x(), canvasPoint.y());
    if (_menu) {
        _menu->close();
        _menu->deleteLater();
        _menu = nullptr;
    }
    if (!base || _building) {
        return;
    }
    auto* menu = new QMenu(this);
    _menu = menu;
    menu->setObjectName("baseLengthMenu");
    menu->setAccessibleName(uiText("cutlist.baseLengthMenu.title"));
    menu->setMinimumWidth(MENU_WIDTH_PX);
    menu->addSection(uiText("cutlist.baseLengthMenu.title"));
    const std::string language = currentLanguage();
    for (const LengthPreset& preset : _presets.state().presets) {
        if (!lengthPresetShownFor(preset, language)) {
            continue;
        }
        // Ten significant digits without trailing zeros: 3650 is shown as "3650", and a long value
        // such as 1234567 does not fall into exponent form as it would with the default of six.
        const QString text = QString::fromStdString(preset.label) + " (" +
                             QString::number(preset.lengthMm, 'g', 10) + " mm)";
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromStdString(preset.id));
        // Copied out because the preset belongs to the store, while the action may be triggered
        // after the list there has changed.
        const double mm = preset.lengthMm;
        connect(action, &QAction::triggered, this,
                [this, base, mm] { _manager.SetBaseCustomLength(*base, mm); });
    }
    menu->addSeparator();
    QAction* custom = menu->addAction(uiText("cutlist.baseLengthMenu.custom"));
    custom->setObjectName("custom");
    connect(custom, &QAction::triggered, this, [this, base] { openCustomDialog(*base); });
    QAction* reset = menu->addAction(uiText("cutlist.baseLengthMenu.reset"));
    reset->setObjectName("reset");
    connect(reset, &QAction::triggered, this,
            [this, base] { _manager.SetBaseCustomLength(*base, std::nullopt); });
    // QMenu keeps itself inside the screen.
    menu->popup(_view->mapToGlobal(canvasPoint));
}

// Asks for a length of the user's own. The value is kept in whole millimetres, as the manager
// takes it, while the field works in metres, so it is divided by 1000 on the way in and multiplied
// on the way out.
void CutListView::openCustomDialog(CutListBase& base) {
    closeCustomDialog();
    // An open menu would take the dialog's Escape as its own.
    if (_menu) {
        _menu->close();
    }
    ModalOptions options;
    options.title = uiText("cutlist.baseLengthMenu.customDialogTitle");
    options.widthPx = CUSTOM_DIALOG_WIDTH_PX;
    options.withFooter = true;
    auto* dialog = new Modal(window(), options);
    dialog->setObjectName("baseLengthDialog");
    dialog->onClose = [this] { closeCustomDialog(); };
    QVBoxLayout* column = dialog->bodyLayout();
    column->addWidget(new QLabel(uiText("cutlist.baseLengthMenu.customDialogLabel"), dialog->body()));
    // Shared by the field's handler and the OK handler, both of which run after this function has
    // returned. It starts from the custom length if there is one, otherwise from the standard one:
    // 3.65 m becomes 3650, with rounding to remove floating-point residue.
    auto kept = std::make_shared<double>(
        base.CustomBaseLengthMm() ? double(*base.CustomBaseLengthMm())
                                  : std::round(base.StandardBaseLength() * 1000));
    auto* field = new NumberInput(dialog->body());
    field->setObjectName("baseLengthField");
    field->setLengthMode(true);
    field->setStep(1);
    // In metres: from one millimetre to one kilometre.
    field->setRange(0.001, 1000);
    field->setAccessibleLabel(uiText("cutlist.baseLengthMenu.customDialogLabel"));
    field->setValue(*kept / 1000);
    field->onChange = [kept](double metres) { *kept = std::round(metres * 1000); };
    column->addWidget(field);
    auto* cancel = new QPushButton(uiText("cutlist.baseLengthMenu.customDialogCancel"));
    cancel->setObjectName("cancel");
    auto* ok = new QPushButton(uiText("cutlist.baseLengthMenu.customDialogOk"));
    ok->setObjectName("ok");
    dialog->footerLayout()->addWidget(cancel);
    dialog->footerLayout()->addWidget(ok);
    connect(cancel, &QPushButton::clicked, this, [this] { closeCustomDialog(); });
    connect(ok, &QPushButton::clicked, this, [this, kept, &base] {
        // A length of zero is not applied, and the dialog stays open for another entry.
        if (*kept > 0) {
            _manager.SetBaseCustomLength(base, *kept);
            closeCustomDialog();
        }
    });
    // Return takes the typed length, as the OK button does; the field has
    // read it by then.
    connect(field->lineEdit(), &QLineEdit::returnPressed, ok, &QPushButton::click);
    _customDialog = dialog;
    dialog->setOpen(true);
    field->setFocus();
}

// Also called when no dialog is open, as openCustomDialog() does first. The removal is deferred
// because the call can come from the dialog's own buttons, which must outlast their click.
void CutListView::closeCustomDialog() {
    dropModalLater(_customDialog);
}

}  // namespace tevro
