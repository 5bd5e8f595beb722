#include "app/motion/SimulationTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <utility>
#include <vector>

#include "app/motion/SimTreeAccessible.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/model/layerTree.h"

namespace tevro {
namespace {

constexpr int SIM_INDENT_PX = 16;

QString simMimeName(std::string_view type) {
    return QString::fromUtf8(type.data(), static_cast<int>(type.size()));
}

int simRowHeightPx(SimRow::Kind kind) {
    switch (kind) {
        case SimRow::Kind::Page: return 30;
        case SimRow::Kind::Group: return 26;
        case SimRow::Kind::Target: return 24;
        case SimRow::Kind::DropZone: return 34;
        case SimRow::Kind::EmptyState: return 44;
    }
    return 26;
}

struct SimZones {
    QRect chevron, icon, badge, name, count, remove, dropZone;
};

int simIndentLeft(const QRect& r, int depth) {
    return r.left() + uiPx(8 + depth * SIM_INDENT_PX);
}

QRect simIconBox(int x, const QRect& r, int px) {
    return QRect(x, r.top() + (r.height() - uiPx(px)) / 2, uiPx(px), uiPx(px));
}

SimZones simZonesOf(const QRect& r, const SimViewRow& v) {
    SimZones z;
    const int right = r.right() - uiPx(6);
    switch (v.row.kind) {
        case SimRow::Kind::Page: {
            z.icon = simIconBox(r.left() + uiPx(8), r, 16);
            int x = z.icon.right() + uiPx(6);
            if (v.continuation) {
                z.badge = simIconBox(x, r, 14);
                x = z.badge.right() + uiPx(4);
            }
            z.count = QRect(right - uiPx(48), r.top(), uiPx(48), r.height());
            z.name = QRect(x, r.top(), z.count.left() - x - uiPx(4), r.height());
            break;
        }
        case SimRow::Kind::Group: {
            const int x = simIndentLeft(r, v.row.depth);
            z.chevron = simIconBox(x, r, 16);
            z.icon = simIconBox(z.chevron.right() + uiPx(2), r, 16);
            z.remove = simIconBox(right - uiPx(16), r, 16);
            z.count = QRect(z.remove.left() - uiPx(28), r.top(), uiPx(24), r.height());
            z.name = QRect(z.icon.right() + uiPx(6), r.top(),
                           z.count.left() - z.icon.right() - uiPx(8), r.height());
            break;
        }
        case SimRow::Kind::Target: {
            const int x = simIndentLeft(r, v.row.depth) + uiPx(18);
            z.remove = simIconBox(right - uiPx(16), r, 16);
            z.name = QRect(x, r.top(), z.remove.left() - x - uiPx(4), r.height());
            break;
        }
        case SimRow::Kind::DropZone:
            z.dropZone = QRect(simIndentLeft(r, v.row.depth), r.top() + uiPx(3),
                               right - simIndentLeft(r, v.row.depth), r.height() - uiPx(6));
            break;
        case SimRow::Kind::EmptyState: break;
    }
    return z;
}

QColor simAlpha(QColor c, double a) {
    c.setAlphaF(static_cast<float>(a));
    return c;
}

// The painted buttons of a row with their texts (tooltip and accessible name).
std::vector<SimRowButton> simButtonsOf(const QRect& r, const SimViewRow& v) {
    const SimZones z = simZonesOf(r, v);
    std::vector<SimRowButton> buttons;
    switch (v.row.kind) {
        case SimRow::Kind::Page:
            if (v.continuation) {
                buttons.push_back(
                    {z.badge, uiText("panel.simulation.continuationBadge"), std::nullopt});
            }
            break;
        case SimRow::Kind::Group:
            if (v.row.hasContent) {
                buttons.push_back({z.chevron,
                                   uiText(v.row.expanded ? "panel.simulation.collapse"
                                                         : "panel.simulation.expand"),
                                   SimRowPart::Chevron});
            }
            buttons.push_back(
                {z.remove, uiText("panel.simulation.removeGroup"), SimRowPart::Remove});
            break;
        case SimRow::Kind::Target:
            buttons.push_back(
                {z.remove, uiText("panel.simulation.removeTarget"), SimRowPart::Remove});
            break;
        case SimRow::Kind::DropZone:
        case SimRow::Kind::EmptyState: break;
    }
    return buttons;
}

void simPaintIcon(QPainter& p, const QRect& box, const QString& name, const QColor& color) {
    if (!box.isNull() && !name.isEmpty()) {
        paintMdiPath(p, box, mdiIconPath(name.toStdString()), color);
    }
}

class SimRowDelegate : public QStyledItemDelegate {
  public:
    explicit SimRowDelegate(SimulationTreeView* view) : QStyledItemDelegate(view), _view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {uiPx(200), uiPx(simRowHeightPx(_view->simModel()->row(index.row()).row.kind))};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const SimViewRow& v = _view->simModel()->row(index.row());
        const QRect r = option.rect;
        const SimZones z = simZonesOf(r, v);
        const bool hover = (option.state & QStyle::State_MouseOver) &&
                           !qApp->property("resizingSidePanel").toBool();
        const std::optional<SimDragOver>& over = _view->dragOver();
        const bool dragHere = over && over->row == index.row();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QColor text = uiColor("fg-primary");
        const QColor muted = uiColor("fg-muted");
        paintGuides(*p, r, v.row);
        switch (v.row.kind) {
            case SimRow::Kind::Page: {
                p->fillRect(r.adjusted(0, 1, 0, -1),
                            v.row.expanded ? simAlpha(uiColor("accent"), 0.12)
                                           : simAlpha(uiColor("bg-hover"), hover ? 0.7 : 0.35));
                simPaintIcon(*p, z.icon, v.icon, v.row.expanded ? uiColor("accent") : muted);
                simPaintIcon(*p, z.badge, QStringLiteral("link-variant"), uiColor("accent"));
                p->setFont(uiFont(12, v.row.expanded ? QFont::DemiBold : QFont::Normal));
                p->setPen(text);
                p->drawText(z.name, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                            p->fontMetrics().elidedText(v.name, Qt::ElideRight, z.name.width()));
                QString right;
                if (_view->simDragActive()) {
                    const bool copy = dragHere && over->copy;
                    right = uiText(copy ? "panel.simulation.dropCopy" : "panel.simulation.dropMove");
                } else if (v.row.count > 0) {
                    right = QString::number(v.row.count);
                }
                p->setFont(uiFont(11));
                p->setPen(muted);
                p->drawText(z.count, Qt::AlignVCenter | Qt::AlignRight, right);
                if (dragHere && over->simTree) {
                    p->setPen(QPen(uiColor(over->copy ? "accent2" : "accent"), uiPx(2)));
                    p->setBrush(Qt::NoBrush);
                    p->drawRoundedRect(r.adjusted(1, 1, -2, -2), uiPx(4), uiPx(4));
                }
                break;
            }
            case SimRow::Kind::Group: {
                const QRect back(z.chevron.left() - uiPx(2), r.top(),
                                 r.right() - z.chevron.left(), r.height());
                if (v.selected) {
                    p->fillRect(back, uiColor("selected-bg"));
                } else if (hover) {
                    p->fillRect(back, simAlpha(uiColor("bg-hover"), 0.6));
                }
                if (v.row.hasContent) {
                    simPaintIcon(*p, z.chevron,
                              v.row.expanded ? QStringLiteral("chevron-down")
                                             : QStringLiteral("chevron-right"),
                              muted);
                }
                simPaintIcon(*p, z.icon, v.icon, uiColor("accent"));
                p->setFont(uiFont(12, v.selected ? QFont::DemiBold : QFont::Normal));
                p->setPen(v.selected ? uiColor("selected-fg") : text);
                p->drawText(z.name, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                            p->fontMetrics().elidedText(v.name, Qt::ElideRight, z.name.width()));
                if (v.row.count > 0) {
                    p->setFont(uiFont(11));
                    p->setPen(muted);
                    p->drawText(z.count, Qt::AlignVCenter | Qt::AlignRight,
                                QString::number(v.row.count));
                }
                if (hover) {
                    simPaintIcon(*p, z.remove, QStringLiteral("close"), muted);
                }
                if (dragHere) {
                    paintZone(*p, back, over->zone);
                }
                break;
            }
            case SimRow::Kind::Target: {
                const QRect back(z.name.left() - uiPx(4), r.top() + 1,
                                 r.right() - z.name.left(), r.height() - 2);
                if (v.selected) {
                    p->fillRect(back, simAlpha(uiColor("accent"), 0.22));
                } else if (hover) {
                    p->fillRect(back, simAlpha(uiColor("bg-hover"), 0.6));
                }
                p->setFont(uiFont(11.5));
                p->setPen(v.selected ? uiColor("accent") : uiColor("fg-secondary"));
                p->drawText(z.name, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                            p->fontMetrics().elidedText(v.name, Qt::ElideRight, z.name.width()));
                if (hover) {
                    simPaintIcon(*p, z.remove, QStringLiteral("close"), muted);
                }
                break;
            }
            case SimRow::Kind::DropZone: {
                QPen pen(dragHere ? uiColor("accent") : uiColor("border"), 1, Qt::DashLine);
                p->setPen(pen);
                p->setBrush(dragHere ? simAlpha(uiColor("accent"), 0.1) : QColor(Qt::transparent));
                p->drawRoundedRect(z.dropZone, uiPx(4), uiPx(4));
                p->setFont(uiFont(11));
                p->setPen(muted);
                p->drawText(z.dropZone, Qt::AlignCenter, uiText("panel.simulation.dropHint"));
                break;
            }
            case SimRow::Kind::EmptyState: break;
        }
        p->restore();
    }

  private:
    static void paintGuides(QPainter& p, const QRect& r, const SimRow& row) {
        if (row.kind == SimRow::Kind::Page || row.kind == SimRow::Kind::EmptyState) {
            return;
        }
        for (int level = 0; level < row.depth; ++level) {
            const int x = r.left() + uiPx(8 + level * SIM_INDENT_PX + 7);
            p.fillRect(QRect(x, r.top(), 1, r.height()), simAlpha(uiColor("fg-muted"), 0.45));
        }
    }

    static void paintZone(QPainter& p, const QRect& back, GroupDropZone zone) {
        const QColor accent = uiColor("accent");
        if (zone == GroupDropZone::Into) {
            p.setPen(QPen(accent, uiPx(2)));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(back.adjusted(1, 1, -1, -1), uiPx(3), uiPx(3));
            return;
        }
        const int y = zone == GroupDropZone::Before ? back.top() : back.bottom() - uiPx(2) + 1;
        p.fillRect(QRect(back.left(), y, back.width(), uiPx(2)), accent);
    }

    SimulationTreeView* _view;
};

}  // namespace

void SimulationTreeModel::setRows(std::vector<SimViewRow> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

int SimulationTreeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant SimulationTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return row(index.row()).name;
    }
    if (role == Qt::AccessibleDescriptionRole) {
        // The row's buttons are painted: a screen reader learns their names here.
        QStringList names;
        for (const SimRowButton& button : simButtonsOf({}, row(index.row()))) {
            names.push_back(button.text);
        }
        return names.join(QStringLiteral(", "));
    }
    return {};
}

bool hasSimTreeData(const QMimeData* data) {
    return data && data->hasFormat(simMimeName(SIM_TREE_DRAG_MIME));
}

std::optional<std::string> simTreeText(const QMimeData& data) {
    if (!data.hasFormat(simMimeName(SIM_TREE_DRAG_MIME))) {
        return std::nullopt;
    }
    return data.data(simMimeName(SIM_TREE_DRAG_MIME)).toStdString();
}

std::optional<std::string> objectTreeText(const QMimeData& data) {
    if (!data.hasFormat(simMimeName(TREE_DRAG_MIME))) {
        return std::nullopt;
    }
    return data.data(simMimeName(TREE_DRAG_MIME)).toStdString();
}

SimulationTreeView::SimulationTreeView(QWidget* parent)
    : QTreeView(parent), _model(new SimulationTreeModel(this)) {
    setObjectName("simulationTree");
    // Its rows open the program's own menus (the platform's are blocked).
    setProperty("ownContextMenu", true);
    setModel(_model);
    setItemDelegate(new SimRowDelegate(this));
    header()->hide();
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    installSimTreeAccessibility();
}

void SimulationTreeView::setRows(std::vector<SimViewRow> rows) {
    if (_rename) {
        endRename(false);
    }
    _model->setRows(std::move(rows));
}

std::optional<std::pair<int, SimRowPart>> SimulationTreeView::hit(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        return std::nullopt;
    }
    const SimViewRow& v = _model->row(index.row());
    const SimZones z = simZonesOf(visualRect(index), v);
    SimRowPart part = SimRowPart::Row;
    if (!z.remove.isNull() && z.remove.adjusted(-2, -2, 2, 2).contains(pos)) {
        part = SimRowPart::Remove;
    } else if (!z.chevron.isNull() && v.row.hasContent && z.chevron.contains(pos)) {
        part = SimRowPart::Chevron;
    } else if (!z.name.isNull() && z.name.contains(pos)) {
        part = SimRowPart::Name;
    }
    return std::make_pair(index.row(), part);
}

std::optional<QString> SimulationTreeView::buttonTipAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        return std::nullopt;
    }
    for (const SimRowButton& button :
         simButtonsOf(visualRect(index), _model->row(index.row()))) {
        if (button.box.adjusted(-2, -2, 2, 2).contains(pos)) {
            return button.text;
        }
    }
    return std::nullopt;
}

std::vector<SimRowButton> SimulationTreeView::buttonsOfRow(int row) const {
    if (row < 0 || row >= _model->rowCount()) {
        return {};
    }
    return simButtonsOf(visualRect(_model->index(row)), _model->row(row));
}

void SimulationTreeView::pressButton(int row, SimRowPart part) {
    if (onClick && row >= 0 && row < _model->rowCount()) {
        onClick(row, part, Qt::NoModifier);
    }
}

bool SimulationTreeView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<QString> tip = buttonTipAt(help->pos())) {
            QToolTip::showText(help->globalPos(), *tip, viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QTreeView::viewportEvent(event);
}

GroupDropZone SimulationTreeView::zoneAt(int row, const QPoint& pos) const {
    if (row < 0 || _model->row(row).row.kind != SimRow::Kind::Group) {
        return GroupDropZone::Into;
    }
    const QRect rect = visualRect(_model->index(row));
    return groupDropZone((pos.y() - rect.top()) / static_cast<double>(std::max(1, rect.height())));
}

void SimulationTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    _pressAt = event->position().toPoint();
    const auto at = hit(*_pressAt);
    _pressRow = at ? at->first : -1;
}

void SimulationTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (_pressAt && (event->buttons() & Qt::LeftButton) && _pressRow >= 0 && !_rename &&
        (event->position().toPoint() - *_pressAt).manhattanLength() >=
            QApplication::startDragDistance()) {
        const int row = _pressRow;
        _pressAt.reset();
        _pressRow = -1;
        startRowDrag(row);
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void SimulationTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (!_pressAt || event->button() != Qt::LeftButton) {
        return;
    }
    _pressAt.reset();
    const auto at = hit(event->position().toPoint());
    if (at && at->first == _pressRow && onClick) {
        onClick(at->first, at->second, event->modifiers());
    }
    _pressRow = -1;
}

void SimulationTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto at = hit(event->position().toPoint());
    if (at && at->second == SimRowPart::Name && onNameDoubleClick) {
        onNameDoubleClick(at->first);
    }
}

void SimulationTreeView::contextMenuEvent(QContextMenuEvent* event) {
    const auto at = hit(event->pos());
    if (at && onContextMenu) {
        onContextMenu(at->first, event->globalPos());
    }
    event->accept();
}

QMimeData* SimulationTreeView::dragDataFor(int row) const {
    if (!payloadFor || row < 0 || row >= _model->rowCount()) {
        return nullptr;
    }
    const std::optional<SimTreeDragPayload> payload = payloadFor(row);
    if (!payload) {
        return nullptr;
    }
    auto* mime = new QMimeData;
    mime->setData(simMimeName(SIM_TREE_DRAG_MIME), QByteArray::fromStdString(simTreeDragText(*payload)));
    return mime;
}

void SimulationTreeView::startRowDrag(int row) {
    QMimeData* mime = dragDataFor(row);
    if (!mime) {
        return;
    }
    const bool group = _model->row(row).row.kind == SimRow::Kind::Group;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (group) {
        // The floating chip stands in for the drag image.
        QPixmap clear(1, 1);
        clear.fill(Qt::transparent);
        drag->setPixmap(clear);
    } else {
        const QRect rect = visualRect(_model->index(row));
        drag->setPixmap(viewport()->grab(rect));
        drag->setHotSpot(mapFromGlobal(QCursor::pos()) - rect.topLeft());
    }
    if (onRowDrag) {
        onRowDrag(row, true);
    }
    drag->exec(group ? Qt::CopyAction | Qt::MoveAction : Qt::MoveAction, Qt::MoveAction);
    if (onRowDrag) {
        onRowDrag(row, false);
    }
    _dragOver.reset();
    viewport()->update();
}

void SimulationTreeView::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
    if (onDragHover) {
        onDragHover(true);
    }
}

void SimulationTreeView::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    SimDragOver over;
    over.row = index.isValid() ? index.row() : -1;
    over.zone = zoneAt(over.row, pos);
    over.simTree = hasSimTreeData(event->mimeData());
    over.copy = event->modifiers().testFlag(Qt::ShiftModifier);
    _dragOver = over;
    const bool pageCopy = over.row >= 0 && over.simTree && over.copy &&
                          _model->row(over.row).row.kind == SimRow::Kind::Page;
    if (pageCopy && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
    } else {
        event->setDropAction(Qt::MoveAction);
    }
    event->accept();
    viewport()->update();
}

void SimulationTreeView::dragLeaveEvent(QDragLeaveEvent*) {
    _dragOver.reset();
    viewport()->update();
    if (onDragHover) {
        onDragHover(false);
    }
}

void SimulationTreeView::dropEvent(QDropEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const int row = index.isValid() ? index.row() : -1;
    const GroupDropZone zone = zoneAt(row, pos);
    _dragOver.reset();
    viewport()->update();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (onDrop && event->mimeData()) {
        onDrop(row, zone, *event->mimeData(), event->modifiers());
    }
}

void SimulationTreeView::startRename(int row, const QString& text) {
    if (_rename) {
        endRename(false);
    }
    if (row < 0 || row >= _model->rowCount()) {
        return;
    }
    const SimZones z = simZonesOf(visualRect(_model->index(row)), _model->row(row));
    _rename = new QLineEdit(text, viewport());
    _rename->setObjectName("simRename");
    _rename->setGeometry(z.name.adjusted(-2, 2, 0, -2));
    _rename->installEventFilter(this);
    _rename->show();
    _rename->setFocus(Qt::OtherFocusReason);
    _rename->selectAll();
    connect(_rename, &QLineEdit::editingFinished, this, [this] { endRename(true); });
}

void SimulationTreeView::endRename(bool commit) {
    if (!_rename || _ending) {
        return;
    }
    _ending = true;
    QLineEdit* field = _rename;
    _rename = nullptr;
    const QString text = field->text();
    field->removeEventFilter(this);
    field->hide();
    field->deleteLater();
    if (commit && onRenameCommit) {
        onRenameCommit(text);
    } else if (!commit && onRenameCancel) {
        onRenameCancel();
    }
    _ending = false;
}

bool SimulationTreeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _rename && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endRename(false);
        return true;
    }
    return QTreeView::eventFilter(watched, event);
}

}  // namespace tevro
