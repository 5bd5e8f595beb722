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
    DesignScene() : _scene(std::make_unique<scene::SceneController>()) {
        stores = std::make_unique<DesignStores>(storage, scene());
        scene().connectStores({&stores->objects, &stores->editor, &stores->layers,
                               &stores->appMode, nullptr, &textSize});
    }
    // The controller goes before the stores it was connected to.
    ~DesignScene() {
        _scene->dispose();
        _scene.reset();
        stores.reset();
    }
    DesignScene(const DesignScene&) = delete;
    DesignScene& operator=(const DesignScene&) = delete;

    scene::SceneController& scene() const { return *_scene; }

    LocalStorage storage;
    AnnotationTextSizeStore textSize;
    std::unique_ptr<DesignStores> stores;

  private:
    std::unique_ptr<scene::SceneController> _scene;
};

}  // namespace tevro::test
