// The laser parameter row: the field, its slider and its hint.
#include "app/motion/LaserParamField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/panels/NumberInput.h"

namespace tevro {

namespace {

constexpr int FIELD_WIDTH_PX = 96;

}  // namespace

LaserParamField::LaserParamField(const QString& label, const QString& unit,
                                 const LaserParamBounds& bounds, const QString& hint,
                                 QWidget* parent)
    : QWidget(parent), _bounds(bounds) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this), 1);
    _input = new NumberInput(this);
    _input->setUnit(unit);
    _input->setStep(bounds.step);
    _input->setRange(bounds.min, bounds.max);
    // A step equal to its own floor, such as 1 or 5, makes the field take whole numbers; a step of
    // 0.01 lets it take fractions.
    _input->setInteger(bounds.step == std::floor(bounds.step));
    _input->setAccessibleLabel(label);
    _input->setFixedWidth(FIELD_WIDTH_PX);
    _input->onChange = [this](double value) {
        if (onChange) {
            onChange(value);
        }
    };
    row->addWidget(_input);
    column->addLayout(row);

    // The slider counts steps from the minimum, so a step of 0.01 stays exact.
    _slider = new QSlider(Qt::Horizontal, this);
    // Bounds 0 to 1 with step 0.01 give positions 0 to 100. Rounding matters because 0.3 / 0.1
    // comes out just under 3 in doubles, and truncation would lose the last step. The step divides
    // here and in setValue, so it must not be zero.
    _slider->setRange(0, int(std::lround((bounds.max - bounds.min) / bounds.step)));
    _slider->setAccessibleName(label);
    connect(_slider, &QSlider::valueChanged, this, &LaserParamField::slid);
    column->addWidget(_slider);

    _hint = new QLabel(hint, this);
    _hint->setWordWrap(true);
    _hint->setStyleSheet("color: palette(mid); font-size: 11px;");
    column->addWidget(_hint);
}

void LaserParamField::setValue(double value) {
    // Without the blocker, moving the slider here would run slid and report the owner's own value
    // back through onChange.
    const QSignalBlocker quiet(_slider);
    _input->setValue(value);
    _slider->setValue(int(std::lround((value - _bounds.min) / _bounds.step)));
}

QString LaserParamField::hintText() const {
    return _hint->text();
}

void LaserParamField::slid(int position) {
    // With min 0 and step 0.01, position 25 is 0.25. The last position can overshoot when the span
    // is not a whole number of steps: 0 to 1 by 0.6 rounds to 2 positions, the second gives 1.2,
    // and the clamp below reports 1.
    const double value = _bounds.min + position * _bounds.step;
    if (std::isnan(value) || !onChange) {
        return;
    }
    onChange(std::clamp(value, _bounds.min, _bounds.max));
}

}  // namespace tevro
