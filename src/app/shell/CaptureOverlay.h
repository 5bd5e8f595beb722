// The layer over the 3D view while capture mode is on: the user drags the
// area to copy, the rest of the view darkens, and one capture runs per start.
// Escape leaves the mode, except while a capture runs.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "core/base/Subscription.h"

class QLabel;

namespace tevro {

class CaptureModeStore;

class CaptureOverlay : public QWidget {
    Q_OBJECT
  public:
    // Captures an area given in screen pixels; answers why it failed, or empty.
    using Capture = std::function<std::string(const QRect& globalArea)>;

    CaptureOverlay(CaptureModeStore& mode, Capture capture, QWidget* parent = nullptr);
    ~CaptureOverlay() override;

    bool busy() const { return _busy; }
    // The dragged rectangle in the overlay's pixels, from corner to corner.
    std::optional<QRect> dragRect() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void setBusy(bool busy);
    void runCapture(QRect area);
    void placeBoxes();

    CaptureModeStore& _mode;
    Capture _capture;
    Subscription _watch;
    std::optional<QPoint> _from;
    QPoint _to;
    bool _busy = false;
    bool _filtering = false;
    QLabel* _hint = nullptr;
    QWidget* _processing = nullptr;
};

}  // namespace tevro
