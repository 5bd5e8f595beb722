// One icon of the Material Design set: a single path in a 24 x 24 box, filled
// with one colour, optionally turned about its centre.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>
#include <string_view>

class QPainter;

namespace tevro {

// The path data of an embedded icon ("close", "chevron-down", ...); empty when
// the icon is not built into the program.
QString mdiIconPath(std::string_view name);

// Draws the path filling `box`, turned by `rotateDeg` about the box's centre.
void paintMdiPath(QPainter& painter, const QRectF& box, const QString& pathData,
                  const QColor& color, double rotateDeg = 0);

// An embedded icon as a button icon of `px` logical pixels: `color` normally,
// `onColor` while the button is checked and `activeColor` under the pointer, when given.
struct MdiButtonColors {
    QColor color;
    std::optional<QColor> onColor;
    std::optional<QColor> activeColor;
};
QIcon mdiButtonIcon(std::string_view name, int px, const MdiButtonColors& colors);

class MdiIcon : public QWidget {
    Q_OBJECT
  public:
    // `size` in units of 1.5 rem (24 px at zoom 1); setPixelSize overrides it.
    explicit MdiIcon(QString pathData, double size = 1, QWidget* parent = nullptr);

    void setPath(QString pathData);
    void setPixelSize(double px);
    // Without a colour the icon takes the current text colour.
    void setColor(std::optional<QColor> color);
    void setRotate(double degrees);
    // With a name the icon is an image of that name; without, it is decoration.
    void setAccessibleLabel(const QString& label);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QString _path;
    double _cssPx;
    std::optional<QColor> _color;
    double _rotate = 0;
};

}  // namespace tevro
