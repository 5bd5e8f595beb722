// SelectionCommands' painting: whole objects, the selection and single faces.
#include "core/model/SelectionCommands.h"

#include "core/model/EditorStore.h"
#include "core/model/SceneSink.h"

#include <algorithm>

namespace tevro {

namespace {

const Json DISCARDED(Json::value_t::discarded);

bool hasNamedFaces(ObjectType type) {
    return type == ObjectType::Lumber || type == ObjectType::Board;
}

}  // namespace

void SelectionCommands::applyPaintToObjects(const std::vector<std::string>& ids,
                                            const std::optional<std::string>& paintId,
                                            PaintOptions options) {
    std::vector<std::string> existing;
    for (const std::string& id : ids) {
        if (_objects.findObject(id)) {
            existing.push_back(id);
        }
    }
    if (existing.empty()) {
        return;
    }
    if (!options.deferHistory) {
        _objects.saveSnapshot();
    }
    for (const std::string& id : existing) {
        Json patch{{"defaultPaintId", paintId ? Json(*paintId) : DISCARDED}};
        if (hasNamedFaces(_objects.findObject(id)->type())) {
            patch["faceOverrides"] = DISCARDED;
        }
        _objects.updateObject(id, patch);
        _scene.rebuildMesh(id);
    }
    if (!options.deferHistory) {
        _objects.commitPendingSnapshot();
    }
}

void SelectionCommands::applyPaintToSelected(const std::optional<std::string>& paintId) {
    applyPaintToObjects(_editor.state().selectedObjectIds, paintId);
}

void SelectionCommands::applyPaintToObject(std::string id,
                                           const std::optional<std::string>& paintId,
                                           PaintOptions options) {
    applyPaintToObjects({id}, paintId, options);
}

void SelectionCommands::applyPaintToFace(std::string id, std::string_view face,
                                         const std::optional<std::string>& paintId,
                                         PaintOptions options) {
    const BaseModel* model = _objects.findObject(id);
    if (!model || std::find(FACE_KEYS.begin(), FACE_KEYS.end(), face) == FACE_KEYS.end()) {
        return;
    }
    Json patch;
    if (hasNamedFaces(model->type())) {
        Json overrides = Json::object();
        for (const auto& [key, paint] : model->record().faceOverrides.value_or(FaceOverrides{})) {
            overrides[key] = paint;
        }
        if (paintId) {
            overrides[std::string(face)] = *paintId;
        } else {
            overrides.erase(std::string(face));
        }
        patch["faceOverrides"] = std::move(overrides);
    } else {
        patch["defaultPaintId"] = paintId ? Json(*paintId) : DISCARDED;
    }
    if (!options.deferHistory) {
        _objects.saveSnapshot();
    }
    _objects.updateObject(id, patch);
    _scene.rebuildMesh(id);
    if (!options.deferHistory) {
        _objects.commitPendingSnapshot();
    }
}

}  // namespace tevro
