// The capture layer: the drag, the darkened surround, the hint and the busy box.
#include "app/shell/CaptureOverlay.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "app/panels/Spinner.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/scene/captureImage.h"
#include "app/shell/CaptureModeStore.h"
#include "app/shell/followParentSize.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Runs one area capture from drag to toast, led by the mode store's active flag. follow() shows or
// hides the layer and adds or removes an application-wide key filter. The mouse handlers record
// two corners, and a large enough release sets the busy state and reaches runCapture() two short
// timers later. That reports the result and ends the mode, which comes back through follow() to
// hide the layer. _from doubles as the sign that a drag exists, and _busy blocks new input
// meanwhile.
constexpr int CAPTURE_HINT_TOP_PX = 12;
constexpr int CAPTURE_COPIED_TOAST_MS = 3000;
constexpr int CAPTURE_FAILED_TOAST_MS = 6000;
// Two frames at 60 Hz, so that the busy look is on screen before the work.
constexpr int CAPTURE_FRAME_MS = 16;
const QColor CAPTURE_BORDER{0x00, 0x78, 0xd4};
// 35 % opacity: 0.35 * 255 + 0.5 is 89.75, cut to an alpha of 89.
const QColor CAPTURE_SHADE{0, 0, 0, int(0.35 * 255 + 0.5)};

QString boxStyle() {
    return QStringLiteral("background: rgba(0, 0, 0, 0.7); color: white; border-radius: %1px;"
                          " padding: %2px %3px;")
        .arg(uiPx(6))
        .arg(uiPx(6))
        .arg(uiPx(12));
}

}  // namespace

CaptureOverlay::CaptureOverlay(CaptureModeStore& mode, Capture capture, QWidget* parent)
    : QWidget(parent), _mode(mode), _capture(std::move(capture)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
    _hint = new QLabel(uiText("toolbar.captureHint"), this);
    _hint->setObjectName("captureHint");
    _hint->setFont(uiFont(12));
    _hint->setStyleSheet(boxStyle());
    // Lets a drag begin on top of the hint.
    _hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    _processing = new QWidget(this);
    _processing->setObjectName("captureProcessing");
    _processing->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the box's background and padding off the spinner and label inside.
    _processing->setStyleSheet(QStringLiteral("#captureProcessing { %1 }").arg(boxStyle()));
    auto* row = new QHBoxLayout(_processing);
    row->setContentsMargins(uiPx(12), uiPx(8), uiPx(12), uiPx(8));
    row->setSpacing(uiPx(8));
    row->addWidget(new Spinner(16, {}, _processing));
    auto* text = new QLabel(uiText("toolbar.captureProcessing"), _processing);
    text->setFont(uiFont(12));
    text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    row->addWidget(text);
    _processing->hide();
    followParentSize(this, [this] {
        if (QWidget* stage = parentWidget()) {
            setGeometry(stage->rect());
        }
    });
    _watch = _mode.subscribe([this](const CaptureModeState&) { follow(); });
    // The mode may already be on when the layer is made, and the subscription reports only later
    // changes.
    follow();
}

CaptureOverlay::~CaptureOverlay() {
    // Unsubscribed first, since end() below changes the mode and follow() must not run on a widget
    // being torn down.
    _watch = {};
    if (_filtering) {
        qApp->removeEventFilter(this);
    }
    // Leaving the design mode removes the layer: the mode goes with it.
    _mode.end();
}

// Works for a drag in any direction: from (50, 80) to (20, 30) gives origin (20, 30) and size 30 x
// 50. Empty when no drag exists.
std::optional<QRect> CaptureOverlay::dragRect() const {
    if (!_from) {
        return std::nullopt;
    }
    // Corner to corner: a press and release on one pixel is 0 wide.
    return QRect(QPoint(std::min(_from->x(), _to.x()), std::min(_from->y(), _to.y())),
                 QSize(std::abs(_to.x() - _from->x()), std::abs(_to.y() - _from->y())));
}

void CaptureOverlay::follow() {
    const bool active = _mode.state().active;
    // Any store notice may land here, so the filter is touched only when the flag really changed.
    if (active != _filtering) {
        _filtering = active;
        active ? qApp->installEventFilter(this) : qApp->removeEventFilter(this);
    }
    if (!active) {
        // A drag left unfinished must not reappear at the next start.
        _from.reset();
        hide();
        return;
    }
    placeBoxes();
    show();
    raise();
    update();
}

void CaptureOverlay::placeBoxes() {
    // The hint gives way as soon as a drag starts, and stays away while busy.
    _hint->setVisible(!_from && !_busy);
    // Sized before moving, because centring uses the final width: a 200 px label in an 800 px
    // layer sits at x = 300.
    _hint->adjustSize();
    _hint->move((width() - _hint->width()) / 2, uiPx(CAPTURE_HINT_TOP_PX));
    _processing->setVisible(_busy);
    _processing->adjustSize();
    _processing->move((width() - _processing->width()) / 2,
                      (height() - _processing->height()) / 2);
}

void CaptureOverlay::resizeEvent(QResizeEvent* event) {
    placeBoxes();
    QWidget::resizeEvent(event);
}

void CaptureOverlay::setBusy(bool busy) {
    _busy = busy;
    setCursor(busy ? Qt::WaitCursor : Qt::CrossCursor);
    placeBoxes();
    update();
}

void CaptureOverlay::mousePressEvent(QMouseEvent* event) {
    // Accepted for every button, so that no press travels on to the parent widget.
    event->accept();
    if (event->button() != Qt::LeftButton || _busy) {
        return;
    }
    _from = event->position().toPoint();
    // Starts as an empty rectangle, not one stretching to the last drag's end.
    _to = *_from;
    placeBoxes();
    update();
}

void CaptureOverlay::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (_from && !_busy) {
        _to = event->position().toPoint();
        update();
    }
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!_from || _busy) {
        return;
    }
    _to = event->position().toPoint();
    const QRect dragged = *dragRect();
    // One short side is enough to reject the drag. The mode stays on and the hint returns, so the
    // user can try again.
    if (dragged.width() < scene::CAPTURE_MIN_PX || dragged.height() < scene::CAPTURE_MIN_PX) {
        _from.reset();
        placeBoxes();
        update();
        return;
    }
    setBusy(true);
    // Control goes back to the event loop twice so the busy look can be painted. With this as
    // context, neither timer fires once the layer is destroyed.
    QTimer::singleShot(CAPTURE_FRAME_MS, this, [this, dragged] {
        QTimer::singleShot(CAPTURE_FRAME_MS, this, [this, dragged] { runCapture(dragged); });
    });
}

void CaptureOverlay::runCapture(QRect area) {
    // Only the origin moves: with the layer at (100, 50) on screen, an area at (20, 30) is
    // captured at (120, 80).
    const QRect global(mapToGlobal(area.topLeft()), area.size());
    // A missing capture function is reported to the user like any other failure.
    const std::string error = _capture ? _capture(global) : std::string("renderer not ready");
    if (error.empty()) {
        NotifyOptions options;
        options.severity = ToastSeverity::Success;
        options.duration = CAPTURE_COPIED_TOAST_MS;
        notify(t("toolbar.captureCopied"), options);
    } else {
        consoleError("[CaptureOverlay] capture failed: " + error);
        NotifyOptions options;
        options.severity = ToastSeverity::Error;
        options.duration = CAPTURE_FAILED_TOAST_MS;
        notify(t("toolbar.captureFailedTpl", {{"reason", error}}), options);
    }
    // The drag is kept until now so the frame stays visible during the work; it goes before
    // setBusy(), which places the boxes from both values.
    _from.reset();
    setBusy(false);
    // One capture per start.
    _mode.end();
}

bool CaptureOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends ShortcutOverride ahead of the key press, and accepting it keeps an Escape shortcut
    // from firing.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Taken before any other handler sees it.
        event->accept();
        // Ending the mode already at ShortcutOverride would remove this filter, and the key press
        // that follows would reach other widgets. While busy, Escape is swallowed without effect.
        if (event->type() == QEvent::KeyPress && !_busy) {
            _mode.end();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CaptureOverlay::paintEvent(QPaintEvent*) {
    const std::optional<QRect> drag = dragRect();
    if (!drag) {
        return;
    }
    QPainter painter(this);
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath inside;
    inside.addRect(*drag);
    // Cutting the dragged area out of the full path leaves it at normal brightness; before a drag
    // nothing is darkened.
    painter.fillPath(outside.subtracted(inside), CAPTURE_SHADE);
    painter.setPen(QPen(CAPTURE_BORDER, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(*drag);
}

}  // namespace tevro
