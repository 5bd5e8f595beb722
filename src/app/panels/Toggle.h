// The switch: an optional label, a 32 x 18 track and a knob that slides to the
// right while on. A click anywhere on it, or Space while focused, flips it.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace tevro {

class Toggle : public QAbstractButton {
    Q_OBJECT
  public:
    explicit Toggle(const QString& label = {}, QWidget* parent = nullptr);

    // Called with the new state after the user flips it.
    std::function<void(bool checked)> onChange;
    // Drawn centred in the knob (icon path data of the icon set).
    void setThumbIcon(QString iconPath);
    // The thumb icon's colour; the secondary text colour without one.
    void setThumbIconColor(std::optional<QColor> color);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override;

  private:
    QString _thumbIcon;
    std::optional<QColor> _thumbColor;
};

}  // namespace tevro
