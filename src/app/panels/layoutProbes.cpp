// Width probes measure at once and on every resize of their widget.
#include "app/panels/layoutProbes.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

#include "app/panels/uiTheme.h"

namespace tevro {

WidthProbe::WidthProbe(QWidget* watched, std::function<bool(int)> test, QObject* parent)
    : QObject(parent), _watched(watched), _test(std::move(test)) {
    if (_watched) {
        _watched->installEventFilter(this);
    }
    measure();
}

// The limits are interface pixels: a zoomed interface has fewer of them.
void WidthProbe::measure() {
    const bool next =
        _watched && _test(static_cast<int>(std::floor(_watched->width() / uiZoom() + 1e-9)));
    if (next != _value) {
        _value = next;
        if (onChange) {
            onChange(_value);
        }
    }
}

bool WidthProbe::eventFilter(QObject* watched, QEvent* event) {
    // A new zoom comes with a new style sheet.
    if (watched == _watched &&
        (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange)) {
        measure();
    }
    return false;
}

WidthProbe* compactLayoutProbe(QWidget* window, QObject* parent) {
    return new WidthProbe(window, isCompactLayout, parent);
}

WidthProbe* narrowPanelProbe(QWidget* element, QObject* parent) {
    return new WidthProbe(element, isNarrowPanel, parent);
}

}  // namespace tevro
