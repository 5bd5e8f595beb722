// The radial menu's press, hold, hover and close.
#include "app/scene/RadialMenuControl.h"

#include <cmath>

#include "app/panels/TimerSource.h"
#include "app/render/GlView.h"
#include "app/scene/OrbitControls.h"
#include "app/scene/SceneController.h"
#include "app/scene/ViewPainter.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/EditorStore.h"

namespace tevro::scene {

RadialMenuControl::~RadialMenuControl() {
    // The timer's callback holds this object, so it must not fire afterwards. The host is tracked
    // by a QPointer, which is null when its parent widget has already deleted it, and deleting
    // null does nothing.
    if (_radialPressTimer) {
        _scene.timers().cancelTimer(_radialPressTimer);
    }
    delete _host.data();
}

double RadialMenuControl::scale() const {
    const SettingsStore* settings = _scene.stores().settings;
    return settings ? settings->state().uiZoom : 1;
}

bool RadialMenuControl::canOpenRadialMenu() const {
    const SettingsStore* settings = _scene.stores().settings;
    const EditorStore* editor = _scene.stores().editor;
    if (!settings || !settings->state().radialMenuEnabled || !editor) {
        return false;
    }
    // rfind with position 0 tests for a prefix: a tool name that begins with "add" or "measure"
    // blocks the menu, one with the word further in does not.
    const std::string tool = choiceToText(editor->state().toolMode, TOOL_MODE_NAMES);
    return !_scene.isWalkthroughActive() && !_scene.isCameraKeyModeActive() &&
           !_scene.isMovablePlayingBySlide() &&
           !_scene.viewPainter().isInPaintMode() && tool.rfind("add", 0) != 0 &&
           tool.rfind("measure", 0) != 0 && !_scene.isGizmoDragging() &&
           _scene.hoverTarget() != nullptr;
}

std::optional<RadialBounds> RadialMenuControl::viewBounds() const {
    const render::GlView* canvas = _scene.canvas();
    if (!canvas || !_scene.getRenderer()) {
        return std::nullopt;
    }
    return RadialBounds{0, 0, double(canvas->width()), double(canvas->height())};
}

void RadialMenuControl::beginRadialPress(QPointF canvasPx) {
    cancelRadialPress();
    if (!canOpenRadialMenu()) {
        return;
    }
    _radialPressOrigin = canvasPx;
    _radialPressTimer = _scene.timers().startTimer(RADIAL_PRESS_MS, [this] {
        // The id counts as spent once the timer has fired; zeroing it first makes isPressPending
        // false and keeps cancelRadialPress from cancelling it.
        _radialPressTimer = 0;
        openRadialMenu();
    });
}

void RadialMenuControl::cancelRadialPress() {
    if (_radialPressTimer) {
        _scene.timers().cancelTimer(_radialPressTimer);
        _radialPressTimer = 0;
    }
    _radialPressOrigin.reset();
}

void RadialMenuControl::pressMoved(QPointF canvasPx) {
    if (!_radialPressOrigin) {
        return;
    }
    // Measured from where the press began, not from the last move, so slow drift adds up: 3 by 4
    // px is exactly 5 and still holds, 4 by 4 is about 5.7 and cancels.
    const QPointF d = canvasPx - *_radialPressOrigin;
    if (std::hypot(d.x(), d.y()) > RADIAL_CANCEL_MOVE_PX) {
        cancelRadialPress();
    }
}

void RadialMenuControl::openRadialMenu() {
    if (!_radialPressOrigin) {
        return;
    }
    // Asked again because the state may have changed during the hold, for example through a gizmo
    // drag. It also guarantees the settings store that is read below.
    if (!canOpenRadialMenu()) {
        cancelRadialPress();
        return;
    }
    const std::optional<RadialBounds> bounds = viewBounds();
    if (!bounds) {
        return;
    }
    const double s = scale();
    const RadialPoint centre =
        clampRadialCenter(_radialPressOrigin->x(), _radialPressOrigin->y(), *bounds, s);
    _radialPressOrigin.reset();
    _radialMenuOpen = true;
    // The session takes its own copy of the slots, so a settings change while the menu is open
    // does not shift the sectors.
    _store.open({centre.x, centre.y, _scene.stores().settings->state().radialMenuSlots,
                 std::nullopt, true});
    _scene.radialMenuOpened();
    showSession();
}

void RadialMenuControl::updateRadialMenuHover(QPointF canvasPx) {
    const std::optional<RadialMenuSession>& session = _store.state().session;
    if (!session) {
        return;
    }
    const RadialHit hit = hitTestRadialMenu(canvasPx.x() - session->centerX,
                                            canvasPx.y() - session->centerY,
                                            int(session->slots.size()), scale());
    const int* sector = std::get_if<int>(&hit);
    _store.setActiveIndex(sector ? std::optional<int>(*sector) : std::nullopt);
    showSession();
}

void RadialMenuControl::closeRadialMenu(bool run) {
    if (!_radialMenuOpen) {
        return;
    }
    // A copy, because the store drops its session on close while the slots and the lit index are
    // still needed to run the action.
    const std::optional<RadialMenuSession> session = _store.state().session;
    if (run && session && session->pressing && !session->activeIndex) {
        // Released on the hub or outside the ring: the menu stays for a click.
        _store.releasePress();
        return;
    }
    // The menu is closed before the action runs, so an action that ends up closing the menu again
    // returns at the first check.
    _radialMenuOpen = false;
    _store.close();
    cancelRadialPress();
    _scene.radialMenuClosed();
    showSession();
    if (!run || !session || !session->activeIndex) {
        return;
    }
    const std::size_t index = std::size_t(*session->activeIndex);
    const std::optional<std::string>& actionId =
        index < session->slots.size() ? session->slots[index].actionId : std::nullopt;
    if (actionId && canRunAction && runAction && canRunAction(*actionId)) {
        runAction(*actionId);
    }
}

std::vector<RadialItem> RadialMenuControl::items() const {
    std::vector<RadialItem> out;
    const std::optional<RadialMenuSession>& session = _store.state().session;
    if (!session) {
        return out;
    }
    for (const RadialSlot& slot : session->slots) {
        RadialItem item;
        // An empty slot still gives an item, blank and disabled, so item positions match the slots
        // and the sector indices.
        if (slot.actionId) {
            item.label = labelFor ? labelFor(*slot.actionId) : std::string();
            item.enabled = !item.label.empty() && canRunAction && canRunAction(*slot.actionId);
        }
        out.push_back(std::move(item));
    }
    return out;
}

void RadialMenuControl::showSession() {
    QWidget* parent = _scene.canvas() ? _scene.canvas()->parentWidget() : nullptr;
    // The host is made for the first session and then kept; when the session ends it is handed
    // none and hides.
    if (!_host && parent && _store.state().session) {
        _host = new RadialMenuHost(parent);
    }
    if (_host) {
        _host->present(_store.state().session, items(), scale(), reducedMotion);
    }
}

}  // namespace tevro::scene
