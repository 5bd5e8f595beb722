// A fixture's own 3D view: made in its SetUp, gone in its TearDown, and
// reached by the viewports it makes through `viewSource`, which finds none
// once it went.
#pragma once

#include <memory>

#include "app/scene/SceneController.h"
#include "app/scene/SceneViewSource.h"

namespace tevro::scene {

struct SceneViewOwner {
    SceneController& scene() { return *_view; }
    SceneViewSource viewSource() {
        return [this] { return _view.get(); };
    }

    std::unique_ptr<SceneController> _view;
};

}  // namespace tevro::scene
