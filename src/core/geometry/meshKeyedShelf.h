// What was made from a shared mesh (its renderer copy, its outline), found
// again for every holder of that mesh while both live. Holds neither: an entry
// goes once what was made is let go.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "core/geometry/MeshData.h"

namespace tevro {

template <class T>
class MeshKeyedShelf {
  public:
    // Null for no mesh, or when nothing made from it is held any more.
    std::shared_ptr<T> find(const std::shared_ptr<const MeshData>& mesh) const {
        if (!mesh) {
            return nullptr;
        }
        // The address is this mesh's only while the mesh the entry was made for
        // lives: it may be another mesh's once that one is gone.
        const auto it = _entries.find(mesh.get());
        if (it == _entries.end() || it->second.mesh.lock() != mesh) {
            return nullptr;
        }
        return it->second.made.lock();
    }

    void keep(const std::shared_ptr<const MeshData>& mesh, const std::shared_ptr<T>& made) {
        if (!mesh) {
            return;
        }
        _entries[mesh.get()] = {mesh, made};
        if (_entries.size() >= _sweepAt) {
            std::erase_if(_entries, [](const auto& e) { return e.second.made.expired(); });
            _sweepAt = 2 * _entries.size() + 64;
        }
    }

  private:
    struct Entry {
        std::weak_ptr<const MeshData> mesh;
        std::weak_ptr<T> made;
    };
    std::unordered_map<const MeshData*, Entry> _entries;
    std::size_t _sweepAt = 64;
};

}  // namespace tevro
