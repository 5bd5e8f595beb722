// The document's stores wired to each other: history, editor, folders, objects,
// the application mode and the selection commands, for one 3D view and one
// preferences storage.
#pragma once

#include "core/base/LocalStorage.h"
#include "core/model/AppModeStore.h"
#include "core/model/EditorStore.h"
#include "core/model/HistoryStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SceneSink.h"
#include "core/model/SelectionCommands.h"

namespace tevro {

struct DesignStores {
    // The stores keep references to each other; none uses another while
    // being built, so the later members may be named before they exist.
    DesignStores(LocalStorage& storage, SceneSink& scene)
        : objects(history, layers, editor, scene),
          layers(objects),
          editor(storage, layers, objects),
          appMode(editor),
          commands(objects, layers, editor, scene) {}
    DesignStores(const DesignStores&) = delete;
    DesignStores& operator=(const DesignStores&) = delete;

    HistoryStore history;
    ObjectStore objects;
    LayerStore layers;
    EditorStore editor;
    AppModeStore appMode;
    SelectionCommands commands;
};

}  // namespace tevro
