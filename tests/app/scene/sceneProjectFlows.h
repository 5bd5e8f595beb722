// The project commands over a scene test's document stores, joined as the
// application root joins them: the 3D view's hooks put the saved camera into
// the test's scene controller.
#pragma once

#include <cstdint>

#include "app/project/FileDialogService.h"
#include "app/project/ProjectFlows.h"
#include "app/shell/ProjectFlowsBridge.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/project/AppDialogStore.h"
#include "core/project/RecentFilesStore.h"

namespace tevro::test {

struct SceneProjectFlows {
    SceneProjectFlows(LocalStorage& storage, DesignStores& design,
                      AnnotationTextSizeStore& textSize, const SettingsStore& settings,
                      scene::SceneController& view)
        : slides(groups, [&design] { design.editor.setDirty(true); }),
          cutList(storage),
          dialogs(storage),
          recent(storage, [] { return std::int64_t{1000}; }),
          files(storage, settings),
          flows({design, groups, slides, cutList, textSize, dialogs, recent, settings}, files,
                hooks) {
        hooks.view = [&view] { return &view; };
    }

    MovableGroupStore groups;
    SlideStore slides;
    CutListSettingsStore cutList;
    AppDialogStore dialogs;
    RecentFilesStore recent;
    FileDialogService files;
    SceneProjectHooks hooks;
    ProjectFlows flows;
};

}  // namespace tevro::test
