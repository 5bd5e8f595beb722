// Drop-down and context menus.
#include "app/panels/DropdownMenu.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/panels/FloatingPanel.h"
#include "app/panels/MenuEntryRow.h"

namespace tevro {
namespace {

MenuEntryLook plainLook(const QString& label, bool disabled, bool danger) {
    MenuEntryLook look;
    look.label = label;
    look.disabled = disabled;
    look.danger = danger;
    look.sidePadding = 12;
    look.verticalPadding = 4;
    return look;
}

}  // namespace

DropdownMenu::DropdownMenu(QWidget* trigger, std::vector<DropdownItem> items, int minWidth,
                           int maxHeight)
    : QObject(trigger),
      _trigger(trigger),
      _items(std::move(items)),
      _minWidth(minWidth),
      _maxHeight(maxHeight) {
    _panel = new FloatingPanel(trigger);
}

bool DropdownMenu::isOpen() const {
    return _panel->isVisible();
}

// The rows are built anew at each opening, so items given to setItems show from the next open()
// on.
void DropdownMenu::open() {
    QLayoutItem* old = nullptr;
    while ((old = _panel->body()->takeAt(0)) != nullptr) {
        // takeAt hands over the layout item, and deleting that does not delete its widget, so both
        // are deleted. The old scroll area takes its list and rows with it.
        delete old->widget();
        delete old;
    }
    auto* scroll = new QScrollArea(_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const DropdownItem& item : _items) {
        auto* row = new MenuEntryRow(plainLook(item.label, item.disabled, false), list);
        const QString value = item.value;
        // The panel is hidden before onSelect runs, so the handler finds the menu closed. The
        // value is captured as a copy, as it must outlive the loop.
        connect(row, &MenuEntryRow::clicked, this, [this, value] {
            _panel->hide();
            if (onSelect) {
                onSelect(value);
            }
        });
        rows->addWidget(row);
    }
    scroll->setWidget(list);
    // The height follows the rows up to _maxHeight: with the default 320, rows of 200 give 200,
    // and rows of 500 give 320 and scroll. The rows' natural width is the minimum, since the
    // sideways scroll bar is off.
    const QSize natural = list->sizeHint();
    scroll->setMinimumWidth(natural.width());
    scroll->setFixedHeight(std::min(natural.height(), _maxHeight));
    _panel->body()->addWidget(scroll);
    _panel->openAsDropdown(_trigger, _minWidth);
}

ContextMenu::ContextMenu(QWidget* owner, const QPoint& windowPoint,
                         std::vector<ContextMenuItem> items, std::function<void()> onClose,
                         int minWidth)
    : QObject(owner), _onClose(std::move(onClose)) {
    _panel = new FloatingPanel(owner);
    for (const ContextMenuItem& item : items) {
        if (item.separator) {
            _panel->body()->addWidget(makeMenuSeparator(_panel));
            continue;
        }
        auto* row = new MenuEntryRow(plainLook(item.label, item.disabled, item.danger), _panel);
        const std::function<void()> select = item.onSelect;
        // onClose runs before the item's own action. select is a copy because items ends with the
        // constructor.
        connect(row, &MenuEntryRow::clicked, this, [this, select] {
            requestClose();
            if (select) {
                select();
            }
        });
        _panel->body()->addWidget(row);
    }
    connect(_panel, &FloatingPanel::closed, this, [this] { requestClose(); });
    _panel->openAt(windowPoint, minWidth);
}

void ContextMenu::requestClose() {
    if (_closeRequested) {
        return;
    }
    // Set before hide(), so that a closed signal sent during the hide returns at the check above
    // and _onClose runs once at most.
    _closeRequested = true;
    _panel->hide();
    if (_onClose) {
        _onClose();
    }
}

}  // namespace tevro
