// The motion column's list: page headers, group rows with their indentation
// guides, target rows and drop zones painted with their buttons; clicks sorted
// by the part of the row they hit; drags of groups and targets under the
// motion tree's MIME type, and the drop highlights.
#pragma once

#include <QAbstractListModel>
#include <QTreeView>

#include <functional>
#include <optional>
#include <vector>

#include "app/motion/simTreeDrag.h"
#include "app/motion/simulationRows.h"

class QLineEdit;
class QMimeData;

namespace tevro {

struct SimViewRow {
    SimRow row;
    QString name;           // shown as it is (default labels already applied)
    QString icon;           // icon name: the kind glyph, the slide icon
    bool selected = false;  // the group or the object is selected
    bool continuation = false;
};

class SimulationTreeModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(std::vector<SimViewRow> rows);
    const std::vector<SimViewRow>& rows() const { return _rows; }
    const SimViewRow& row(int index) const { return _rows.at(static_cast<std::size_t>(index)); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    std::vector<SimViewRow> _rows;
};

enum class SimRowPart { Row, Chevron, Name, Remove };

// A button painted into a row: its box (viewport coordinates), its tooltip and
// accessible name, and the part a press on it is; none for the badge.
struct SimRowButton {
    QRect box;
    QString text;
    std::optional<SimRowPart> part;
};

// What hovers over a row while something is dragged.
struct SimDragOver {
    int row = -1;
    GroupDropZone zone = GroupDropZone::Into;
    bool simTree = false;  // the data is the motion tree's own
    bool copy = false;     // Shift held
};

class SimulationTreeView : public QTreeView {
    Q_OBJECT
  public:
    explicit SimulationTreeView(QWidget* parent = nullptr);

    SimulationTreeModel* simModel() const { return _model; }
    void setRows(std::vector<SimViewRow> rows);
    // The row and part under `pos` (viewport coordinates).
    std::optional<std::pair<int, SimRowPart>> hit(const QPoint& pos) const;
    // The tooltip of the row's painted button under `pos`: expand or collapse,
    // remove, the continuation badge; none elsewhere.
    std::optional<QString> buttonTipAt(const QPoint& pos) const;
    std::vector<SimRowButton> buttonsOfRow(int row) const;
    // A press of a row's button without the pointer (a screen reader's).
    void pressButton(int row, SimRowPart part);
    const std::optional<SimDragOver>& dragOver() const { return _dragOver; }
    // Whether a drag of the motion tree is running (for the page headers' badge).
    bool simDragActive() const { return _dragOver && _dragOver->simTree; }

    // A text field over the row's name; Enter and leaving commit, Escape cancels.
    void startRename(int row, const QString& text);
    bool isRenaming() const { return _rename != nullptr; }
    QLineEdit* renameField() const { return _rename; }

    std::function<void(int row, SimRowPart part, Qt::KeyboardModifiers modifiers)> onClick;
    std::function<void(int row)> onNameDoubleClick;
    std::function<void(int row, const QPoint& globalPos)> onContextMenu;
    // The payload of a drag starting on the row; none: the row cannot be dragged.
    std::function<std::optional<SimTreeDragPayload>(int row)> payloadFor;
    std::function<void(int row, bool started)> onRowDrag;
    // `row` -1: the free area below the rows.
    std::function<void(int row, GroupDropZone zone, const QMimeData& data,
                       Qt::KeyboardModifiers modifiers)>
        onDrop;
    // A drag came over the list (true) or left it (false).
    std::function<void(bool over)> onDragHover;
    std::function<void(const QString& text)> onRenameCommit;
    std::function<void()> onRenameCancel;

    // The drop zone under `pos` for a row; Into for other rows.
    GroupDropZone zoneAt(int row, const QPoint& pos) const;
    // A drag (for tests and the chip): runs QDrag unless `exec` is false.
    QMimeData* dragDataFor(int row) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    void startRowDrag(int row);
    void endRename(bool commit);

    SimulationTreeModel* _model;
    std::optional<QPoint> _pressAt;
    int _pressRow = -1;
    std::optional<SimDragOver> _dragOver;
    QLineEdit* _rename = nullptr;
    bool _ending = false;
};

bool hasSimTreeData(const QMimeData* data);
std::optional<std::string> simTreeText(const QMimeData& data);
std::optional<std::string> objectTreeText(const QMimeData& data);

}  // namespace tevro
