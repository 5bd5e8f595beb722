/*
 * Shows the shelf's paints as rows and turns mouse and keyboard input on them into callbacks. The
 * list subscribes to the store and rebuilds its rows when the paints differ from the copy it last
 * showed; nothing here edits the shelf itself. A row is built from one paint and keeps no
 * reference to it, so its text changes only by being replaced. Row callbacks carry no paint: the
 * list looks it up by id in the store's present state and then calls its own callback with it.
 */
#include "app/paint/ShelfPaintList.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/paint/paintIcons.h"
#include "app/panels/Button.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/currencyFormat.h"
#include "core/records/units.h"

namespace tevro {
namespace {

constexpr int SHELF_ROLLER_PX = 36;

QLabel* shelfLine(const QString& text, double px, const char* color) {
    auto* label = new QLabel;
    setPlainText(label, text);
    label->setFont(uiFont(px));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor(color).name()));
    return label;
}

QToolButton* shelfRowAction(const char* icon, const QString& tip, const QString& name) {
    auto* button = new QToolButton;
    button->setIcon(mdiButtonIcon(icon, 16, {uiColor("fg-muted"), std::nullopt, uiColor("fg")}));
    button->setToolTip(tip);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

std::string paintFinishLabel(const std::string& finish) {
    const std::string key = "paint.finishLabel." + finish;
    const std::string text = t(key);
    // Getting the key back is read as having no label, so an unlisted finish shows under its own
    // name.
    return text == key ? finish : text;
}

std::string paintSpecSummary(const std::vector<PaintSpec>& specs) {
    std::string out;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (i) {
            out += " ・ ";
        }
        // A price of 0 is shown as "-" instead of an amount, so a spec without a price still lists
        // its capacity. Two specs, the second priced 0, read "capacity price ・ capacity -".
        out += formatVolume(specs[i].capacity) + " " +
               (specs[i].price == 0 ? std::string("-") : formatCurrency(specs[i].price));
    }
    return out;
}

ShelfPaintRow::ShelfPaintRow(const Paint& paint, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shelfPaintRow"));
    setAccessibleName(QString::fromStdString(paint.name));
    // Takes focus by Tab as well as by click, which the keyboard way of choosing a paint and
    // reaching its actions depends on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(uiPx(6), uiPx(4), uiPx(6), uiPx(4));
    row->setSpacing(uiPx(8));
    auto* roller = new QLabel;
    roller->setPixmap(paintRollerPixmap(paintQColor(paint.color.r, paint.color.g, paint.color.b),
                                        uiPx(SHELF_ROLLER_PX)));
    roller->setFixedSize(uiPx(SHELF_ROLLER_PX), uiPx(SHELF_ROLLER_PX));
    row->addWidget(roller);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    _name = shelfLine(QString::fromStdString(paint.name), 13, "fg");
    _name->setMinimumWidth(0);
    // The name's own width is ignored in the layout, so a long name is cut off in its row instead
    // of forcing the panel wider.
    _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->addWidget(_name);
    const std::string finish = paintFinishLabel(paint.finish);
    // A missing maker and an empty one are treated alike: the line then holds the finish alone,
    // without the " / ".
    const bool hasMaker = paint.maker && !paint.maker->empty();
    _detail = shelfLine(QString::fromStdString(hasMaker ? *paint.maker + " / " + finish : finish), 11,
                   "fg-muted");
    text->addWidget(_detail);
    // Without specs the line is not created and specLabel() stays null, so callers must check it.
    if (!paint.specs.empty()) {
        _specs = shelfLine(QString::fromStdString(paintSpecSummary(paint.specs)), 11, "fg-muted");
        text->addWidget(_specs);
    }
    row->addLayout(text, 1);
    _edit = shelfRowAction("pencil-outline", uiText("paint.editPaintTip"),
                      uiText("paint.editPaintAriaTpl", {{"name", paint.name}}));
    _delete = shelfRowAction("delete-outline", uiText("paint.deletePaintTip"),
                        uiText("paint.deletePaintAriaTpl", {{"name", paint.name}}));
    connect(_edit, &QToolButton::clicked, this, [this] { if (onEdit) onEdit(); });
    connect(_delete, &QToolButton::clicked, this, [this] { if (onDelete) onDelete(); });
    row->addWidget(_edit);
    row->addWidget(_delete);
    // Comes last because it needs both buttons to exist. An explicit hide also keeps them hidden
    // when the row itself is first shown.
    showActions(false);
}

// Hidden buttons take no room in the row and cannot get focus by Tab, so the row has to show them
// on its own focus before the keyboard can move on to them.
void ShelfPaintRow::showActions(bool shown) {
    _edit->setVisible(shown);
    _delete->setVisible(shown);
}

void ShelfPaintRow::enterEvent(QEnterEvent* event) {
    showActions(true);
    QWidget::enterEvent(event);
}

void ShelfPaintRow::leaveEvent(QEvent* event) {
    // When the pointer goes, a focused row keeps its actions for the keyboard user.
    showActions(hasFocus());
    QWidget::leaveEvent(event);
}

void ShelfPaintRow::focusInEvent(QFocusEvent* event) {
    showActions(true);
    QWidget::focusInEvent(event);
}

void ShelfPaintRow::focusOutEvent(QFocusEvent* event) {
    // Focus may have moved to one of the row's own buttons, which Tab does from here; hiding them
    // then would take the focused button away. They also stay while the pointer is over the row.
    showActions(underMouse() || isAncestorOf(QApplication::focusWidget()));
    QWidget::focusOutEvent(event);
}

void ShelfPaintRow::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that got the press, even when the pointer has since left
    // it. The rectangle test lets the user cancel a press by dragging off the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onChoose) {
        onChoose();
    }
    QWidget::mouseReleaseEvent(event);
}

void ShelfPaintRow::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space) &&
        onChoose) {
        onChoose();
        // The key is used up here; other keys, or these without a callback, go on to the base
        // class.
        return;
    }
    QWidget::keyPressEvent(event);
}

ShelfPaintList::ShelfPaintList(PaintShelfStore& shelf, QWidget* parent)
    : QWidget(parent), _shelf(shelf) {
    setObjectName(QStringLiteral("shelfPaintList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(uiPx(8), uiPx(6), uiPx(8), uiPx(6));
    column->setSpacing(uiPx(6));
    auto* add = new Button(uiText("paint.addPaint"), Button::Variant::Default, Button::Size::Sm);
    add->setObjectName(QStringLiteral("paintAddButton"));
    add->setIcon(mdiButtonIcon("plus", 16, {uiColor("fg"), std::nullopt, std::nullopt}));
    add->setToolTip(uiText("paint.addPaintTip"));
    connect(add, &QPushButton::clicked, this, [this] { if (onAdd) onAdd(); });
    column->addWidget(add);
    _list = new QVBoxLayout;
    _list->setSpacing(uiPx(2));
    column->addLayout(_list);
    column->addStretch(1);
    _watch = _shelf.subscribe([this](const PaintShelfState& s) {
        // The store reports other changes of its state too. Comparing with the shown copy avoids
        // replacing the rows, and losing their focus and hover, when the paints are the same.
        if (s.shelf.paints != _shown) {
            rebuild();
        }
    });
    // The first fill; _list must already exist, since rebuild() empties and refills it.
    rebuild();
}

void ShelfPaintList::rebuild() {
    while (QLayoutItem* item = _list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() leaves the widget alive until control is back in the event loop, so it
            // is hidden now or it would still be seen beside the new rows. Deleting at once is no
            // option: the rebuild may have been started by a callback of the very row being
            // removed.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item, which is separate from the widget it held.
        delete item;
    }
    // These pointers name widgets that are now due for deletion, so they are dropped before the
    // refill.
    _rows.clear();
    _empty = nullptr;
    _shown = _shelf.state().shelf.paints;
    if (_shown.empty()) {
        _empty = new QWidget;
        _empty->setObjectName(QStringLiteral("shelfEmpty"));
        auto* lines = new QVBoxLayout(_empty);
        lines->setContentsMargins(0, uiPx(8), 0, 0);
        for (const QString& text :
             {uiText("paint.shelfEmpty"), uiText("paint.shelfEmptyDesc"),
              uiText("paint.shelfEmptyStartTpl", {{"button", t("paint.addPaint")}})}) {
            QLabel* label = shelfLine(text, 12, "fg-muted");
            label->setWordWrap(true);
            lines->addWidget(label);
        }
        _list->addWidget(_empty);
        return;
    }
    for (const Paint& paint : _shown) {
        auto* row = new ShelfPaintRow(paint);
        const std::string id = paint.id;
        // Finds the paint by id when the user acts, so the callback gets the store's present
        // values rather than those at build time. A paint that has since gone gives null, and the
        // action does nothing.
        const auto current = [this, id]() -> const Paint* {
            for (const Paint& p : _shelf.state().shelf.paints) {
                if (p.id == id) return &p;
            }
            return nullptr;
        };
        row->onChoose = [this, current] { if (const Paint* p = current(); p && onChoose) onChoose(*p); };
        row->onEdit = [this, current] { if (const Paint* p = current(); p && onEdit) onEdit(*p); };
        row->onDelete = [this, current] { if (const Paint* p = current(); p && onDelete) onDelete(*p); };
        _list->addWidget(row);
        _rows.push_back(row);
    }
}

}  // namespace tevro
