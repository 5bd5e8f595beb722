// The switch: an optional label, a 32 x 18 track and a knob that slides to the
// right while on. A click anywhere on it, or Space while focused, flips it.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tevro {

// The track's colour and the knob change over this time when flipped on screen.
inline constexpr int TOGGLE_TRANSITION_MS = 150;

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
    // How far the switch has come towards on: 0 off, 1 on, between while it moves.
    double onMix() const { return _onMix; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override;

  private:
    void moveTowards(bool checked);

    QString _thumbIcon;
    double _onMix = 0;
    QVariantAnimation* _motion = nullptr;
    std::optional<QColor> _thumbColor;
};

}  // namespace tevro
