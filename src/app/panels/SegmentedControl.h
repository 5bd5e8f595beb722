// A pill-shaped row of radio options; a click reports its option's value, also
// when it is the current one. Its label shows only at normal density.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "app/panels/ToolbarDensity.h"

class QButtonGroup;
class QLabel;
class QToolButton;

namespace tevro {

struct SegmentedOption {
    QString value;
    QString label;
    QString iconPath{};  // optional
    QString tooltip{};   // optional
    bool disabled = false;
};

class SegmentedControl : public QWidget, public DensityFollower {
    Q_OBJECT
  public:
    enum class Size { Small, Medium };

    SegmentedControl(std::vector<SegmentedOption> options, const QString& label = {},
                     Size size = Size::Small, QWidget* parent = nullptr);

    std::function<void(const QString& value)> onChange;

    void setValue(const QString& value);
    QString value() const { return _value; }
    void setDensity(ToolbarDensity density) override;
    bool labelShown() const;
    QToolButton* optionButton(const QString& value) const;
    // An option's label in another language.
    void setOptionLabel(const QString& value, const QString& label);
    // The space on both sides of every option's text.
    void setOptionPadding(int px);

  private:
    std::vector<SegmentedOption> _options;
    std::vector<QToolButton*> _buttons;
    QLabel* _label = nullptr;
    QString _value;
    int _height = 24;
};

}  // namespace tevro
