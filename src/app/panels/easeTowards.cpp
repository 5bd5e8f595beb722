/*
 * Keeps one animation per mix: the first call builds it and ties it to `apply`, and later calls
 * only give it a new range and duration, so the first curve and callback stay in use while it
 * runs.
 */
#include "app/panels/easeTowards.h"

#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tevro {

void easeTowards(QVariantAnimation*& motion, QWidget& widget, double from, double target,
                 int fullMs, const QEasingCurve& curve, std::function<void(double)> apply) {
    if (!motion) {
        motion = new QVariantAnimation(&widget);
        motion->setEasingCurve(curve);
        QObject::connect(motion, &QVariantAnimation::valueChanged, &widget,
                         [apply](const QVariant& v) { apply(v.toDouble()); });
    }
    motion->stop();
    if (!widget.isVisible()) {
        apply(target);
        return;
    }
    // With `fullMs` 200, going from 0.5 to 1 takes 100 ms.
    motion->setDuration(std::max(1, static_cast<int>(fullMs * std::abs(target - from))));
    motion->setStartValue(from);
    motion->setEndValue(target);
    motion->start();
}

}  // namespace tevro
