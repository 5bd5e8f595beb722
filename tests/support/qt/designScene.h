// A fresh scene controller with the document stores connected, without a view,
// for tests that drive the scene through the stores.
#pragma once

#include <memory>

#include "app/scene/SceneController.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/model/DesignStores.h"

namespace tevro::test {

class DesignScene {
  public:
    DesignScene() {
        scene::SceneController::resetInstance();
        stores = std::make_unique<DesignStores>(storage, scene());
        scene().connectStores({&stores->objects, &stores->editor, &stores->layers,
                               &stores->appMode, nullptr, &textSize});
    }
    ~DesignScene() {
        scene::SceneController::resetInstance();
        stores.reset();
    }
    DesignScene(const DesignScene&) = delete;
    DesignScene& operator=(const DesignScene&) = delete;

    static scene::SceneController& scene() { return scene::SceneController::getInstance(); }

    LocalStorage storage;
    AnnotationTextSizeStore textSize;
    std::unique_ptr<DesignStores> stores;
};

}  // namespace tevro::test
