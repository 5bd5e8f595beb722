// The one number field of the program: a compact button showing the value that
// turns, on a click, into a text field between a decrease and an increase
// button. Typed text may be a number, arithmetic, a relative change ("+5") or,
// in length mode, a length with a unit. The field is controlled: it shows the
// value it is given and reports a different one through onChange.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/panels/LanguageTexts.h"
#include "app/panels/numberEntry.h"

class QAbstractButton;
class QLineEdit;
class QToolButton;

namespace tevro {

class TimerSource;

// Stepping buttons: a step at the press, the first repeat 460 ms after it.
inline constexpr int NUMBER_REPEAT_DELAY_MS = 400;
inline constexpr int NUMBER_REPEAT_INTERVAL_MS = 60;

class NumberInput : public QWidget {
    Q_OBJECT
  public:
    // Without a timer source the program's own clock drives the repeat.
    explicit NumberInput(QWidget* parent = nullptr, TimerSource* timers = nullptr);
    ~NumberInput() override;

    // Called with the new value, only when it differs from the value.
    std::function<void(double value)> onChange;

    // None or NaN shows as missing.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return _value; }
    void setUnit(const QString& unit);
    void setPrefix(const QString& prefix);
    // Button step and rounding grain; in length mode millimetres.
    void setStep(double step);
    void setRange(double min, double max);
    void setInteger(bool integer);
    // The value is in metres, shown and typed in the user's length unit.
    void setLengthMode(bool lengthMode);
    void setLengthDecimals(int decimals);
    void setAccessibleLabel(const QString& label);

    bool isEditing() const { return _editing; }
    // Enters editing, as a click on the shown value does (not when disabled).
    void startEditing();
    // What the button shows while not editing (prefix and unit included).
    QString displayText() const;
    // What the text field starts with for the current value.
    QString editText() const;

    QAbstractButton* displayButton() const { return _display; }
    QLineEdit* lineEdit() const { return _edit; }
    QToolButton* decreaseButton() const { return _decrease; }
    QToolButton* increaseButton() const { return _increase; }

    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QString valueText() const;
    QString editTextFor(std::optional<double> value) const;
    void followTheme();
    void refresh();
    void commit();
    void cancel();
    void leaveEditing();
    void stepOnce(int direction);
    void startRepeat(int direction);
    void stopRepeat();
    void repeatTick(int direction);

    TimerSource& _timers;
    std::optional<double> _value;
    QString _unit;
    QString _prefix;
    double _step = 1;
    double _min = NO_LOWER_BOUND;
    double _max = NO_UPPER_BOUND;
    bool _integer = true;
    bool _lengthMode = false;
    int _lengthDecimals = 0;
    bool _editing = false;
    int _delayTimer = 0;
    int _repeatTimer = 0;

    QAbstractButton* _display;
    QWidget* _editRow;
    QToolButton* _decrease;
    QLineEdit* _edit;
    QToolButton* _increase;
    LanguageTexts _texts;
};

}  // namespace tevro
