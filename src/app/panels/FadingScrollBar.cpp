// The scroll bar's hover fade.
#include "app/panels/FadingScrollBar.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/panels/easeTowards.h"

namespace tevro {

// Makes a scroll bar fade with the pointer's visits to a list. Enter, Leave and Hide events of the
// list arrive in eventFilter, which asks fadeTowards for an end value of 1 or 0; the animation
// then feeds setMix, which hands each step to the opacity effect and repaints. The effect must
// exist before setMix runs, and followHoverOf comes last because it can start a fade at once.
FadingScrollBar::FadingScrollBar(Qt::Orientation orientation, QWidget* list)
    : QScrollBar(orientation, list) {
    setObjectName("fadingScrollBar");
    _opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(_opacity);
    setMix(0);
    followHoverOf(list);
}

void FadingScrollBar::followHoverOf(QWidget* list) {
    if (_list != nullptr) {
        _list->removeEventFilter(this);
    }
    _list = list;
    if (_list != nullptr) {
        _list->installEventFilter(this);
        fadeTowards(_list->underMouse());
    }
}

bool FadingScrollBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _list) {
        if (event->type() == QEvent::Enter) {
            fadeTowards(true);
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
            fadeTowards(false);
        }
    }
    return QScrollBar::eventFilter(watched, event);
}

void FadingScrollBar::fadeTowards(bool shown) {
    const double target = shown ? 1 : 0;
    // A fade already running to the same end is left alone, so a repeated Enter does not restart
    // it. A bar that stopped short of its target gets a new fade.
    if (target == _target && (_mix == target || (_fade && _fade->state() == QAbstractAnimation::Running))) {
        return;
    }
    _target = target;
    easeTowards(_fade, *this, _mix, target, SCROLL_BAR_FADE_MS, QEasingCurve::InOutQuad,
                [this](double mix) { setMix(mix); });
}

void FadingScrollBar::paintEvent(QPaintEvent* event) {
    // Nothing to scroll: the gutter stays empty.
    if (_mix <= 0 || minimum() == maximum()) {
        return;
    }
    QScrollBar::paintEvent(event);
}

void FadingScrollBar::setMix(double mix) {
    _mix = mix;
    // The bar's own drawing (its hover and pressed looks included), made translucent.
    _opacity->setOpacity(mix);
    // At mix 1 the effect is switched off, so the finished bar paints directly rather than through
    // the effect's extra pass.
    _opacity->setEnabled(mix < 1);
    update();
}

}  // namespace tevro
