// A row of equal-width choices, one of them checked; a click on any choice,
// the checked one included, reports its value.
#pragma once

#include <QFrame>

#include <functional>
#include <vector>

class QPushButton;

namespace tevro {

struct Choice {
    QString value;
    QString label;
};

class ChoiceGroup : public QFrame {
    Q_OBJECT
  public:
    ChoiceGroup(std::vector<Choice> options, QString value, QWidget* parent = nullptr);

    std::function<void(const QString& value)> onChange;
    void setValue(const QString& value);
    QString value() const { return _value; }
    void setGroupDisabled(bool disabled);
    const std::vector<QPushButton*>& buttons() const { return _buttons; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void sync();
    void elideLabels();

    std::vector<Choice> _options;
    QString _value;
    std::vector<QPushButton*> _buttons;
};

}  // namespace tevro
