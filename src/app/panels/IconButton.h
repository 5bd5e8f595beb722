// The square icon button of toolbars and headers, in three sizes, with an
// active state; the icon is path data of the icon set, drawn in the text colour.
#pragma once

#include <QColor>
#include <QPushButton>

class QPainter;
class QVariantAnimation;

namespace tevro {

// The hover background fades in and out over this time.
inline constexpr int ICON_BUTTON_TRANSITION_MS = 150;

class IconButton : public QPushButton {
    Q_OBJECT
  public:
    enum class Size { Sm, Md, Lg };

    explicit IconButton(QString iconPath, Size size = Size::Md, QWidget* parent = nullptr);

    void setIconPath(QString iconPath);
    void setActive(bool active);
    bool isActive() const { return _active; }
    // An icon larger or smaller than its size's own (toolbars draw 20 px icons).
    void setIconCssPx(double px);
    Size buttonSize() const { return _size; }
    // The square's side in interface pixels at zoom 1 (20, 24, 32).
    static int squarePx(Size size);
    static int iconPx(Size size);
    // The hover background over a surface of its own colour (a toast's shade);
    // the theme's button-hover colour when none is set.
    void setHoverFill(QColor fill);
    // How far the hover background has come in: 0 at rest, 1 while pointed at.
    double hoverMix() const { return _hoverMix; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void fadeHoverTo(double target);
    void paintHoverFill(QPainter& painter) const;

    QString _iconPath;
    Size _size;
    double _iconCssPx;
    bool _active = false;
    QColor _hoverFill;
    double _hoverMix = 0;
    QVariantAnimation* _hoverFade = nullptr;
};

}  // namespace tevro
