// The project file's paints: the paint shelf store's snapshot, read with the
// shelf file's rules, so a bad paint in a project drops alone.
#include "app/scene/SceneController.h"
#include "app/shell/ProjectFlowsBridge.h"
#include "core/base/consoleLog.h"
#include "core/paint/paintJson.h"

namespace tevro {

Json SceneProjectHooks::paintSnapshot() {
    if (!paintShelf) {
        return ProjectHooks::paintSnapshot();
    }
    const PaintShelf& snapshot = paintShelf->state().snapshot;
    return snapshot.paints.empty() ? Json::object() : Json(paintShelfToJson(snapshot));
}

void SceneProjectHooks::restorePaintSnapshot(const Json& snapshot) {
    if (!paintShelf) {
        return ProjectHooks::restorePaintSnapshot(snapshot);
    }
    paintShelf->restoreSnapshot(
        paintShelfFromJson(snapshot, [](const std::string& warning) { consoleWarn(warning); }));
    if (scene::SceneController* controller = scene::viewOf(view)) {
        controller->rebuildAllMeshes();
    }
}

void SceneProjectHooks::clearPaintSnapshot() {
    if (!paintShelf) {
        return ProjectHooks::clearPaintSnapshot();
    }
    paintShelf->clearSnapshot();
}

}  // namespace tevro
