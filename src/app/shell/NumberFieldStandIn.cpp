// The bars' plain number field.
#include "app/shell/NumberFieldStandIn.h"

#include <algorithm>
#include <cmath>

#include "core/records/units.h"

namespace tevro {

// Keeps a number in _value and shows it as formatted text in a line edit. Enter or leaving the
// field runs commit(), which parses and clamps the text, stores a changed value, reports it
// through onChange and writes the text anew. setValue() goes the other way and does not call
// onChange, so a caller can pass a stored value back without a loop.
NumberFieldStandIn::NumberFieldStandIn(NumberFieldOptions options, QWidget* parent)
    : QLineEdit(parent), _options(std::move(options)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::editingFinished, this, &NumberFieldStandIn::commit);
    setText(display());
}

// While the user is in an editable field the typed text is left alone; only _value changes.
void NumberFieldStandIn::setValue(double value) {
    _value = value;
    if (!hasFocus() || isReadOnly()) {
        setText(display());
    }
}

void NumberFieldStandIn::setEditable(bool editable) {
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    setText(display());
}

std::optional<double> NumberFieldStandIn::parse(const QString& typed) const {
    const std::string text = typed.toStdString();
    double parsed = 0;
    if (_options.lengthMode) {
        const std::optional<double> metres = parseLengthText(text, _value);
        if (!metres) {
            return std::nullopt;
        }
        parsed = *metres;
    } else {
        parsed = evaluateExpression(text, _value);
    }
    // Must precede the clamp: std::clamp lets NaN through, and it would end up in _value. With a
    // range of 0 to 60, a typed 75 becomes 60.
    if (!std::isfinite(parsed)) {
        return std::nullopt;
    }
    return std::clamp(parsed, _options.min, _options.max);
}

void NumberFieldStandIn::commit() {
    if (isReadOnly()) {
        return;
    }
    const std::optional<double> parsed = parse(text());
    // _value is set before onChange runs, so a handler that calls value() sees the new number.
    if (parsed && *parsed != _value) {
        _value = *parsed;
        if (onChange) {
            onChange(_value);
        }
    }
    // Also reached when parsing fails, which puts the old value back on show.
    setText(display());
}

QString NumberFieldStandIn::display() const {
    if (_options.lengthMode) {
        return QString::fromStdString(formatLength(_value, DEFAULT_LENGTH_FORMAT));
    }
    QString shown = QString::fromStdString(toFixed(_value, _options.decimals));
    if (!_options.unitText.isEmpty()) {
        shown += QStringLiteral(" ") + _options.unitText;
    }
    return shown;
}

}  // namespace tevro
