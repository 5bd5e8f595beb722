// A small grip in the bottom right corner of a text area: dragging it makes
// the area taller or shorter, never below the height it started with.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace tevro {

inline constexpr int HEIGHT_GRIP_PX = 10;

class HeightGrip : public QWidget {
    Q_OBJECT
  public:
    // Placed on `area`, which keeps at least `minHeight` (its fixed height changes).
    HeightGrip(QWidget* area, int minHeight);

    // Called with the area's new height while it is dragged.
    std::function<void(int height)> onResized;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void place();

    QWidget* _area;
    int _minHeight;
    std::optional<int> _pressY;
    int _startHeight = 0;
};

}  // namespace tevro
