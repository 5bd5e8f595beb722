// The run's 3D view as the wiring outside the scene reaches it: made at
// start-up and gone at quit, while the bars, menus and hooks made over it may
// still be asked.
#pragma once

#include <functional>
#include <utility>

namespace tevro::scene {

class SceneController;

// Null while there is no view.
using SceneViewSource = std::function<SceneController*()>;

// The view now; an empty source has none.
inline SceneController* viewOf(const SceneViewSource& source) {
    return source ? source() : nullptr;
}

// A call of `step` on the view, made only while there is one.
template <class Controller = SceneController, class... Args>
std::function<void(Args...)> onView(SceneViewSource source, void (Controller::*step)(Args...)) {
    return [source = std::move(source), step](Args... args) {
        if (Controller* view = viewOf(source)) {
            (view->*step)(std::forward<Args>(args)...);
        }
    };
}

}  // namespace tevro::scene
