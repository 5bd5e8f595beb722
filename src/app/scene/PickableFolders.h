// Whether objects may be picked (effectively visible and not locked), each
// folder's chain of parents walked once: a box selection asks for every part on
// each pointer move, and most parts share a few folders.
#pragma once

#include <span>
#include <vector>

#include "core/model/layerList.h"
#include "core/records/LayerRecord.h"
#include "core/records/ObjectRecord.h"

namespace tevro::scene {

class PickableFolders {
  public:
    // The layers must outlive this.
    explicit PickableFolders(std::span<const LayerRecord> layers) : _layers(layers) {}

    bool pickable(const ObjectRecord& record) {
        if (!record.visible || record.locked) {
            return false;
        }
        const Folder& folder = folderOf(record.layerId);
        return folder.shows && !folder.locks;
    }

  private:
    struct Folder {
        int id = 0;
        bool shows = true;   // what the folder's chain does to a visible object
        bool locks = false;  // and to an unlocked one
    };

    const Folder& folderOf(int id) {
        for (const Folder& f : _folders) {
            if (f.id == id) {
                return f;
            }
        }
        _folders.push_back({id, isObjectEffectivelyVisible(_layers, id, true),
                            isObjectEffectivelyLocked(_layers, id, false)});
        return _folders.back();
    }

    std::span<const LayerRecord> _layers;
    std::vector<Folder> _folders;
};

}  // namespace tevro::scene
