// Taking a stock piece out of the list and renaming or removing its section title.
#include "core/cutlist/CutListDiagram.h"

#include "core/cutlist/cutListSizeText.h"

#include <algorithm>

namespace tevro {

// The piece is found by its address, so a piece that is not in this list changes nothing. The
// erase destroys it, and `base` must not be used after the call.
void CutListDiagram::RemoveBase(const CutListBase& base) {
    const auto it = std::find_if(_itemList.begin(), _itemList.end(),
                                 [&base](const auto& item) { return item.get() == &base; });
    if (it == _itemList.end()) {
        return;
    }
    // Disposed while the list still owns it; the cast holds because the match is the very
    // CutListBase passed in.
    static_cast<CutListBase&>(**it).Dispose();
    _itemList.erase(it);
}

void CutListDiagram::RemakeTitlelineObject(const std::string& stockKey) {
    const CutListBase* first = nullptr;
    for (const CutListBase* base : Bases()) {
        if (base->GetBaseStandardID() == stockKey) {
            first = base;
            break;
        }
    }
    const auto title = std::find_if(_itemList.begin(), _itemList.end(), [&](const auto& item) {
        const auto* t = dynamic_cast<const CutListTitle*>(item.get());
        return t && t->ID() == stockKey;
    });
    if (title == _itemList.end()) {
        return;
    }
    auto& line = static_cast<CutListTitle&>(**title);
    // No piece of this stock is left, so its title goes too. A first piece without a base object
    // leaves the old text standing.
    if (!first) {
        line.Dispose();
        _itemList.erase(title);
    } else if (first->HasBaseObject()) {
        line.SetText(cutListSectionTitle(first->BaseObject().record()));
    }
}

}  // namespace tevro
