// The renderer's copy of the cut-list drawing, one mirror per item below one
// turned group: an item whose drawing was kept is only moved (wherever it now
// stands in the list), an item drawn anew is copied anew, so a repack or a pan
// copies no geometry it need not.
#pragma once

#include "app/render/Node.h"
#include "app/scene/MeshMirror.h"
#include "core/cutlist/CutListDrawingCache.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tevro {

class CutListDrawingMirror {
  public:
    CutListDrawingMirror();

    // Brings the copy in line with the items' drawings; true when anything changed.
    bool sync(const std::vector<CutListItemDrawing>& drawings);
    const std::shared_ptr<render::Node>& root() const { return _root; }
    // Counts the geometry copies made so far.
    std::uint64_t geometryChanges() const { return _geometryChanges; }

  private:
    using Mirrors = std::unordered_map<std::uint64_t, std::unique_ptr<scene::MeshMirror>>;

    std::shared_ptr<render::Node> _root;
    // One mirror per build of an item's drawing, by its serial: a kept item
    // keeps its nodes wherever it moves in the list.
    Mirrors _mirrors;
    std::vector<std::uint64_t> _order;  // the serials in the root's child order
    std::uint64_t _geometryChanges = 0;
};

}  // namespace tevro
