// The floating panel every stand-alone menu opens in: above the window, closed
// by a mouse-down outside it or by Escape (which it takes, so nothing else sees
// it), and moved by its placement rule once its size is known.
#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>

#include "app/panels/menuPlacement.h"

class QVBoxLayout;

namespace tevro {

class FloatingPanel : public QFrame {
    Q_OBJECT
  public:
    explicit FloatingPanel(QWidget* owner);

    QVBoxLayout* body() const { return _body; }

    // Opens beside the anchor by the rule of `kind`.
    void openFor(FloatingPanelKind kind, QWidget* anchor);
    // Opens under the trigger as a drop-down list.
    void openAsDropdown(QWidget* anchor, int minWidth);
    // Opens at a point of the owner's window (window pixels).
    void openAt(const QPoint& windowPoint, int minWidth);

    // Where the panel stands, in the owner window's pixels (for tests).
    PanelRect placedRect() const { return _placed; }

  Q_SIGNALS:
    void closed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void showPlaced(const std::function<PanelRect(double width, double height)>& place);
    QWidget* ownerWindow() const;

    QPointer<QWidget> _owner;
    QVBoxLayout* _body = nullptr;
    PanelRect _placed;
};

}  // namespace tevro
