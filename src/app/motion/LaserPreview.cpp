// The sheet preview: a white box of the sheet's aspect, its content zoom times
// as wide, scrolled by dragging or the wheel.
#include "app/motion/LaserExportDialog.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/panels/uiText.h"
#include "core/base/i18n/I18n.h"

namespace tevro {

namespace {

constexpr int PREVIEW_MAX_HEIGHT = 460;
constexpr int PREVIEW_PADDING = 8;
constexpr int ZOOM_BAR_INSET = 12;

}  // namespace

LaserPreview::LaserPreview(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::OpenHandCursor);
    // Qt no longer clears the background for this widget, so paintEvent has to cover the whole
    // rectangle itself, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _zoomBar = new QWidget(this);
    _zoomBar->setStyleSheet(
        "QWidget { background: rgba(255, 255, 255, 0.92); border-radius: 6px; }"
        "QToolButton { color: #333; padding: 2px 6px; }");
    _zoomBar->setCursor(Qt::ArrowCursor);
    // A press on the bar, even between its buttons, never starts a pan.
    _zoomBar->setAttribute(Qt::WA_NoMousePropagation);
    auto* row = new QHBoxLayout(_zoomBar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    const auto button = [this, row](const QString& label, const char* name) {
        auto* b = new QToolButton(_zoomBar);
        b->setText(label);
        b->setAccessibleName(uiText(name));
        row->addWidget(b);
        return b;
    };
    _zoomOut = button(QStringLiteral("−"), "export.laser.zoomOut");
    _zoomReset = button(QStringLiteral("100%"), "export.laser.zoomReset");
    _zoomReset->setToolTip(uiText("export.laser.zoomResetTip"));
    _zoomIn = button(QStringLiteral("＋"), "export.laser.zoomIn");
    connect(_zoomOut, &QToolButton::clicked, this,
            [this] { setZoom(_zoom - LASER_PREVIEW_ZOOM_STEP); });
    connect(_zoomIn, &QToolButton::clicked, this,
            [this] { setZoom(_zoom + LASER_PREVIEW_ZOOM_STEP); });
    connect(_zoomReset, &QToolButton::clicked, this, [this] { setZoom(1); });
    refreshZoomBar();
}

void LaserPreview::setSheet(std::vector<LaserShape> shapes, LaserSheetSize sheet) {
    _shapes = std::move(shapes);
    const bool resized = sheet.widthMm != _sheet.widthMm || sheet.heightMm != _sheet.heightMm;
    // Both sides are kept at 1 mm or more because heightForWidth, contentRect and paintEvent
    // divide by them.
    _sheet = {std::max(sheet.widthMm, 1.0), std::max(sheet.heightMm, 1.0)};
    if (resized) {
        // The size hint depends on the sheet's aspect, so the layout has to ask for it again.
        updateGeometry();
    }
    // A flatter sheet makes the content lower, which can leave the old pan beyond its new end.
    clampPan();
    update();
}

void LaserPreview::setZoom(double zoom) {
    // Rounding to whole percents keeps repeated steps from piling up floating-point error, so the
    // comparisons with the current zoom and with the limits stay exact. A request of 1.2499999
    // becomes 1.25.
    const double rounded = std::round(zoom * 100) / 100;
    const double next = std::clamp(rounded, LASER_PREVIEW_ZOOM_MIN, LASER_PREVIEW_ZOOM_MAX);
    if (next == _zoom) {
        return;
    }
    _zoom = next;
    // The pan is kept in pixels across a zoom and only pulled back into range, since zooming out
    // shrinks the content under it.
    clampPan();
    refreshZoomBar();
    update();
}

QSize LaserPreview::sizeHint() const {
    return {480, heightForWidth(480)};
}

int LaserPreview::heightForWidth(int width) const {
    // At 480 pixels wide, a 600 by 400 mm sheet asks for 320 pixels; a 600 by 900 mm sheet would
    // need 720 and is held at 460.
    return std::min(PREVIEW_MAX_HEIGHT, int(std::lround(width * _sheet.heightMm / _sheet.widthMm)));
}

// The content box in widget pixels, scrolled by the pan.
QRectF LaserPreview::contentRect() const {
    // The zoom applies to the width, and the height follows from the sheet's aspect. A widget 400
    // pixels wide at zoom 2 with a 200 by 100 mm sheet gives a box of 800 by 400.
    const double w = width() * _zoom;
    const double h = w * _sheet.heightMm / _sheet.widthMm;
    return {-_pan.x(), -_pan.y(), w, h};
}

void LaserPreview::clampPan() {
    const QRectF c = contentRect();
    // The pan runs from 0 to the overhang: an 800 by 400 box in a 400 by 300 widget allows 400
    // across and 100 down. Content smaller than the widget would give a negative limit, which the
    // max turns into 0, because std::clamp needs its upper bound at or above the lower one.
    const double maxX = std::max(0.0, c.width() - width());
    const double maxY = std::max(0.0, c.height() - height());
    _pan = {std::clamp(_pan.x(), 0.0, maxX), std::clamp(_pan.y(), 0.0, maxY)};
}

void LaserPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = contentRect().adjusted(PREVIEW_PADDING, PREVIEW_PADDING, -PREVIEW_PADDING,
                                              -PREVIEW_PADDING);
    // Padding takes the same pixels from both sides, so the two ratios differ a little and the
    // smaller one keeps the whole sheet inside. An 800 by 400 box becomes 784 by 384, and a 200 by
    // 100 mm sheet gets min(3.92, 3.84) = 3.84 pixels per mm.
    const double scale = std::min(box.width() / _sheet.widthMm, box.height() / _sheet.heightMm);
    // A widget narrower or lower than its padding gives a zero or negative scale; written this
    // way, the test also stops on NaN. The white fill is already done by then.
    if (!(scale > 0)) {
        return;
    }
    p.translate(box.left(), box.top());
    p.scale(scale, scale);
    QPen sheetPen(QColor("#999999"), 1);
    // A cosmetic pen keeps its width in pixels. Otherwise the painter's scale would widen it, as
    // shapes are drawn in millimetres from here on.
    sheetPen.setCosmetic(true);
    p.setPen(sheetPen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 0, _sheet.widthMm, _sheet.heightMm));
    QPen cut(QColor(LASER_STROKE_COLOR), LASER_PREVIEW_STROKE_WIDTH);
    cut.setCosmetic(true);
    cut.setJoinStyle(Qt::RoundJoin);
    p.setPen(cut);
    for (const LaserShape& s : _shapes) {
        if (s.type == LaserShapeType::Line) {
            p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
            continue;
        }
        QPolygonF polygon;
        for (const LaserPoint& pt : s.points) {
            polygon << QPointF(pt[0], pt[1]);
        }
        // A polygon joins its last point to the first, while an open path must end where its
        // points end.
        if (s.closed) {
            p.drawPolygon(polygon);
        } else {
            p.drawPolyline(polygon);
        }
    }
}

void LaserPreview::resizeEvent(QResizeEvent*) {
    clampPan();
    placeZoomBar();
}

void LaserPreview::placeZoomBar() {
    // The reset button's text changes width, for instance from 50% to 100%, so the bar is measured
    // again before it is set against the bottom right corner.
    _zoomBar->adjustSize();
    _zoomBar->move(width() - _zoomBar->width() - ZOOM_BAR_INSET,
                   height() - _zoomBar->height() - ZOOM_BAR_INSET);
    _zoomBar->raise();
}

void LaserPreview::refreshZoomBar() {
    _zoomOut->setEnabled(_zoom > LASER_PREVIEW_ZOOM_MIN);
    _zoomIn->setEnabled(_zoom < LASER_PREVIEW_ZOOM_MAX);
    _zoomReset->setText(QString("%1%").arg(std::lround(_zoom * 100)));
    placeZoomBar();
}

void LaserPreview::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        // setZoom clamps the result, so turning on at a limit changes nothing.
        setZoom(_zoom + (delta > 0 ? LASER_PREVIEW_ZOOM_STEP : -LASER_PREVIEW_ZOOM_STEP));
        event->accept();
        return;
    }
    // Half the wheel angle is taken as pixels: a common notch of 120 scrolls by 60. A positive
    // delta lowers the pan, so the content moves down.
    _pan -= QPointF(event->angleDelta().x(), delta) / 2;
    clampPan();
    update();
    event->accept();
}

void LaserPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    _dragging = true;
    _dragStart = event->position().toPoint();
    // The pan at the press is kept so that each move is measured from there and not from the
    // previous move.
    _panStart = _pan;
    setCursor(Qt::ClosedHandCursor);
}

void LaserPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragging) {
        return;
    }
    // Dragging 30 pixels right from a pan of 100 gives 70, so the content follows the pointer. As
    // the sum starts from the press, pixels lost to clamping do not add up, and the sheet is back
    // in place when the pointer returns to where it was pressed.
    _pan = _panStart - QPointF(event->position().toPoint() - _dragStart);
    clampPan();
    update();
}

void LaserPreview::mouseReleaseEvent(QMouseEvent*) {
    _dragging = false;
    setCursor(Qt::OpenHandCursor);
}

}  // namespace tevro
