// Painting, clicks and drag and drop of the folder tree's rows.
#include "app/panels/LayerTreeView.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <utility>

#include "app/panels/FadingScrollBar.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"

namespace tevro {

namespace {

// Lays out, paints and handles the mouse for the rows of the folder tree. treeRowZones() is the
// single source of geometry: the delegate paints into its zones and hit() looks a point up in the
// same ones. Clicks, renames and drops leave through the callbacks, and the changed content comes
// back as a model reset, after which the lower list hides the root's row again. A press either
// clicks at once or, on a selected group, waits to see whether it becomes a drag.
constexpr int TREE_INDENT_PX = 16;
constexpr int TREE_SLOT_PX = 20;
constexpr int TREE_CHEVRON_PX = 22;
constexpr int TREE_ICON_PX = 14;
constexpr int TREE_GAP_PX = 4;
constexpr int TREE_REMOVE_GAP_PX = 16;
constexpr double TREE_NAME_FONT_PX = 13;
constexpr double TREE_LABEL_FONT_PX = 11;
const QColor TREE_LOCKED_TEXT(0xd1, 0x40, 0x40);
const QColor TREE_LOCKED_SELECTED_TEXT(0xff, 0x70, 0x70);

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// Bold marks an active folder and italic an empty one; object names are always plain.
// treeRowZones() measures folder names in bold, so a heavier font here needs a wider measure
// there.
QFont treeNameFont(const TreeRowLook& look, bool folderRow) {
    QFont font = uiFont(TREE_NAME_FONT_PX, look.active && folderRow ? QFont::Bold : QFont::Normal);
    font.setItalic(folderRow && look.emptyFolder);
    return font;
}

// The order of the tests is the priority: locked wins over selected, selected over active, and
// active over empty. A locked and selected row gets the lighter red.
QColor treeNameColor(const TreeRowLook& look, bool folderRow) {
    if (look.locked) {
        return look.selected ? TREE_LOCKED_SELECTED_TEXT : TREE_LOCKED_TEXT;
    }
    if (look.selected) {
        return uiColor("selected-fg");
    }
    if (folderRow && look.active) {
        return uiColor("accent");
    }
    if (folderRow && look.emptyFolder) {
        return uiColor("fg-muted");
    }
    return uiColor("fg-primary");
}

void paintIcon(QPainter& p, const QRect& slot, std::string_view name, const QColor& color,
               int px, double rotate = 0) {
    // QRect::center() rounds down to a whole pixel, which the added half makes up for. In a slot
    // from 0 to 19 the centre is 9, so a 16 pixel icon starts at 9 - 8 + 0.5 = 1.5.
    const QRectF box(slot.center().x() - px / 2.0 + 0.5, slot.center().y() - px / 2.0 + 0.5, px,
                     px);
    paintMdiPath(p, box, mdiIconPath(name), color, rotate);
}

// Draws a row from the model's look and places the name editor. It asks the view for the model and
// the movable mode, which decides the zones.
class TreeRowDelegate : public QStyledItemDelegate {
  public:
    TreeRowDelegate(LayerTreeView* view) : QStyledItemDelegate(view), _view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TreeRow& row = _view->treeModel()->row(index.row());
        const TreeRowZones z = zonesOf(option.rect, row, index);
        // A zone that was not laid out is a null rectangle with right() of -1, so for objects and
        // in movable mode the name decides the width.
        const int right = std::max(z.remove.right(), z.name.right());
        return {right - option.rect.left() + uiPx(TREE_GAP_PX), uiPx(TREE_ROW_PX)};
    }

    // Paints from back to front: guide lines, background, then the folder's buttons or the
    // object's type label, and the name last.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const LayerTreeModel* model = _view->treeModel();
        const TreeRow& row = model->row(index.row());
        const TreeRowLook look = model->look(index.row());
        const bool folderRow = row.kind == TreeRowKind::Folder;
        const TreeRowZones z = zonesOf(option.rect, row, index);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        paintGuides(*p, option.rect, row.depth);
        // Carries only the left edge and the height of the background. Object rows have no
        // visibility box, so theirs starts at the type label, leaving the guide lines uncovered.
        const QRect inner(z.visibility.isNull() ? z.typeLabel.left() : z.visibility.left(),
                          option.rect.top(), 0, option.rect.height());
        QRect back = inner.adjusted(0, 0, std::max(z.name.right(), z.remove.right()) - inner.left(), 0);
        if (look.selected) {
            // Hover is not shown on an active folder, nor while the application property is set,
            // which startRowDrag() does for the length of a drag.
            p->fillRect(back, uiColor("selected-bg"));
        } else if ((option.state & QStyle::State_MouseOver) && !(folderRow && look.active) &&
                   !qApp->property("resizingSidePanel").toBool()) {
            p->fillRect(back, withAlpha(uiColor("bg-hover"), 0.5));
        } else {
            p->fillRect(back, withAlpha(uiColor("bg-panel"), 0.08));
        }
        if (folderRow) {
            paintFolderButtons(*p, z, row, look, option);
        } else {
            p->setFont(uiFont(TREE_LABEL_FONT_PX));
            p->setPen(uiColor("fg-muted"));
            p->drawText(z.typeLabel, Qt::AlignVCenter | Qt::AlignLeft,
                        index.data(LayerTreeModel::TypeLabelRole).toString());
        }
        p->setFont(treeNameFont(look, folderRow));
        p->setPen(treeNameColor(look, folderRow));
        p->drawText(z.name, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        const TreeRowZones z = zonesOf(option.rect, _view->treeModel()->row(index.row()), index);
        // The editor covers the name and reaches further to the right, which leaves room for a
        // name longer than the old one.
        editor->setGeometry(z.name.adjusted(-2, 1, uiPx(120), -1));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        QStyledItemDelegate::setModelData(editor, model, index);
    }

  private:
    // Passes the same texts and mode that hit() uses, so that what is painted and what is clicked
    // agree.
    TreeRowZones zonesOf(const QRect& rect, const TreeRow& row, const QModelIndex& index) const {
        return treeRowZones(rect, row, index.data(Qt::DisplayRole).toString(),
                            index.data(LayerTreeModel::TypeLabelRole).toString(),
                            _view->isMovable());
    }

    // One vertical line for each level above the row. At depth 2 the offsets are 13 and 1 * 16 +
    // 13 = 29 before scaling; at depth 0 there is none.
    static void paintGuides(QPainter& p, const QRect& rect, int depth) {
        p.setPen(Qt::NoPen);
        for (int level = 0; level < depth; ++level) {
            const int x = rect.left() + uiPx(level * TREE_INDENT_PX + 13);
            p.fillRect(QRect(x, rect.top(), 1, rect.height()), uiColor("fg-muted"));
        }
    }

    // Shape and colour tell different things. The box and the lock show the folder's own setting,
    // while their colour shows the effect of the folders above, so an unlocked folder in a locked
    // one has an open lock in the warning colour.
    void paintFolderButtons(QPainter& p, const TreeRowZones& z, const TreeRow& row,
                            const TreeRowLook& look, const QStyleOptionViewItem& option) const {
        const QColor text = uiColor("fg-primary");
        const QColor muted = uiColor("fg-muted");
        paintIcon(p, z.visibility,
                  look.shownBox ? "checkbox-marked-outline" : "checkbox-blank-outline",
                  look.hidden ? muted : text, uiPx(16));
        if (!z.lock.isNull()) {
            paintIcon(p, z.lock, look.ownLocked ? "lock" : "lock-open-variant-outline",
                      look.locked ? uiColor("warn-muted") : muted, uiPx(14));
        }
        const bool canOpen = !look.emptyFolder;
        paintIcon(p, z.chevron, look.expanded ? "chevron-down" : "chevron-right",
                  canOpen ? text : withAlpha(text, 0.45), uiPx(16));
        const LayerRecord* folder = _view->treeModel()->treeIndex().folder(row.folderId);
        const QColor iconColor =
            look.colorMode && folder
                ? QColor(qRound(folder->color.r * 255), qRound(folder->color.g * 255),
                         qRound(folder->color.b * 255))
                : withAlpha(muted, 0.6);
        paintIcon(p, z.icon, "folder", iconColor, uiPx(TREE_ICON_PX));
        // The cross appears only under the pointer, and paler on the root, whose deletion the
        // panel refuses.
        if (!z.remove.isNull() && (option.state & QStyle::State_MouseOver)) {
            paintIcon(p, z.remove, "close", row.folderId == 0 ? withAlpha(muted, 0.45) : muted,
                      uiPx(14));
        }
    }

    LayerTreeView* _view;
};

// Tells the tree's own drags from others by the format alone; the content is parsed at the drop.
bool hasTreePayload(const QMimeData* mime) {
    return mime && mime->hasFormat(QString::fromUtf8(TREE_DRAG_MIME.data(), TREE_DRAG_MIME.size()));
}

}  // namespace

// Places the parts of a row from left to right. Parts the row does not have stay null rectangles,
// which contain no point and which the painting code tests for.
TreeRowZones treeRowZones(const QRect& rowRect, const TreeRow& row, const QString& name,
                          const QString& typeLabel, bool movable) {
    TreeRowZones z;
    const int top = rowRect.top() + (rowRect.height() - uiPx(TREE_SLOT_PX)) / 2;
    const int slot = uiPx(TREE_SLOT_PX);
    int x = rowRect.left() + uiPx(row.depth * TREE_INDENT_PX + 4);
    // Cuts the next piece off the row and moves x past it, so the order of the calls is the order
    // on screen. At scale 1 a folder at depth 1 starts at 16 + 4 = 20: visibility 20, lock 40,
    // chevron 60, icon 82, then after the gap the name at 100.
    const auto take = [&](int width) {
        QRect r(x, top, width, slot);
        x += width;
        return r;
    };
    if (row.kind == TreeRowKind::Object) {
        // Objects leave the room of the visibility box and, outside movable mode, of the lock, so
        // their label starts where a folder's chevron at the same depth would.
        x += movable ? slot : 2 * slot;
        const QFontMetrics labelMetrics(uiFont(TREE_LABEL_FONT_PX));
        z.typeLabel = take(labelMetrics.horizontalAdvance(typeLabel));
        x += uiPx(TREE_GAP_PX);
        const QFontMetrics nameMetrics(uiFont(TREE_NAME_FONT_PX));
        z.name = take(nameMetrics.horizontalAdvance(name) + uiPx(2));
        return z;
    }
    z.visibility = take(slot);
    if (!movable) {
        z.lock = take(slot);
    }
    z.chevron = take(uiPx(TREE_CHEVRON_PX));
    z.icon = take(uiPx(TREE_ICON_PX));
    x += uiPx(TREE_GAP_PX);
    // Bold is the widest look; the row never cuts its name.
    const QFontMetrics nameMetrics(uiFont(TREE_NAME_FONT_PX, QFont::Bold));
    z.name = take(nameMetrics.horizontalAdvance(name) + uiPx(2));
    // Movable mode leaves out the lock and the remove button, so they can be neither seen nor
    // clicked.
    if (!movable) {
        x += uiPx(TREE_REMOVE_GAP_PX);
        z.remove = take(slot);
    }
    return z;
}

// Turns Qt's own selection, edit triggers, key handling and drop mark off, because the panel and
// this class do that work, and replaces the scroll bar with one on the left.
LayerTreeView::LayerTreeView(LayerTreeModel* model, TreeRows rows, QWidget* parent)
    : QTreeView(parent), _model(model), _rows(rows) {
    setModel(model);
    // After the view's own handling of the reset, which forgets hidden rows.
    connect(model, &QAbstractItemModel::modelReset, this, &LayerTreeView::showOwnRows);
    setItemDelegate(new TreeRowDelegate(this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // Valid because the delegate gives all rows the same height.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Stops the user's input from opening an editor; the panel's direct call to edit() still
    // works.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // paintEvent() draws the drop mark instead.
    setDropIndicatorShown(false);
    // A click takes the focus from a field being typed into, so that the
    // design's keys act on what was clicked; the keys themselves go on up.
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    // The 3D view shows through between and beside the rows.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTreeView { background: transparent; border: none; }"));
    setLayoutDirection(Qt::LeftToRight);
    // The built-in bar is hidden but still holds the real scroll position; _bar only mirrors it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _bar = new FadingScrollBar(Qt::Vertical, this);
    QScrollBar* own = verticalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, [this, own](int low, int high) {
        if (_rows == TreeRows::RootOnly && high != low) {
            // This emits rangeChanged again, now with equal ends, and that second call goes on to
            // followOwnScrollBar().
            own->setRange(0, 0);  // the root's list never scrolls
            return;
        }
        followOwnScrollBar();
    });
    // The two bars drive each other. It does not loop, because valueChanged is emitted only when
    // the value really changes.
    connect(own, &QScrollBar::valueChanged, _bar, &QScrollBar::setValue);
    connect(_bar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    if (_rows == TreeRows::RootOnly) {
        // A drag near the edge must not scroll this list away from its single visible row.
        setAutoScroll(false);
        setFixedHeight(uiPx(TREE_ROW_PX));
        own->setRange(0, 0);
    }
    showOwnRows();
    followOwnScrollBar();
}

// Copies the hidden bar's state to the visible one.
void LayerTreeView::followOwnScrollBar() {
    if (_bar == nullptr) {
        return;  // still being made
    }
    const QScrollBar* own = verticalScrollBar();
    // The range goes before the value, since a value outside the old range would be cut to it.
    _bar->setRange(own->minimum(), own->maximum());
    _bar->setPageStep(own->pageStep());
    _bar->setSingleStep(own->singleStep());
    _bar->setValue(own->value());
}

// The root is the model's first row, and the lower list hides it. The root's list hides nothing:
// it is one row high and cannot scroll, so only the first row is in sight.
void LayerTreeView::showOwnRows() {
    if (_rows == TreeRows::BelowRoot && _model->rowCount() > 0) {
        setRowHidden(0, {}, true);
    }
}

// Puts the bar into the left gutter that updateGeometries() keeps free with the viewport margin;
// both use the same width.
void LayerTreeView::placeScrollBar() {
    const QRect area = contentsRect();
    _bar->setGeometry(area.left(), area.top(), uiPx(TREE_SCROLL_GUTTER_PX), area.height());
}

void LayerTreeView::updateGeometries() {
    QTreeView::updateGeometries();
    // The tree's own layout clears the margins: the gutter is put back each time.
    setViewportMargins(uiPx(TREE_SCROLL_GUTTER_PX), 0, 0, 0);
    // The page step is set after the range.
    followOwnScrollBar();
}

void LayerTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    placeScrollBar();
}

// No key moves, renames or deletes rows: each goes on to the window's shortcuts.
void LayerTreeView::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

// A repaint is enough to show the new layout, as the zones are computed anew for each paint and
// each hit.
void LayerTreeView::setMovable(bool movable) {
    _movable = movable;
    viewport()->update();
}

// Returns the model row and the part under a point of the viewport, or nothing beside the rows.
// Points in no button count as the handle or as the plain row.
std::optional<std::pair<int, TreeRowPart>> LayerTreeView::hit(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        return std::nullopt;
    }
    const TreeRow& row = _model->row(index.row());
    const TreeRowZones z = treeRowZones(visualRect(index), row, index.data().toString(),
                                        index.data(LayerTreeModel::TypeLabelRole).toString(),
                                        _movable);
    const auto part = [&]() {
        if (z.visibility.contains(pos)) {
            return TreeRowPart::Visibility;
        }
        if (z.lock.contains(pos)) {
            return TreeRowPart::Lock;
        }
        if (z.chevron.contains(pos)) {
            return TreeRowPart::Chevron;
        }
        if (z.remove.contains(pos)) {
            return TreeRowPart::Remove;
        }
        // An object is dragged by its name, a folder by icon or name. The root has no handle, so
        // it cannot be dragged.
        const bool handle = row.kind == TreeRowKind::Object
                                ? z.name.contains(pos)
                                : row.folderId != 0 && (z.icon.contains(pos) || z.name.contains(pos));
        return handle ? TreeRowPart::DragHandle : TreeRowPart::Row;
    }();
    return std::pair{index.row(), part};
}

// Only the buttons of folder rows have tips. An empty text means no tip, as for the chevron of an
// empty folder, which does nothing when clicked.
QString LayerTreeView::tooltipAt(const QPoint& pos) const {
    const auto at = hit(pos);
    if (!at || _model->row(at->first).kind != TreeRowKind::Folder) {
        return {};
    }
    const bool root = _model->row(at->first).folderId == 0;
    const TreeRowLook look = _model->look(at->first);
    switch (at->second) {
        case TreeRowPart::Visibility:
            if (root) {
                return uiText(look.shownBox ? "panel.layer.hideAllTip" : "panel.layer.showAllTip");
            }
            return uiText(look.shownBox ? "panel.layer.hideTip" : "panel.layer.showTip");
        case TreeRowPart::Lock:
            return uiText(look.ownLocked ? "panel.layer.unlockTip" : "panel.layer.lockTip");
        case TreeRowPart::Chevron:
            if (look.emptyFolder) {
                return {};
            }
            return uiText(look.expanded ? "panel.layer.foldTip" : "panel.layer.unfoldTip");
        case TreeRowPart::Remove:
            return uiText(root ? "panel.layer.deleteRootDisallowed" : "panel.layer.deleteTip");
        default:
            return {};
    }
}

// The tips depend on the part of a row and not on the item, so the event is answered here and does
// not reach the base class. An empty tip hides one still open from the part before.
bool LayerTreeView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tooltipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    return QTreeView::viewportEvent(event);
}

// Clicks act on the press and not on the release, except on a selected group. The base class is
// not called, so Qt starts no selection or drag of its own.
void LayerTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const auto at = hit(event->position().toPoint());
    if (!at) {
        return;
    }
    _clickOnRelease = false;
    if (at->second == TreeRowPart::DragHandle) {
        // Remembered for a press on a handle only, so dragging from a button or an empty part of
        // the row moves nothing.
        _pressAt = event->position().toPoint();
        _pressRow = at->first;
        // With three objects selected, clicking one at once would select it alone, and the drag
        // would then carry one object instead of three. The click therefore waits for the release.
        // With a modifier held it is not delayed.
        if (event->modifiers() == Qt::NoModifier && payloadFor &&
            payloadFor(at->first).ids.size() >= 2) {
            _clickOnRelease = true;
            return;
        }
    }
    if (onClick) {
        // The handle matters only for dragging; to the outside it is a click on the row.
        onClick(at->first, at->second == TreeRowPart::DragHandle ? TreeRowPart::Row : at->second,
                event->modifiers());
    }
}

void LayerTreeView::mouseMoveEvent(QMouseEvent* event) {
    // A drag starts once the pointer has moved far enough, horizontal and vertical distance added.
    // With a drag distance of 10, a move by 6 and 4 starts it and one by 5 and 4 does not.
    if (_pressAt && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *_pressAt).manhattanLength() >=
            QApplication::startDragDistance()) {
        const int row = _pressRow;
        // Press and delayed click are dropped before the drag, so that a later move or release
        // cannot act on them again.
        _pressAt.reset();
        _clickOnRelease = false;
        startRowDrag(row);
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void LayerTreeView::mouseReleaseEvent(QMouseEvent* event) {
    _pressAt.reset();
    // exchange() reads the flag and clears it in one step, so the click runs once at most. The
    // rows may have been replaced since the press, hence the check of the row against the count.
    if (std::exchange(_clickOnRelease, false) && onClick && _pressRow >= 0 &&
        _pressRow < _model->rowCount()) {
        onClick(_pressRow, TreeRowPart::Row, event->modifiers());
    }
}

// Qt sends the second press of a quick pair here and not to mousePressEvent(), so it causes no
// second click. Only a folder's name reacts.
void LayerTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || _model->row(index.row()).kind != TreeRowKind::Folder) {
        return;
    }
    // The type label can be left empty because the zones of a folder do not use it.
    const TreeRowZones z = treeRowZones(visualRect(index), _model->row(index.row()),
                                        index.data().toString(), {}, _movable);
    if (z.name.contains(pos) && onNameDoubleClick) {
        onNameDoubleClick(index.row());
    }
}

// Runs a whole drag, from packing the payload to the clean-up after the drop.
void LayerTreeView::startRowDrag(int row) {
    if (!payloadFor || row < 0 || row >= _model->rowCount()) {
        return;
    }
    const TreeDragPayload payload = payloadFor(row);
    auto* mime = new QMimeData;
    mime->setData(QString::fromUtf8(TREE_DRAG_MIME.data(), TREE_DRAG_MIME.size()),
                  QByteArray::fromStdString(treeDragPayloadText(payload)));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QModelIndex index = _model->index(row);
    if (payload.kind == TreeRowKind::Object) {
        const TreeObject* object = _model->treeIndex().object(payload.objectId);
        // The pill names the dragged object and counts the rest: three ids give 2, shown as +2. An
        // empty list means the object travels alone.
        const int others = payload.ids.empty() ? 0 : static_cast<int>(payload.ids.size()) - 1;
        drag->setPixmap(
            treeDragPill(object ? QString::fromStdString(object->displayName) : QString(), others));
        drag->setHotSpot(QPoint(16, 12));
    } else {
        const QRect rect = visualRect(index);
        drag->setPixmap(viewport()->grab(rect));
        drag->setHotSpot(mapFromGlobal(QCursor::pos()) - rect.topLeft());
    }
    // While a row is dragged nothing is selected and rows show no hover.
    qApp->setProperty("resizingSidePanel", true);
    // Returns only when the drag is over, so a drop on a tree, with the rebuild it causes, has
    // already happened by the next line. Row numbers and the index from above may then be out of
    // date.
    drag->exec(Qt::MoveAction);
    qApp->setProperty("resizingSidePanel", false);
    // Clears the mark in this view however the drag ended.
    _dragOver.reset();
    viewport()->update();
}

// Describes the row under the pointer. Beside the rows the target goes back as it was constructed.
TreeDropTarget LayerTreeView::dropTargetAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    TreeDropTarget target;
    if (!index.isValid()) {
        return target;
    }
    const TreeRow& row = _model->row(index.row());
    const QRect rect = visualRect(index);
    // The height within the row, 0 at the top edge and just under 1 at the bottom: 6 pixels down a
    // row of 24 gives 0.25. The lower bound of 1 avoids a division by zero.
    const double fraction = (pos.y() - rect.top()) / static_cast<double>(std::max(1, rect.height()));
    target.place = row.kind == TreeRowKind::Folder ? TreeDropPlace::FolderRow : TreeDropPlace::ObjectRow;
    target.folderId = row.folderId;
    target.objectId = row.objectId;
    target.position = dropPositionFromPointer(fraction, row.kind);
    return target;
}

void LayerTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (hasTreePayload(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// Remembers the target for paintEvent(), which draws the mark, and repaints on each move so that
// the mark follows the pointer.
void LayerTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (!hasTreePayload(event->mimeData())) {
        event->ignore();
        return;
    }
    _dragOver = dropTargetAt(event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    viewport()->update();
}

void LayerTreeView::dragLeaveEvent(QDragLeaveEvent*) {
    _dragOver.reset();
    viewport()->update();
}

// The mark is removed first, whatever the data. The target is worked out from the drop's own
// position and not taken from the last move.
void LayerTreeView::dropEvent(QDropEvent* event) {
    _dragOver.reset();
    viewport()->update();
    if (!hasTreePayload(event->mimeData())) {
        event->ignore();
        return;
    }
    const QByteArray bytes = event->mimeData()->data(
        QString::fromUtf8(TREE_DRAG_MIME.data(), TREE_DRAG_MIME.size()));
    const auto payload = parseTreeDragPayload(std::string_view(bytes.constData(), bytes.size()));
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // A payload that cannot be read changes nothing, although the event has been accepted.
    if (payload && onDrop) {
        onDrop(*payload, dropTargetAt(event->position().toPoint()));
    }
}

// Draws the drop mark after the rows, so that it lies on top of them.
void LayerTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (!_dragOver || _dragOver->place == TreeDropPlace::EmptyArea) {
        return;
    }
    // Looks the row up by id, so the mark stays with its folder or object when the rows are
    // replaced during a drag. A target that is no longer listed gives -1 and no mark.
    const int row = _dragOver->place == TreeDropPlace::FolderRow
                        ? _model->rowOfFolder(_dragOver->folderId)
                        : _model->rowOfObject(_dragOver->objectId);
    if (row < 0) {
        return;
    }
    QPainter p(viewport());
    const QRect rect = visualRect(_model->index(row)).adjusted(uiPx(4), 0, -uiPx(4), 0);
    const QColor accent = uiColor("accent");
    switch (_dragOver->position) {
        case DropPosition::Before:
            p.fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), accent);
            break;
        case DropPosition::After:
            // bottom() is the last pixel inside the row, so starting one above it keeps both
            // pixels of the line within: in a row from 0 to 23 they are 22 and 23.
            p.fillRect(QRect(rect.left(), rect.bottom() - 1, rect.width(), 2), accent);
            break;
        case DropPosition::Into:
            p.setPen(QPen(accent, 2));
            // Drawn inwards so that the two pixel wide frame is not cut off at the row's edge.
            p.drawRect(rect.adjusted(1, 1, -1, -1));
            break;
    }
}

// Draws the picture that follows the pointer: a rounded pill with the name and, when others is
// above 0, a badge with their number.
QPixmap treeDragPill(const QString& name, int others) {
    const QFont nameFont = uiFont(12, QFont::DemiBold);
    const QFont badgeFont = uiFont(11, QFont::Bold);
    const QString badge = others > 0 ? QStringLiteral("+%1").arg(others) : QString();
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics badgeMetrics(badgeFont);
    // The 12 is padding around the badge text. A badge text 14 wide gives 26, and with a name 60
    // wide the pill is 60 + 20 + 6 + 26 = 112 wide.
    const int badgeWidth = badge.isEmpty() ? 0 : badgeMetrics.horizontalAdvance(badge) + 12;
    const int height = nameMetrics.height() + 8;
    const int width =
        nameMetrics.horizontalAdvance(name) + 20 + (badge.isEmpty() ? 0 : 6 + badgeWidth);
    const int shadow = 6;
    // The margin on each side gives the shadow room; without it the shadow would be cut off at the
    // bottom.
    QPixmap pixmap(width + 2 * shadow, height + 2 * shadow);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Sits 2 pixels above the middle and the shadow is drawn 2 lower, so with a margin of 6 the
    // pill starts at 4 and the shadow at 6.
    const QRectF pill(shadow, shadow - 2, width, height);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 64));
    p.drawRoundedRect(pill.translated(0, 2), height / 2.0, height / 2.0);
    QColor fill = uiColor("accent2");
    // Pure black from the theme is replaced by a fixed orange, and black text further down by
    // white.
    p.setBrush(fill == Qt::black ? QColor(0xff, 0x8c, 0x42) : fill);
    p.drawRoundedRect(pill, height / 2.0, height / 2.0);
    QColor text = uiColor("accent2-fg");
    p.setPen(text == Qt::black ? QColor(Qt::white) : text);
    p.setFont(nameFont);
    const QRectF nameBox(pill.left() + 10, pill.top(), nameMetrics.horizontalAdvance(name), height);
    p.drawText(nameBox, Qt::AlignCenter, name);
    if (!badge.isEmpty()) {
        // Starts 6 after the name. With a name 60 wide, counted from the pill's left edge, that is
        // 10 + 60 + 6 = 76, and a badge 26 wide ends at 102, leaving 10 of the 112 free as on the
        // left.
        const QRectF badgeBox(nameBox.right() + 6, pill.top() + 3, badgeWidth, height - 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 64));
        p.drawRoundedRect(badgeBox, badgeBox.height() / 2, badgeBox.height() / 2);
        p.setPen(text == Qt::black ? QColor(Qt::white) : text);
        p.setFont(badgeFont);
        p.drawText(badgeBox, Qt::AlignCenter, badge);
    }
    return pixmap;
}

}  // namespace tevro
