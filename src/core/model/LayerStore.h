// The folder tree of the document, the active folder that receives new
// objects, and a one-shot request for the tree to open a folder. Every editing
// action is one undo step and marks the document dirty, even when it changes
// nothing.
#pragma once

#include "core/base/Store.h"
#include "core/model/layerList.h"

#include <optional>
#include <string>
#include <vector>

namespace tevro {

class ObjectStore;

struct LayerState {
    std::vector<LayerRecord> layers{createDefaultLayer()};
    int activeLayerId = ROOT_LAYER_ID;
    std::optional<int> requestExpandLayerId;
};

// The fields `updateLayer` may change; absent ones stay.
struct LayerPatch {
    std::optional<std::string> name;
    std::optional<bool> visible;
    std::optional<bool> locked;
    std::optional<ColorRgb> color;
    std::optional<bool> colorMode;
};

enum class SiblingDirection { Up, Down };

class LayerStore : public Store<LayerState> {
  public:
    explicit LayerStore(ObjectStore& objects) : _objects(objects) {}

    // The parent is the active folder when not given; null or unknown is the root.
    LayerRecord addLayer(const std::optional<std::string>& name = std::nullopt,
                         std::optional<std::optional<int>> parentId = std::nullopt);
    // The same inside the caller's open step; the new folder becomes active.
    LayerRecord addLayerNoHistory(const std::optional<std::string>& name = std::nullopt,
                                  std::optional<std::optional<int>> parentId = std::nullopt);
    // Its objects go to the root, its sub-folders to its parent.
    void removeLayer(int id);
    // The folder, its sub-folders and all their objects.
    void removeLayerWithDescendants(int id);
    void updateLayer(int id, const LayerPatch& patch);
    void setLayerParent(int id, std::optional<int> parentId);
    void toggleLayerVisible(int id);
    // Top-level folders only; the root becomes visible.
    void setAllLayersVisible(bool visible);
    void toggleLayerLocked(int id);
    void setFolderColorModeAll(bool on);
    // Under `parentId`, before `beforeId` or after the parent's last child.
    void reorderLayer(int id, std::optional<int> parentId, std::optional<int> beforeId);
    void moveLayerWithinSiblings(int id, SiblingDirection direction);

    // Without an undo step and without the dirty flag:
    void setActiveLayer(int id);
    // Exactly the listed folders visible (a played slide's), the root included.
    void setVisibleLayers(const std::vector<int>& ids);
    // The folders of a project, repaired; the root becomes active.
    void restoreLayers(std::vector<LayerRecord> layers);
    // Undo and redo: the active folder stays when it still exists.
    void applyHistoryLayers(const std::vector<LayerRecord>& layers);
    void resetToDefault();
    void requestExpand(int id);
    void clearExpandRequest();

  private:
    bool exists(int id) const { return findLayer(state().layers, id) != nullptr; }
    // A move of `id` under `parent` that would make a cycle.
    bool wouldCycle(int id, int parent) const;
    void setLayers(std::vector<LayerRecord> layers);

    ObjectStore& _objects;
};

}  // namespace tevro
