// The press logic of the radial menu: a left press held still for 300 ms on
// an object opens the ring around the pointer (kept inside the view); the
// user moves onto a sector and releases, or releases on the hub and clicks.
// The chosen slot runs as its key would, when the action may run now.
#pragma once

#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scene/RadialMenuHost.h"
#include "app/scene/RadialMenuStore.h"
#include "app/scene/radialMenuGeometry.h"

namespace tevro::scene {

class SceneController;

class RadialMenuControl {
  public:
    explicit RadialMenuControl(SceneController& scene) : _scene(scene) {}
    ~RadialMenuControl();
    RadialMenuControl(const RadialMenuControl&) = delete;
    RadialMenuControl& operator=(const RadialMenuControl&) = delete;

    // The shortcut table's answers, set by the shell; unset, every slot is dim.
    std::function<bool(const std::string& actionId)> canRunAction;
    std::function<void(const std::string& actionId)> runAction;
    // The slot's label text, empty for an action without one.
    std::function<std::string(const std::string& actionId)> labelFor;
    // Defaults to what the platform says.
    bool reducedMotion = platformPrefersReducedMotion();

    RadialMenuStore& store() { return _store; }
    bool isOpen() const { return _radialMenuOpen; }
    bool isPressPending() const { return _radialPressTimer != 0; }
    RadialMenuHost* host() const { return _host; }

    bool canOpenRadialMenu() const;
    std::optional<RadialBounds> viewBounds() const;
    void beginRadialPress(QPointF canvasPx);
    void cancelRadialPress();
    // The pointer moved while a press is pending: more than 5 px cancels it.
    void pressMoved(QPointF canvasPx);
    void openRadialMenu();
    void updateRadialMenuHover(QPointF canvasPx);
    void closeRadialMenu(bool run);
    std::vector<RadialItem> items() const;

  private:
    double scale() const;
    void showSession();

    SceneController& _scene;
    RadialMenuStore _store;
    int _radialPressTimer = 0;
    std::optional<QPointF> _radialPressOrigin;
    bool _radialMenuOpen = false;
    QPointer<RadialMenuHost> _host;
};

}  // namespace tevro::scene
