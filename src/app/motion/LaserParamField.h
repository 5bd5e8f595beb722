// One laser parameter: its label and a number field on a row, a slider with the
// same bounds and step under them, and a hint under that. The field and the
// slider report through the same handler; the owner keeps the value.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace tevro {

class NumberInput;

struct LaserParamBounds {
    double min = 0;
    double max = 1;
    double step = 1;
};

class LaserParamField : public QWidget {
    Q_OBJECT
  public:
    LaserParamField(const QString& label, const QString& unit, const LaserParamBounds& bounds,
                    const QString& hint, QWidget* parent = nullptr);

    // A typed value, or the slider's value clamped into the bounds.
    std::function<void(double value)> onChange;

    // Shows the value in the field and on the slider without reporting it.
    void setValue(double value);

    NumberInput* input() const { return _input; }
    QSlider* slider() const { return _slider; }
    QString hintText() const;

  private:
    void slid(int position);

    LaserParamBounds _bounds;
    NumberInput* _input = nullptr;
    QSlider* _slider = nullptr;
    QLabel* _hint = nullptr;
};

}  // namespace tevro
