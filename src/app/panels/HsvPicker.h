// The colour area of the colour popover: saturation across and brightness up
// over a hue strip. Dragging reports every colour as "#rrggbb".
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <string>

namespace tevro {

class HsvPicker : public QWidget {
    Q_OBJECT
  public:
    explicit HsvPicker(QWidget* parent = nullptr);

    std::function<void(const std::string& hex)> onChange;

    // Follows a value set from outside; the hue is kept for greys.
    void setHex(const std::string& hex);
    QColor color() const { return QColor::fromHsvF(_hue, _saturation, _value); }
    // The strip under the area, in widget pixels.
    QRect hueStrip() const;
    QRect area() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void pickAt(const QPoint& at);
    void report();

    double _hue = 0;
    double _saturation = 0;
    double _value = 1;
    enum class Drag { None, Area, Hue } _drag = Drag::None;
};

}  // namespace tevro
