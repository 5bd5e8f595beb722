// The paint lookup and the program's current source.
#include "core/paint/PaintSource.h"

#include <algorithm>

namespace tevro {
namespace {

// Returns a reference to the pointer itself, so setPaintSource can assign through it.
const PaintSource*& currentSource() {
    static const PaintSource* source = nullptr;
    return source;
}

std::optional<Paint> findIn(const std::vector<Paint>& paints, const std::string& id) {
    const auto it =
        std::find_if(paints.begin(), paints.end(), [&](const Paint& p) { return p.id == id; });
    return it == paints.end() ? std::nullopt : std::optional<Paint>(*it);
}

}  // namespace

std::optional<Paint> ListedPaints::resolvePaint(const std::optional<std::string>& id) const {
    if (!id) {
        return std::nullopt;
    }
    if (auto found = findIn(_shelf, *id)) {
        return found;
    }
    // Reached when the shelf lacks the id, such as after the user deleted a paint the project
    // still uses.
    return findIn(_snapshot, *id);
}

const PaintSource& paintSource() {
    // Static, so the reference handed out stays valid after the call returns.
    static const ListedPaints none;
    const PaintSource* set = currentSource();
    return set ? *set : none;
}

const PaintSource* setPaintSource(const PaintSource* source) {
    // Read before the overwrite, so a caller can later put the earlier source back.
    const PaintSource* previous = currentSource();
    currentSource() = source;
    return previous;
}

}  // namespace tevro
