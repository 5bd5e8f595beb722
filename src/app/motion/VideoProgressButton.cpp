/*
 * Shows the progress of a video export as a bar painted inside a disabled button. setProgress()
 * stores the phase and the fraction; refresh() derives the text, the accessible name and the state
 * of the pulse from them. percent() gives both the bar's width and the number in the text, so the
 * two agree. While the pulse runs, its callback changes only the bar's opacity and asks for a
 * repaint, and paintEvent() draws everything without the button's style.
 */
#include "app/motion/VideoProgressButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"

namespace tevro {

namespace {
constexpr int MIN_WIDTH_PX = 200;
constexpr int PULSE_MS = 1200;
// The pulse is drawn in steps of this much opacity, repainted only when the
// step changes: each repaint composes the whole window, which on a software
// renderer costs a good part of a frame, and a pulse at the display's rate
// kept the interface thread busy while the save dialog waited.
constexpr double PULSE_STEP = 0.075;
}  // namespace

VideoProgressButton::VideoProgressButton(QWidget* parent) : QPushButton(parent) {
    setEnabled(false);
    _pulseMotion = new QVariantAnimation(this);
    _pulseMotion->setDuration(PULSE_MS);
    // Starts and ends at full opacity, so the endless loop has no jump.
    _pulseMotion->setKeyValueAt(0, 1.0);
    _pulseMotion->setKeyValueAt(0.5, 0.55);
    _pulseMotion->setKeyValueAt(1, 1.0);
    _pulseMotion->setLoopCount(-1);
    connect(_pulseMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Rounds to whole steps below 1: a value of 0.9 is 1.33 steps down, rounds to one step and
        // gives 0.925. The low point of 0.55 is exactly six steps. Equal step counts give equal
        // doubles, so the comparison below may be exact.
        const double stepped = 1 - std::round((1 - v.toDouble()) / PULSE_STEP) * PULSE_STEP;
        if (stepped != _pulse) {
            _pulse = stepped;
            update();
        }
    });
    refresh();
}

void VideoProgressButton::setProgress(VideoExportPhase phase, double progress) {
    _phase = phase;
    _progress = progress;
    refresh();
}

int VideoProgressButton::percent() const {
    switch (_phase) {
        case VideoExportPhase::Finalizing: return 90;
        case VideoExportPhase::Saving: return 100;
        case VideoExportPhase::Recording: break;
    }
    // Rounding NaN or infinity to an integer has no defined result, so these count as 0. Otherwise
    // 0.456 gives 46 and 1.2 is held at 100.
    if (!std::isfinite(_progress)) return 0;
    return std::clamp(static_cast<int>(std::lround(_progress * 100)), 0, 100);
}

bool VideoProgressButton::pulsing() const {
    return _pulseMotion->state() == QAbstractAnimation::Running;
}

void VideoProgressButton::refresh() {
    const int n = percent();
    switch (_phase) {
        case VideoExportPhase::Recording:
            setText(uiText("export.mp4.progressTextTpl", {{"n", n}}));
            setAccessibleName(uiText("export.mp4.progressTpl", {{"n", n}}));
            break;
        case VideoExportPhase::Finalizing:
            setText(uiText("export.mp4.phaseFinalizing"));
            setAccessibleName(text());
            break;
        case VideoExportPhase::Saving:
            setText(uiText("export.mp4.phaseSaving"));
            setAccessibleName(text());
            break;
    }
    // Stopping leaves the last opacity in place, so it is put back to full. In the other phases a
    // running pulse is left alone and carries on from finalizing into saving.
    if (_phase == VideoExportPhase::Recording) {
        _pulseMotion->stop();
        _pulse = 1;
    } else if (!pulsing()) {
        _pulseMotion->start();
    }
    update();
}

QSize VideoProgressButton::sizeHint() const {
    const QSize base = QPushButton::sizeHint();
    return {std::max(base.width(), uiPx(MIN_WIDTH_PX)), base.height()};
}

// A layout cannot squeeze the button below its hint.
QSize VideoProgressButton::minimumSizeHint() const {
    return sizeHint();
}

void VideoProgressButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Half a pixel inwards, the one-pixel border falls on whole pixels and is not cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = uiPx(6);
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter.fillPath(outline, uiColor("bg-input"));
    const QColor accent = uiColor("accent");
    QColor bar = accent;
    bar.setAlphaF(float(_pulse));
    painter.save();
    // Keeps the square-ended bar within the rounded corners; the clip is lifted again before the
    // border is drawn.
    painter.setClipPath(outline);
    painter.fillRect(QRectF(box.left(), box.top(), box.width() * percent() / 100.0, box.height()), bar);
    painter.restore();
    painter.setPen(QPen(uiColor("border"), 1));
    painter.drawPath(outline);
    // Light text over the filled part, the usual text colour over the rest.
    const double split = box.left() + box.width() * percent() / 100.0;
    painter.setFont(font());
    painter.save();
    // The same text is drawn twice in the same place, each time clipped to one side of the split,
    // so a letter on the edge changes colour midway. In a button 200 pixels wide at 50 percent,
    // the split is at x = 100.
    painter.setClipRect(QRectF(box.left(), box.top(), split - box.left(), box.height()));
    painter.setPen(uiColor("accent-fg"));
    painter.drawText(rect(), Qt::AlignCenter, text());
    painter.restore();
    painter.setClipRect(QRectF(split, box.top(), box.right() - split, box.height()));
    painter.setPen(uiColor("fg-primary"));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace tevro
