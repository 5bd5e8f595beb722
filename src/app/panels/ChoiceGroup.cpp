// The group is controlled: a button shows checked only when its value is the value.
#include "app/panels/ChoiceGroup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "app/panels/dimWhenDisabled.h"
#include "app/panels/plainText.h"

namespace tevro {

ChoiceGroup::ChoiceGroup(std::vector<Choice> options, QString value, QWidget* parent)
    : QFrame(parent), _options(std::move(options)), _value(std::move(value)) {
    setProperty("tevroChoiceGroup", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(2);
    for (const Choice& option : _options) {
        auto* button = new QPushButton(literalButtonText(option.label), this);
        button->setProperty("choiceOption", true);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        // Ignoring the label's width and giving each button the same stretch makes all options
        // equally wide.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(0);
        const QString v = option.value;
        connect(button, &QPushButton::clicked, this, [this, v] {
            // Qt has already toggled the clicked button, so this puts the checks back to _value
            // before the owner is told. With value "a", a click on "b" leaves "a" checked until
            // the owner calls setValue("b"). A click on the checked option still reports its
            // value.
            sync();
            if (onChange) {
                onChange(v);
            }
        });
        row->addWidget(button, 1);
        _buttons.push_back(button);
    }
    sync();
}

void ChoiceGroup::setValue(const QString& value) {
    _value = value;
    sync();
}

void ChoiceGroup::setGroupDisabled(bool disabled) {
    setEnabled(!disabled);
    setCursor(disabled ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

// Buttons and options pair by index. A value that matches no option leaves them all unchecked.
void ChoiceGroup::sync() {
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        _buttons[i]->setChecked(_options[i].value == _value);
    }
}

void ChoiceGroup::elideLabels() {
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        QPushButton* b = _buttons[i];
        const int room = std::max(0, b->width() - 24);
        // Starts from the full label, not the shown text, so a label grows back when the button
        // widens. Cutting comes before the conversion for Qt, so the measured text is the one the
        // user sees. A 100 px button leaves 76 px for it, and one under 24 px leaves 0.
        b->setText(literalButtonText(
            b->fontMetrics().elidedText(_options[i].label, Qt::ElideRight, room)));
    }
}

void ChoiceGroup::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    elideLabels();
}

void ChoiceGroup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        dimWhenDisabled(this, 0.5);
    }
    QFrame::changeEvent(event);
}

}  // namespace tevro
