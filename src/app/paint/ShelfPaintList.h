// The user's shelf in the paint panel: the add button, the empty-state lines
// or one row per paint (roller in its colour, name, maker and finish, the can
// sizes), each row choosing its paint, with edit and delete on hover or focus.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/base/Subscription.h"
#include "core/paint/PaintShelfStore.h"

class QLabel;
class QVBoxLayout;
class QToolButton;

namespace tevro {

// Per spec: the capacity (in the volume unit), a space and the price ("-" for
// 0), the specs joined by " ・ ".
std::string paintSpecSummary(const std::vector<PaintSpec>& specs);
// The finish's label, or the finish itself when it has none.
std::string paintFinishLabel(const std::string& finish);

class ShelfPaintRow : public QWidget {
    Q_OBJECT
  public:
    ShelfPaintRow(const Paint& paint, QWidget* parent = nullptr);

    std::function<void()> onChoose, onEdit, onDelete;
    QLabel* nameLabel() const { return _name; }
    QLabel* detailLabel() const { return _detail; }
    QLabel* specLabel() const { return _specs; }
    QToolButton* editButton() const { return _edit; }
    QToolButton* deleteButton() const { return _delete; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showActions(bool shown);

    QLabel* _name = nullptr;
    QLabel* _detail = nullptr;
    QLabel* _specs = nullptr;
    QToolButton* _edit = nullptr;
    QToolButton* _delete = nullptr;
};

class ShelfPaintList : public QWidget {
    Q_OBJECT
  public:
    explicit ShelfPaintList(PaintShelfStore& shelf, QWidget* parent = nullptr);

    std::function<void(const Paint&)> onChoose, onEdit, onDelete;
    std::function<void()> onAdd;
    std::vector<ShelfPaintRow*> rows() const { return _rows; }
    QWidget* emptyState() const { return _empty; }

  private:
    void rebuild();

    PaintShelfStore& _shelf;
    QVBoxLayout* _list = nullptr;
    QWidget* _empty = nullptr;
    std::vector<ShelfPaintRow*> _rows;
    std::vector<Paint> _shown;
    Subscription _watch;
};

}  // namespace tevro
