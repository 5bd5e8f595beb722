// Folder list helpers.
#include "core/model/layerList.h"

#include "core/base/i18n/I18n.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace tevro {

// Answers questions about a flat folder list whose tree exists only through parent ids, and
// repairs lists that break its rules. Lookups scan the list, and walks up or down the tree
// remember the ids they have met, so they end even when parents form a loop. repairLayerList
// restores the root, then the parents, then breaks loops, each step relying on the one before.
ColorRgb layerPaletteColor(std::size_t index) {
    const PaletteColor& c = LAYER_PALETTE[index % LAYER_PALETTE.size()];
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

int nextLayerId(std::span<const LayerRecord> layers) {
    if (layers.empty()) {
        return 1;
    }
    // Ids 0, 1 and 5 give 6: gaps are not refilled, so the new id cannot match one in the list.
    const auto top =
        std::max_element(layers.begin(), layers.end(),
                         [](const LayerRecord& a, const LayerRecord& b) { return a.id < b.id; });
    return top->id + 1;
}

// The colour follows the number of folders, not the new id. A list of 28 folders gets entry 28 %
// 27 = 1.
ColorRgb nextLayerColor(std::span<const LayerRecord> layers) {
    return layerPaletteColor(layers.size());
}

LayerRecord createDefaultLayer() {
    LayerRecord root;
    root.id = ROOT_LAYER_ID;
    root.name = t("common.untitled");
    root.color = layerPaletteColor(0);
    root.parentId = std::nullopt;
    return root;
}

const LayerRecord* findLayer(std::span<const LayerRecord> layers, int id) {
    const auto it = std::find_if(layers.begin(), layers.end(),
                                 [id](const LayerRecord& l) { return l.id == id; });
    return it == layers.end() ? nullptr : &*it;
}

LayerRecord* findLayer(std::vector<LayerRecord>& layers, int id) {
    const auto it = std::find_if(layers.begin(), layers.end(),
                                 [id](const LayerRecord& l) { return l.id == id; });
    return it == layers.end() ? nullptr : &*it;
}

bool isLayerSelfOrAncestor(std::span<const LayerRecord> layers, int a, int b) {
    std::unordered_set<int> seen;
    std::optional<int> current = b;
    // The insert fails on an id met before, which ends the walk in a parent loop.
    while (current && seen.insert(*current).second) {
        if (*current == a) {
            return true;
        }
        const LayerRecord* layer = findLayer(layers, *current);
        if (!layer || layer->id == ROOT_LAYER_ID) {
            return false;
        }
        current = layer->parentId;
    }
    return false;
}

std::vector<int> collectDescendantLayerIds(std::span<const LayerRecord> layers, int id) {
    std::vector<int> found;
    // Seeding the set with the starting folder keeps it out of its own descendants, even when a
    // loop leads back to it.
    std::unordered_set<int> seen{id};
    std::deque<int> queue{id};
    while (!queue.empty()) {
        const int parent = queue.front();
        queue.pop_front();
        for (const LayerRecord& layer : layers) {
            if (layer.parentId == parent && seen.insert(layer.id).second) {
                found.push_back(layer.id);
                queue.push_back(layer.id);
            }
        }
    }
    return found;
}

bool isObjectEffectivelyVisible(std::span<const LayerRecord> layers, int layerId, bool visible) {
    if (!visible) {
        return false;
    }
    // An object whose folder is not in the list keeps its own flag. Otherwise the folder chain can
    // hide it, but cannot show an object that is itself hidden.
    return !findLayer(layers, layerId) ||
           resolveLayerChainFlag(layers, layerId, LayerChainFlag::Visible);
}

bool isObjectEffectivelyLocked(std::span<const LayerRecord> layers, int layerId, bool locked) {
    if (locked) {
        return true;
    }
    // The mirror case: a folder that is not in the list locks nothing.
    return findLayer(layers, layerId) &&
           resolveLayerChainFlag(layers, layerId, LayerChainFlag::Locked);
}

bool anyFolderColorMode(std::span<const LayerRecord> layers) {
    return std::any_of(layers.begin(), layers.end(),
                       [](const LayerRecord& l) { return l.colorMode; });
}

std::vector<LayerRecord> repairLayerList(std::vector<LayerRecord> layers) {
    if (!findLayer(std::span<const LayerRecord>(layers), ROOT_LAYER_ID)) {
        layers.insert(layers.begin(), createDefaultLayer());
    }
    // The view is taken after the possible insert, which may move the elements. The loops below
    // change fields in place, so the view sees each change at once.
    const std::span<const LayerRecord> view(layers);
    for (LayerRecord& layer : layers) {
        if (layer.id == ROOT_LAYER_ID) {
            layer.parentId = std::nullopt;
        } else if (!layer.parentId || *layer.parentId == layer.id ||
                   !findLayer(view, *layer.parentId)) {
            layer.parentId = ROOT_LAYER_ID;
        }
    }
    for (LayerRecord& layer : layers) {
        // The loop above gave every folder but the root a parent, so the dereference holds. If 2
        // and 3 are each other's parent, 2 is moved under the root first; the walk from 3 then
        // reaches the root, and 3 stays under 2.
        if (layer.id != ROOT_LAYER_ID && isLayerSelfOrAncestor(view, layer.id, *layer.parentId)) {
            layer.parentId = ROOT_LAYER_ID;
        }
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].color == LEGACY_LAYER_GREY) {
            layers[i].color = layerPaletteColor(i);
        }
    }
    return layers;
}

}  // namespace tevro
