// SelectionCommands' painting: whole objects, the selection and single faces.
#include "core/model/SelectionCommands.h"

#include "core/model/EditorStore.h"
#include "core/model/SceneSink.h"

#include <algorithm>

namespace tevro {

namespace {

// The face's paint set in place, or added after the others; no paint takes it away.
FaceOverrides withFacePaint(FaceOverrides overrides, std::string_view face,
                            const std::optional<std::string>& paintId) {
    // At most one entry matches, since a face that already has one is changed in place further
    // down and never added twice.
    const auto it = std::find_if(overrides.begin(), overrides.end(),
                                 [&](const auto& entry) { return entry.first == face; });
    if (!paintId) {
        if (it != overrides.end()) {
            overrides.erase(it);
        }
    } else if (it != overrides.end()) {
        it->second = *paintId;
    } else {
        // The key is copied into a string of its own because `face` only views text the caller
        // owns.
        overrides.emplace_back(std::string(face), *paintId);
    }
    return overrides;
}

// Decides how applyPaintToFace stores a paint: objects of these two types keep one per face, other
// types take it as their default paint.
bool hasNamedFaces(ObjectType type) {
    return type == ObjectType::Lumber || type == ObjectType::Board;
}

}  // namespace

// Ids that no longer name an object are dropped before history is touched, so a call that finds
// none opens no undo step and rebuilds nothing.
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
    // With `deferHistory` no step is opened or committed here, so a caller can put several paint
    // calls into one step of its own.
    if (!options.deferHistory) {
        _objects.saveSnapshot();
    }
    // Face paints are cleared along with setting the default, or faces painted earlier would keep
    // their old paint. An empty `paintId` therefore leaves the object with no paint at all.
    for (const std::string& id : existing) {
        _objects.edit(id, [&](ObjectRecord& r) {
            r.defaultPaintId = paintId;
            r.faceOverrides.reset();
        });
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
    // An unknown object or face key returns before the snapshot, so no step is left open.
    const BaseModel* model = _objects.findObject(id);
    if (!model || std::find(FACE_KEYS.begin(), FACE_KEYS.end(), face) == FACE_KEYS.end()) {
        return;
    }
    if (!options.deferHistory) {
        _objects.saveSnapshot();
    }
    _objects.edit(id, [&](ObjectRecord& r) {
        if (hasNamedFaces(r.type())) {
            // An object without overrides starts from an empty list. Removing the last entry
            // leaves an empty list, not an absent one.
            r.faceOverrides =
                withFacePaint(r.faceOverrides.value_or(FaceOverrides{}), face, paintId);
        } else {
            r.defaultPaintId = paintId;
        }
    });
    _scene.rebuildMesh(id);
    if (!options.deferHistory) {
        _objects.commitPendingSnapshot();
    }
}

}  // namespace tevro
