// Disabled opacity through a graphics effect that exists only while disabled.
#include "app/panels/dimWhenDisabled.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace tevro {

// The state is read only at the time of the call, so call this again after enabling or disabling
// the widget.
void dimWhenDisabled(QWidget* widget, double opacity) {
    if (widget->isEnabled()) {
        if (widget->graphicsEffect()) {
            widget->setGraphicsEffect(nullptr);
        }
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        // The widget owns its effect and deletes the former one when a new one is set, so an
        // existing opacity effect is reused.
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void setWidgetOpacity(QWidget* widget, double opacity) {
    // Full opacity needs no effect, so drawing skips the detour through one.
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

}  // namespace tevro
