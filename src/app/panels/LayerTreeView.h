// The folder tree's lists: rows painted with their buttons, clicks sorted by
// the part of the row they hit, and drag and drop of folders and objects
// under "application/x-tevro4-tree". The root's row stands in a list of its
// own that never scrolls; the root's contents fill a second list over the
// same rows. Both keep their scroll bar in a gutter at their left edge.
#pragma once

#include <QTreeView>

#include <functional>
#include <optional>

#include "app/panels/LayerTreeModel.h"
#include "core/model/treeDrop.h"

namespace tevro {

// The parts of a row, in view coordinates; empty rectangles where a row has none.
struct TreeRowZones {
    QRect visibility, lock, chevron, icon, typeLabel, name, remove;
};
// `movable`: the reduced tree without lock and delete buttons.
TreeRowZones treeRowZones(const QRect& rowRect, const TreeRow& row, const QString& name,
                          const QString& typeLabel, bool movable);

enum class TreeRowPart { Row, Visibility, Lock, Chevron, Remove, DragHandle };

// Which rows a list shows: the root's alone, or everything below it.
enum class TreeRows { RootOnly, BelowRoot };

inline constexpr int TREE_ROW_PX = 24;
inline constexpr int TREE_SCROLL_GUTTER_PX = 8;

class FadingScrollBar;

class LayerTreeView : public QTreeView {
    Q_OBJECT
  public:
    LayerTreeView(LayerTreeModel* model, TreeRows rows, QWidget* parent = nullptr);

    TreeRows shownRows() const { return _rows; }
    bool showsRow(int row) const { return (row == 0) == (_rows == TreeRows::RootOnly); }
    // The bar in the left gutter; the view's own bar stays hidden and drives it.
    FadingScrollBar* scrollBar() const { return _bar; }

    void setMovable(bool movable);
    bool isMovable() const { return _movable; }
    LayerTreeModel* treeModel() const { return _model; }
    // The part of the row under `pos` (viewport coordinates); nothing off the rows.
    std::optional<std::pair<int, TreeRowPart>> hit(const QPoint& pos) const;
    const std::optional<TreeDropTarget>& dragOver() const { return _dragOver; }
    // The tooltip of the button under `pos`; empty elsewhere.
    QString tooltipAt(const QPoint& pos) const;

    std::function<void(int row, TreeRowPart part, Qt::KeyboardModifiers modifiers)> onClick;
    std::function<void(int row)> onNameDoubleClick;
    // The payload to carry when a drag starts on a row's handle.
    std::function<TreeDragPayload(int row)> payloadFor;
    std::function<void(const TreeDragPayload& payload, const TreeDropTarget& target)> onDrop;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TreeDropTarget dropTargetAt(const QPoint& pos) const;
    void startRowDrag(int row);
    void showOwnRows();
    void placeScrollBar();
    void followOwnScrollBar();

    LayerTreeModel* _model;
    TreeRows _rows;
    FadingScrollBar* _bar = nullptr;
    bool _movable = false;
    std::optional<QPoint> _pressAt;
    int _pressRow = -1;
    // A plain press on one of several selected objects may start dragging them
    // all: it selects that one alone only when released without a drag.
    bool _clickOnRelease = false;
    std::optional<TreeDropTarget> _dragOver;
};

// The pill carried under the pointer while objects are dragged: the full name
// and "+N" for the other selected objects.
QPixmap treeDragPill(const QString& name, int others);

}  // namespace tevro
