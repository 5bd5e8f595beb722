// A plain number field for the bars until the kit's number input is there:
// it shows the value, takes a typed value (lengths with units and arithmetic
// in length mode) on Enter or leaving, clamps it into range, and keeps the
// value when the text does not parse.
#pragma once

#include <QLineEdit>

#include <functional>
#include <limits>

namespace tevro {

struct NumberFieldOptions {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool lengthMode = false;  // metres shown in the length unit
    int decimals = 0;         // plain numbers
    QString unitText;         // plain numbers
};

class NumberFieldStandIn : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberFieldStandIn(NumberFieldOptions options, QWidget* parent = nullptr);

    std::function<void(double value)> onChange;
    void setValue(double value);
    double value() const { return _value; }
    void setEditable(bool editable);
    // What a typed text would give: the clamped value, or nothing when it does not parse.
    std::optional<double> parse(const QString& typed) const;

  private:
    void commit();
    QString display() const;

    NumberFieldOptions _options;
    double _value = 0;
};

}  // namespace tevro
