// A widget's 0..1 mix (a fade, a switch's travel, an opening) eased towards a
// target in a time in proportion to the way left.
#pragma once

#include <QEasingCurve>

#include <functional>

class QVariantAnimation;
class QWidget;

namespace tevro {

// Moves the mix from `from` towards `target`, taking `fullMs` for the whole
// way from 0 to 1; `apply` receives every value. Off screen there is nothing
// to watch, so the mix is set at once. `motion` is made on first use, owned by
// the widget, and stopped before every new move.
void easeTowards(QVariantAnimation*& motion, QWidget& widget, double from, double target,
                 int fullMs, const QEasingCurve& curve, std::function<void(double)> apply);

}  // namespace tevro
