// Editor state, selection rules and kept view options.
#include "core/model/EditorStore.h"

#include <string_view>
#include <unordered_set>

#include "core/base/i18n/I18n.h"
#include "core/base/prefText.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"

#include <algorithm>

namespace tevro {

namespace {

// Holds the editor's tool, selection, view options and pending placements, and changes them in
// grouped updates so that related fields switch together. Selecting objects drops the selected
// folder and selecting a folder drops the objects, and the primary object, if there is one, is
// among the selected. After an object selection, the active layer follows if all the parts found
// lie in one folder. Most view options are read from storage at construction and written back by
// their setters.
bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Shared by the object selection methods. It belongs inside their update, so nobody sees new
// objects together with the old folder.
void resetGizmoAndFolder(EditorState& s) {
    s.selectedFolderId = std::nullopt;
    s.maniLocate = 1;
}

}  // namespace

// Edge counts as an editing tool although it moves nothing: it works on existing parts, so
// switching to it must keep the selection.
bool isPlacementTool(ToolMode tool) {
    return tool != ToolMode::Move && tool != ToolMode::Rotate && tool != ToolMode::Scale &&
           tool != ToolMode::Edge;
}

std::string toolGuideText(ToolMode tool) {
    return t(std::string("tool.guide.") + choiceToText(tool, TOOL_MODE_NAMES));
}

double perspectiveFov(PerspectiveStrength strength) {
    switch (strength) {
        case PerspectiveStrength::Medium:
            return 40;
        case PerspectiveStrength::Strong:
            return 65;
        // Weak leaves the switch for the return below, which also gives a value outside the enum a
        // result.
        case PerspectiveStrength::Weak:
            break;
    }
    return 20;
}

// Objects can be selected without a primary, since setPrimarySelection accepts none; the most
// recently added one then stands in.
std::optional<std::string> primaryOrLastSelectedId(const EditorState& state) {
    if (state.primarySelectionId) {
        return state.primarySelectionId;
    }
    if (!state.selectedObjectIds.empty()) {
        return state.selectedObjectIds.back();
    }
    return std::nullopt;
}

// Only binds the layer and object stores and must not call them, since stores wired together may
// not all exist yet. Missing or unrecognised stored text falls back to the default for that option
// alone.
EditorStore::EditorStore(LocalStorage& storage, LayerStore& layers, ObjectStore& objects)
    : _storage(storage), _layers(layers), _objects(objects) {
    EditorState s;
    s.coordSpace = choiceFromText(_storage.getItem(COORD_SPACE_KEY), COORD_SPACE_NAMES)
                       .value_or(CoordSpace::World);
    s.drawMode = choiceFromText(_storage.getItem(DRAW_MODE_KEY), DRAW_MODE_NAMES)
                     .value_or(DrawMode::FaceAndEdge);
    s.showShadow = boolFromText(_storage.getItem(SHOW_SHADOW_KEY)).value_or(true);
    s.showFloor = boolFromText(_storage.getItem(SHOW_FLOOR_KEY)).value_or(true);
    s.partsLabelDisplayMode = choiceFromText(_storage.getItem(PARTS_LABEL_DISPLAY_MODE_KEY),
                                             PARTS_LABEL_DISPLAY_MODE_NAMES)
                                  .value_or(PartsLabelDisplayMode::None);
    s.perspectiveStrength =
        choiceFromText(_storage.getItem(PERSPECTIVE_STRENGTH_KEY), PERSPECTIVE_STRENGTH_NAMES)
            .value_or(PerspectiveStrength::Weak);
    s.statusMessage = toolGuideText(ToolMode::Move);
    // The state is filled in locally and handed over once, so no half-loaded state is ever
    // published.
    update([&](EditorState& state) { state = std::move(s); });
}

void EditorStore::keep(const char* key, std::string_view text) {
    // A failed write keeps the value for this run; nothing to tell the user.
    _storage.setItem(key, text);
}

void EditorStore::setToolMode(ToolMode tool) {
    update([&](EditorState& s) {
        s.toolMode = tool;
        s.statusMessage = toolGuideText(tool);
        // A placement tool makes a new object, so the old selection is dropped.
        if (isPlacementTool(tool)) {
            s.selectedObjectIds.clear();
            s.primarySelectionId = std::nullopt;
        }
        // A waiting picture belongs to its tool alone. Any other tool discards it together with
        // its rotation, so neither turns up at the next placement.
        if (tool != ToolMode::AddPicture) {
            s.pendingPictureData = std::nullopt;
            s.picturePlacementRotationStep = 0;
        }
    });
}

void EditorStore::setCoordSpace(CoordSpace space) {
    setField(&EditorState::coordSpace, space);
    keep(COORD_SPACE_KEY, choiceToText(space, COORD_SPACE_NAMES));
}

void EditorStore::toggleCoordSpace() {
    setCoordSpace(state().coordSpace == CoordSpace::World ? CoordSpace::Local : CoordSpace::World);
}

// Replaces the whole selection; no id means select nothing, in which case the active layer stays
// as it is.
void EditorStore::selectObject(const std::optional<std::string>& id) {
    update([&](EditorState& s) {
        s.selectedObjectIds = id ? std::vector<std::string>{*id} : std::vector<std::string>{};
        s.primarySelectionId = id;
        resetGizmoAndFolder(s);
    });
    if (id) {
        syncActiveLayerToSelection({*id});
    }
}

void EditorStore::toggleSelectObject(const std::string& id) {
    update([&](EditorState& s) {
        auto& ids = s.selectedObjectIds;
        if (contains(ids, id)) {
            std::erase(ids, id);
            // Removing another object leaves the primary alone. Removing the primary passes the
            // role to the oldest one left: from a, b, c with a primary, dropping a makes b
            // primary.
            if (s.primarySelectionId == id) {
                s.primarySelectionId =
                    ids.empty() ? std::nullopt : std::optional<std::string>(ids.front());
            }
        } else {
            // Appended at the end, so the list keeps the order of selection, which the first and
            // last fallbacks rely on.
            ids.push_back(id);
            if (!s.primarySelectionId) {
                s.primarySelectionId = id;
            }
        }
        resetGizmoAndFolder(s);
    });
    // Runs after the update, when the state already holds the new list. Removing an object can
    // also move the active layer, if those left share a folder.
    syncActiveLayerToSelection(state().selectedObjectIds);
}

void EditorStore::selectObjects(const std::vector<std::string>& ids) {
    update([&](EditorState& s) {
        s.selectedObjectIds = ids;
        // The primary survives if it is in the new list, so a growing box selection does not keep
        // changing it; otherwise the first id takes over.
        if (!s.primarySelectionId || !contains(ids, *s.primarySelectionId)) {
            s.primarySelectionId =
                ids.empty() ? std::nullopt : std::optional<std::string>(ids.front());
        }
        resetGizmoAndFolder(s);
    });
    syncActiveLayerToSelection(ids);
}

void EditorStore::clearSelection() {
    update([](EditorState& s) {
        s.selectedObjectIds.clear();
        s.primarySelectionId = std::nullopt;
        resetGizmoAndFolder(s);
    });
}

void EditorStore::selectFolder(int folderId) {
    update([&](EditorState& s) {
        s.selectedObjectIds.clear();
        s.primarySelectionId = std::nullopt;
        s.selectedFolderId = folderId;
        // The gizmo place is reset here directly, because resetGizmoAndFolder would clear the
        // folder just chosen.
        s.maniLocate = 1;
    });
}

// An id outside the selection is ignored, which keeps the primary among the selected objects.
void EditorStore::setPrimarySelection(const std::optional<std::string>& id) {
    if (!id) {
        setField(&EditorState::primarySelectionId, std::optional<std::string>{});
    } else if (contains(state().selectedObjectIds, *id)) {
        setField(&EditorState::primarySelectionId, id);
    }
}

void EditorStore::setManiLocate(double value) {
    // Only 0, 1 and 2 are stored; other values become 1, so 1.5 and -3 both give 1.
    setField(&EditorState::maniLocate, value == 0 ? 0 : value == 2 ? 2 : 1);
}

void EditorStore::setDrawMode(DrawMode mode) {
    setField(&EditorState::drawMode, mode);
    keep(DRAW_MODE_KEY, choiceToText(mode, DRAW_MODE_NAMES));
}

void EditorStore::setPartsLabelDisplayMode(PartsLabelDisplayMode mode) {
    setField(&EditorState::partsLabelDisplayMode, mode);
    keep(PARTS_LABEL_DISPLAY_MODE_KEY, choiceToText(mode, PARTS_LABEL_DISPLAY_MODE_NAMES));
}

void EditorStore::setPerspectiveStrength(PerspectiveStrength strength) {
    setField(&EditorState::perspectiveStrength, strength);
    keep(PERSPECTIVE_STRENGTH_KEY, choiceToText(strength, PERSPECTIVE_STRENGTH_NAMES));
}

void EditorStore::toggleShadow() {
    setField(&EditorState::showShadow, !state().showShadow);
    // Read back after the change, so the new value is what gets stored.
    keep(SHOW_SHADOW_KEY, boolToText(state().showShadow));
}

void EditorStore::toggleFloor() {
    setField(&EditorState::showFloor, !state().showFloor);
    keep(SHOW_FLOOR_KEY, boolToText(state().showFloor));
}

// Unlike the shadow and floor switches, this is not written to storage and lasts for this run
// only.
void EditorStore::toggleOrthographic() {
    setField(&EditorState::isOrthographic, !state().isOrthographic);
}

void EditorStore::beginCommentPlacement(const CommentPlacement& placement) {
    setField(&EditorState::pendingCommentPlacement, std::optional<CommentPlacement>(placement));
}

void EditorStore::endCommentPlacement() {
    setField(&EditorState::pendingCommentPlacement, std::optional<CommentPlacement>{});
}

// Sets picture, tool and guide text in one update, so the picture tool never shows without its
// picture. The rotation starts again at 0 for each picture.
void EditorStore::beginPicturePlacement(const PictureData& picture) {
    update([&](EditorState& s) {
        s.pendingPictureData = picture;
        s.toolMode = ToolMode::AddPicture;
        s.statusMessage = toolGuideText(ToolMode::AddPicture);
        s.selectedObjectIds.clear();
        s.primarySelectionId = std::nullopt;
        s.picturePlacementRotationStep = 0;
    });
}

// Forgets the picture but leaves the tool mode as it is; choosing the next tool is up to the
// caller.
void EditorStore::endPicturePlacement() {
    update([](EditorState& s) {
        s.pendingPictureData = std::nullopt;
        s.picturePlacementRotationStep = 0;
    });
}

void EditorStore::cyclePicturePlacementRotation() {
    setField(&EditorState::picturePlacementRotationStep,
             (state().picturePlacementRotationStep + 1) % 4);
}

// Returns to the move tool with no objects selected and no picture waiting. The view options are
// left alone, as they are the user's preferences.
void EditorStore::resetForModeChange() {
    update([](EditorState& s) {
        s.selectedObjectIds.clear();
        s.primarySelectionId = std::nullopt;
        s.maniLocate = 1;
        s.toolMode = ToolMode::Move;
        s.statusMessage = toolGuideText(ToolMode::Move);
        s.pendingPictureData = std::nullopt;
        s.picturePlacementRotationStep = 0;
    });
}

// Makes the folder shared by the given objects the active layer. Ids with no object in the
// document are passed over, and if none is found the active layer stays.
void EditorStore::syncActiveLayerToSelection(const std::vector<std::string>& ids) {
    // One pass over the document: a box may select thousands of parts on every move.
    const std::unordered_set<std::string_view> wanted(ids.begin(), ids.end());
    std::optional<int> folder;
    bool found = false;
    for (const auto& object : _objects.objects()) {
        const BaseModel* model = object.get();
        if (!wanted.count(model->id())) {
            continue;
        }
        // A second folder settles it: with parts in folders 2, 2 and 3 the third ends the search
        // and the active layer stays.
        if (found && folder != model->record().layerId) {
            return;
        }
        folder = model->record().layerId;
        found = true;
    }
    // Setting the layer only when it differs avoids a needless change on each step of a box
    // selection. The dereference relies on found, which is set together with folder.
    if (found && *folder != _layers.state().activeLayerId) {
        _layers.setActiveLayer(*folder);
    }
}

}  // namespace tevro
