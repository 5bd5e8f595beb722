// Split buttons.
#include "app/panels/SplitButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/panels/FloatingPanel.h"
#include "app/panels/MenuEntryRow.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Runs the item named by _current from the primary button, while the arrow rebuilds and opens a
// menu of all items, whose picks go through choose(). Changes of state end in refresh(), which
// derives the look of both buttons from the stored fields. Current and active are separate: the
// current key decides what a click runs, and the active key only whether the button looks checked.
QIcon itemIcon(const SplitButtonItem& item) {
    if (!item.icon.isNull()) {
        return item.icon;
    }
    return item.iconPath.isEmpty() ? QIcon() : QIcon(item.iconPath);
}

}  // namespace

// With items a and b, a current key of b is kept and c falls back to a; with no items the default
// is returned even though it names nothing.
QString splitButtonCurrentKey(const std::vector<SplitButtonItem>& items, const QString& current,
                              const QString& defaultKey) {
    for (const SplitButtonItem& item : items) {
        if (item.key == current) {
            return current;
        }
    }
    return items.empty() ? defaultKey : items.front().key;
}

SplitButton::SplitButton(std::vector<SplitButtonItem> items, const QString& defaultKey,
                         QWidget* parent)
    : QWidget(parent), _defaultKey(defaultKey) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _primary = new QToolButton(this);
    _primary->setAutoRaise(true);
    _primary->setFixedHeight(32);
    _arrow = new QToolButton(this);
    _arrow->setAutoRaise(true);
    _arrow->setFixedHeight(32);
    _arrow->setArrowType(Qt::DownArrow);
    _arrow->setAccessibleName(QString::fromStdString(t("common.openMenu")));
    row->addWidget(_primary);
    row->addWidget(_arrow);
    _menu = new FloatingPanel(this);
    connect(_primary, &QToolButton::clicked, this, [this] {
        const SplitButtonItem* item = currentItem();
        if (item && !item->disabled && !_disabled && item->onSelect) {
            item->onSelect();
        }
        // A click toggles a checkable button; the look follows the active key only.
        _primary->setChecked(isActive());
    });
    connect(_arrow, &QToolButton::clicked, this, [this] {
        if (_menu->isVisible()) {
            _menu->hide();
        } else {
            openMenu();
        }
    });
    // Items are chosen by key, so a default that names no item yet still counts later.
    _current = defaultKey;
    setItems(std::move(items));
    followToolbarDensity(this, this);
}

void SplitButton::setItems(std::vector<SplitButtonItem> items) {
    _items = std::move(items);
    // Needs the new items in place. If the current item is gone, the first one takes over for
    // good: a list that later brings the old key back does not restore it.
    _current = splitButtonCurrentKey(_items, _current, _defaultKey);
    refresh();
}

void SplitButton::setActiveKey(std::optional<QString> key) {
    _activeKey = std::move(key);
    refresh();
}

void SplitButton::setButtonDisabled(bool disabled) {
    _disabled = disabled;
    refresh();
}

void SplitButton::setDensity(ToolbarDensity density) {
    _density = density;
    refresh();
}

bool SplitButton::isActive() const {
    return _activeKey && *_activeKey == _current;
}

// The pointer leads into _items, so it is valid only until setItems() replaces them; null means
// that the key names no item.
const SplitButtonItem* SplitButton::currentItem() const {
    for (const SplitButtonItem& item : _items) {
        if (item.key == _current) {
            return &item;
        }
    }
    return nullptr;
}

void SplitButton::refresh() {
    const SplitButtonItem* item = currentItem();
    const bool compact = _density == ToolbarDensity::Compact;
    _primary->setText(item && !compact ? item->label : QString());
    _primary->setIcon(item ? itemIcon(*item) : QIcon());
    _primary->setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    _primary->setToolTip(item ? (item->tooltip.isEmpty() ? item->label : item->tooltip) : QString());
    _primary->setAccessibleName(item ? item->label : QString());
    // A disabled item blocks only the primary button. The arrow stays usable, so that another item
    // can be made current.
    _primary->setEnabled(!_disabled && item && !item->disabled);
    _arrow->setEnabled(!_disabled);
    // Must come before setChecked(), which has no effect on a button that is not checkable.
    _primary->setCheckable(true);
    _primary->setChecked(isActive());
}

void SplitButton::openMenu() {
    QLayoutItem* old = nullptr;
    // Rows are rebuilt on each opening, so they show the present items and the present current
    // key. takeAt() hands over only the layout item, so its widget has to be deleted separately.
    while ((old = _menu->body()->takeAt(0)) != nullptr) {
        delete old->widget();
        delete old;
    }
    for (const SplitButtonItem& item : _items) {
        MenuEntryLook look;
        look.label = item.label;
        look.icon = itemIcon(item);
        look.shortcut = item.shortcut;
        look.disabled = item.disabled;
        look.sidePadding = 12;
        look.verticalPadding = 4;
        look.fontPx = 12;
        auto* row = new MenuEntryRow(look, _menu);
        row->setToolTip(item.tooltip.isEmpty() ? item.label : item.tooltip);
        if (item.key == _current) {
            QFont bold = row->font();
            bold.setWeight(QFont::DemiBold);
            row->setFont(bold);
        }
        // Copied because item refers into _items, which setItems() may replace while the menu is
        // open.
        const QString key = item.key;
        connect(row, &MenuEntryRow::clicked, this, [this, key] { choose(key); });
        _menu->body()->addWidget(row);
    }
    _menu->openFor(FloatingPanelKind::SplitButtonMenu, this);
}

// Updates the key and the look before running the item, so its callback already sees the new
// currentKey(). A key that has left the list since the menu opened runs nothing.
void SplitButton::choose(const QString& key) {
    _menu->hide();
    _current = key;
    refresh();
    if (const SplitButtonItem* item = currentItem(); item && item->onSelect) {
        item->onSelect();
    }
}

}  // namespace tevro
