// Gathers the system report: the host's device and hardware facts, the
// graphics, the 3D view's pixel ratio and frame rate, the window's screen and
// the system's language.
#pragma once

#include <QObject>

#include <functional>
#include <string>

#include "app/online/systemInfo.h"
#include "app/scene/SceneViewSource.h"

class QWidget;

namespace tevro {

// `done` runs later, unless `context` went first; the screen is `window`'s, the
// graphics, pixel ratio and frame rate `view`'s when there is one then.
void collectSystemInfo(const std::string& graphicsQuality, QWidget* window, QObject* context,
                       std::function<void(SystemInfo)> done, scene::SceneViewSource view = {});

}  // namespace tevro
