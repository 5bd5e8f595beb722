// The square icon button of toolbars and headers, in three sizes, with an
// active state; the icon is path data of the icon set, drawn in the text colour.
#pragma once

#include <QPushButton>

namespace tevro {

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

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QString _iconPath;
    Size _size;
    double _iconCssPx;
    bool _active = false;
};

}  // namespace tevro
