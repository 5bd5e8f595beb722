// Toolbar groups.
#include "app/panels/ToolbarGroup.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tevro {

// Builds a row of an optional label and an inner row that takes the controls, then subscribes to
// the density, which hides or shows the label. Subscribing calls setDensity at once, so it has to
// come after the label exists.
ToolbarGroup::ToolbarGroup(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    if (!label.isEmpty()) {
        _label = new QLabel(label, this);
        _label->setTextFormat(Qt::PlainText);
        _label->setAlignment(Qt::AlignCenter);
        QFont small = _label->font();
        small.setPixelSize(11);
        _label->setFont(small);
        _label->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(_label);
    }
    _content = new QHBoxLayout;
    _content->setSpacing(8);
    row->addLayout(_content);
    followToolbarDensity(this, this);
}

void ToolbarGroup::addWidget(QWidget* control) {
    _content->addWidget(control);
}

void ToolbarGroup::setDensity(ToolbarDensity density) {
    if (_label) {
        _label->setVisible(density == ToolbarDensity::Normal);
    }
}

bool ToolbarGroup::labelShown() const {
    // Asks for the label's own hidden flag, so the answer holds even before the toolbar is on
    // screen.
    return _label && !_label->isHidden();
}

}  // namespace tevro
