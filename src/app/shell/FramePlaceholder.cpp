// The size follows the interface zoom.
#include "app/shell/FramePlaceholder.h"

#include <QEvent>

#include "app/panels/uiTheme.h"

namespace tevro {

// Fixes one side of an empty widget to a scaled pixel size, now and again on style changes.
// Axis::None leaves both sides to the layout.
FramePlaceholder::FramePlaceholder(const QString& name, const char* role, Axis axis, int cssPx,
                                   QWidget* parent)
    : QWidget(parent), _axis(axis), _cssPx(cssPx) {
    setObjectName(name);
    setProperty("tevroRole", role);
    setAttribute(Qt::WA_StyledBackground);
    applySize();
}

void FramePlaceholder::applySize() {
    if (_axis == Axis::Height) {
        setFixedHeight(uiPx(_cssPx));
    } else if (_axis == Axis::Width) {
        setFixedWidth(uiPx(_cssPx));
    }
}

void FramePlaceholder::changeEvent(QEvent* event) {
    // InterfaceTheme answers a zoom change by setting the zoom and then the application style
    // sheet, which arrives here.
    if (event->type() == QEvent::StyleChange) {
        applySize();
    }
    QWidget::changeEvent(event);
}

}  // namespace tevro
