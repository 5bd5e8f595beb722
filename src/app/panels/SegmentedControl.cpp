// Segmented controls.
#include "app/panels/SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace tevro {

// Shows a row of checkable buttons and marks those whose option value equals _value. A click does
// not move the mark: it passes the option's value to onChange, and the mark follows only when
// setValue is called. _options and _buttons are filled in the same order, and the lookups by value
// rely on the shared index.
SegmentedControl::SegmentedControl(std::vector<SegmentedOption> options, const QString& label,
                                   Size size, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setAccessibleName(label);
    setAttribute(Qt::WA_StyledBackground);  // the pill behind the options
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    if (!label.isEmpty()) {
        _label = new QLabel(label, this);
        _label->setTextFormat(Qt::PlainText);
        _label->setContentsMargins(8, 0, 8, 0);
        row->addWidget(_label);
    }
    // Set before setOptionPadding runs, which halves it for the corner radius: 24 gives 12 and 28
    // gives 14, so the ends are fully round.
    _height = size == Size::Small ? 24 : 28;
    const int height = _height;
    const int padding = size == Size::Small ? 12 : 16;
    for (const SegmentedOption& option : _options) {
        auto* button = new QToolButton(this);
        button->setText(option.label);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedHeight(height);
        button->setToolButtonStyle(option.iconPath.isEmpty() ? Qt::ToolButtonTextOnly
                                                             : Qt::ToolButtonTextBesideIcon);
        if (!option.iconPath.isEmpty()) {
            button->setIcon(QIcon(option.iconPath));
        }
        button->setToolTip(option.tooltip);
        button->setEnabled(!option.disabled);
        const QString value = option.value;
        connect(button, &QToolButton::clicked, this, [this, value, button] {
            // Qt has already flipped the button when clicked arrives, so this puts it back: with
            // "a" current, a click on "b" unchecks "b" again, and one on "a" keeps "a" checked.
            // onChange is called in both cases.
            button->setChecked(value == _value);
            if (onChange) {
                onChange(value);
            }
        });
        row->addWidget(button);
        _buttons.push_back(button);
    }
    setOptionPadding(padding);
    followToolbarDensity(this, this);
}

void SegmentedControl::setOptionPadding(int px) {
    for (QToolButton* button : _buttons) {
        // A new style sheet replaces the button's old one whole, so the radius is written again
        // with the padding.
        button->setStyleSheet(QStringLiteral("QToolButton{padding:0 %1px;border-radius:%2px;}")
                                  .arg(px)
                                  .arg(_height / 2));
    }
}

// Does not call onChange, since setChecked emits no clicked signal; a handler can therefore call
// this without a loop. A value that no option has leaves every button unchecked.
void SegmentedControl::setValue(const QString& value) {
    _value = value;
    for (std::size_t i = 0; i < _options.size(); ++i) {
        _buttons[i]->setChecked(_options[i].value == value);
    }
}

void SegmentedControl::setDensity(ToolbarDensity density) {
    if (_label) {
        _label->setVisible(density == ToolbarDensity::Normal);
    }
}

bool SegmentedControl::labelShown() const {
    // Asks for the label's own hidden state; isVisible would also be false while the window is off
    // screen.
    return _label && !_label->isHidden();
}

QToolButton* SegmentedControl::optionButton(const QString& value) const {
    for (std::size_t i = 0; i < _options.size(); ++i) {
        if (_options[i].value == value) {
            return _buttons[i];
        }
    }
    return nullptr;
}

// The value stays, so the checked state and what onChange receives do not change with the text.
void SegmentedControl::setOptionLabel(const QString& value, const QString& label) {
    for (std::size_t i = 0; i < _options.size(); ++i) {
        if (_options[i].value == value) {
            _options[i].label = label;
            _buttons[i]->setText(label);
        }
    }
}

}  // namespace tevro
