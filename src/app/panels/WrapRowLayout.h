// A row of widgets that breaks onto further lines when they do not fit, each
// line pushed to the right edge (a dialog footer's buttons), or with
// Qt::AlignLeft set on the layout starting at the left edge (a toolbar).
#pragma once

#include <QLayout>
#include <QList>

namespace tevro {

class WrapRowLayout : public QLayout {
  public:
    // `gap` lies between items on a line and between lines.
    explicit WrapRowLayout(QWidget* parent, int gap);
    ~WrapRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items inside `rect` (when `apply`) and gives the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    int _gap;
};

}  // namespace tevro
