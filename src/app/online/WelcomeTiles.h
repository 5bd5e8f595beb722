// The square tiles of the welcome screen's recent and backup tabs: a picture
// filling the square, a dark band at the bottom with one or two lines of white
// text, and a round "×" in the corner while the tile is hovered or focused.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QScrollArea;
class QToolButton;

namespace tevro {

// The picture of a "data:image/...;base64," address; null when it is none.
QImage pictureFromDataUrl(const std::string& url);

class WelcomeTile : public QWidget {
  public:
    explicit WelcomeTile(QWidget* parent = nullptr);

    std::function<void()> onActivated;  // click, Enter or Space
    std::function<void()> onRemove;     // the "×"

    void setLines(const QString& first, const QString& second);
    // A small label in the top left corner (a backup's size); empty: none.
    void setTag(const QString& tag);
    void setPicture(const QImage& picture);
    // Shown while there is no picture: a faint glyph, or a shimmer while one may come.
    void setPlaceholder(const QString& glyph, bool shimmering);
    void setRemoveTooltip(const QString& tooltip);
    QToolButton* removeButton() const { return _remove; }
    QString firstLine() const { return _first; }
    QString secondLine() const { return _second; }
    QString tag() const { return _tag; }
    bool hasPicture() const { return !_picture.isNull(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void refreshRemoveButton();

    QString _first;
    QString _second;
    QString _tag;
    QImage _picture;
    QString _glyph;
    int _shimmerTimer = 0;
    int _shimmerPhase = 0;
    QToolButton* _remove;
};

// Tiles in as many columns of at least 120 px as fit, all squares of one size.
class TileGrid : public QWidget {
  public:
    explicit TileGrid(QWidget* parent = nullptr);

    void setTiles(std::vector<QWidget*> tiles);
    const std::vector<QWidget*>& tiles() const { return _tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int columns(int width) const;
    int side(int width) const;
    void place();

    std::vector<QWidget*> _tiles;
};

// The grid at the top of a scroll area that scrolls only up and down.
QScrollArea* tileScrollArea(TileGrid* grid, QWidget* parent);

}  // namespace tevro
