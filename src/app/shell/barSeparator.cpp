// Bar separators.
#include "app/shell/barSeparator.h"

#include <QHBoxLayout>
#include <QWidget>

namespace tevro {

// Builds a one-pixel line inside a box whose side margins form the space, and marks the box with a
// property so that it can be found later.
QWidget* barSeparator(QWidget* parent, int sideSpacePx, int heightPx) {
    auto* holder = new QWidget(parent);
    holder->setProperty(BAR_SEPARATOR_PROPERTY, true);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(sideSpacePx, 0, sideSpacePx, 0);
    auto* line = new QWidget(holder);
    line->setProperty("viewSeparator", true);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedSize(1, heightPx);
    row->addWidget(line);
    return holder;
}

void setBarSeparatorSpace(QWidget* separator, int sideSpacePx) {
    // Changes only the side margins; a widget without a layout is left alone.
    if (separator->layout()) {
        separator->layout()->setContentsMargins(sideSpacePx, 0, sideSpacePx, 0);
    }
}

}  // namespace tevro
