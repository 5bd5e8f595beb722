// Lines are filled left to right in the items' order; a line holds at least
// one item, which is narrowed to the line when it is wider.
#include "app/panels/WrapRowLayout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace tevro {

// Owns a list of layout items and flows them into lines. One routine, arrange(), does both the
// measuring for heightForWidth() and the placing for setGeometry(), so the height promised for a
// width and the lines drawn at it follow the same rules. Items that report themselves empty, such
// as hidden widgets, take neither room nor gap.
WrapRowLayout::WrapRowLayout(QWidget* parent, int gap) : QLayout(parent), _gap(gap) {}

WrapRowLayout::~WrapRowLayout() {
    // takeAt() gives nullptr once the list is empty, which ends the loop. The items belong to the
    // layout and are deleted with it.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void WrapRowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

int WrapRowLayout::count() const {
    return static_cast<int>(_items.size());
}

QLayoutItem* WrapRowLayout::itemAt(int index) const {
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

Qt::Orientations WrapRowLayout::expandingDirections() const {
    return {};
}

bool WrapRowLayout::hasHeightForWidth() const {
    return true;
}

int WrapRowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapRowLayout::sizeHint() const {
    // One line of everything.
    const QMargins m = contentsMargins();
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // The gap is added from the second visible item on: widths 40 and 50 with gap 8 give 98.
        width += hint.width() + (shown++ > 0 ? _gap : 0);
        height = std::max(height, hint.height());
    }
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize WrapRowLayout::minimumSize() const {
    const QMargins m = contentsMargins();
    QSize size;
    for (const QLayoutItem* item : _items) {
        if (!item->isEmpty()) {
            // Every item can have a line to itself, so the widest single minimum is enough, not
            // the sum.
            size = size.expandedTo(item->minimumSize());
        }
    }
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WrapRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapRowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int lineWidth = std::max(0, area.width());
    struct Placed {
        QLayoutItem* item;
        QSize size;
    };
    std::vector<std::vector<Placed>> lines(1);
    int used = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) {
            continue;
        }
        QSize size = item->sizeHint();
        size.setWidth(std::min(size.width(), lineWidth));
        // With a line of 100 and gap 8, items of 40 and 50 use 98; a third of 30 would need 136
        // and starts a new line. An empty line takes its item without this test.
        if (!lines.back().empty() && used + _gap + size.width() > lineWidth) {
            lines.emplace_back();
            used = 0;
        }
        used += (lines.back().empty() ? 0 : _gap) + size.width();
        lines.back().push_back({item, size});
    }
    int y = area.top();
    bool first = true;
    for (const auto& line : lines) {
        // Only the initial line can be empty, when there is nothing to show.
        if (line.empty()) {
            continue;
        }
        int width = _gap * (static_cast<int>(line.size()) - 1);
        int height = 0;
        for (const Placed& p : line) {
            width += p.size.width();
            height = std::max(height, p.size.height());
        }
        y += first ? 0 : _gap;
        first = false;
        // Without Qt::AlignLeft the line starts where its total width makes it end at the right
        // edge.
        int x = (alignment() & Qt::AlignLeft) ? area.left() : area.left() + area.width() - width;
        for (const Placed& p : line) {
            if (apply) {
                // Shorter items are centred in the line: 20 high in a line of 30 sits 5 lower.
                p.item->setGeometry(QRect(QPoint(x, y + (height - p.size.height()) / 2), p.size));
            }
            x += p.size.width() + _gap;
        }
        y += height;
    }
    const QMargins m = contentsMargins();
    // The y range covers the lines alone, so both margins are added back.
    return y - area.top() + m.top() + m.bottom();
}

}  // namespace tevro
