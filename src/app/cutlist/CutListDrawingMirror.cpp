// The cut-list drawing copied into renderer nodes, item by item.
#include "app/cutlist/CutListDrawingMirror.h"

#include "app/scene/qtValues.h"
#include "core/cutlist/CutListDiagram.h"

namespace tevro {

CutListDrawingMirror::CutListDrawingMirror()
    : _root(std::make_shared<render::Node>(render::NodeKind::Group)) {
    _root->quaternion = scene::toQt(CutListDiagram::LayoutToWorld());
}

// A serial names one build, so a mirror is never reused for another build
// whose buffers happen to sit where the old ones were.
bool CutListDrawingMirror::sync(const std::vector<CutListItemDrawing>& drawings) {
    Mirrors kept;
    std::vector<std::uint64_t> order;
    order.reserve(drawings.size());
    bool relink = false;
    bool changed = false;
    for (const CutListItemDrawing& drawing : drawings) {
        std::unique_ptr<scene::MeshMirror> mirror;
        if (auto it = _mirrors.find(drawing.serial); it != _mirrors.end()) {
            mirror = std::move(it->second);
            _mirrors.erase(it);
        } else {
            mirror = std::make_unique<scene::MeshMirror>(nullptr, false);
        }
        const std::uint64_t changes = mirror->changes();
        const std::uint64_t copies = mirror->geometryChanges();
        relink = mirror->sync(*drawing.scene) || relink;
        changed = changed || mirror->changes() != changes;
        _geometryChanges += mirror->geometryChanges() - copies;
        order.push_back(drawing.serial);
        kept[drawing.serial] = std::move(mirror);
    }
    _mirrors = std::move(kept);  // the drawings gone go with their nodes
    if (relink || order != _order) {
        _order = std::move(order);
        const std::vector<std::shared_ptr<render::Node>> old = _root->children();
        for (const std::shared_ptr<render::Node>& child : old) {
            _root->remove(child.get());
        }
        for (std::uint64_t serial : _order) {
            _root->add(_mirrors.at(serial)->root());
        }
        changed = true;
    }
    return changed;
}

}  // namespace tevro
