// SceneController's navigation cube: drawn over the frame in the top-right
// corner after a depth clear, and the pointer routed to it there.
#include "app/manipulators/SpaceNavigation.h"
#include "app/render/GlView.h"
#include "app/render/Renderer.h"
#include "app/scene/SceneController.h"
#include "core/model/AppModeStore.h"

namespace tevro::scene {

namespace {

// Draws the navigation cube over the frame and decides whether a pointer position belongs to it.
// Drawing and the hit test share the same conditions (a canvas, a cube, a mode that shows it) and
// the same square size, so what is seen and what reacts stay together. A point is turned into
// -1..1 coordinates, from which the cube finds the clicked face or updates its hover. Without a
// mode store the cube counts as shown.
bool cubeShownInMode(const AppModeStore* modes) {
    return !modes || !modes->isCutListOrPrintMode();
}

}  // namespace

void ViewCamera::renderSpaceNavigation() {
    if (!_view.canvas() || !_spaceNavigation || !cubeShownInMode(_stores.appMode)) {
        return;
    }
    _spaceNavigation->followMainCamera(_activeCamera->position, getCameraTarget());
    render::Renderer& renderer = _view.canvas()->renderer();
    const QSize size = renderer.size();
    const int side = manipulators::NAV_CUBE_VIEWPORT_PX;
    // Rows count up from the bottom here, so height - side is the top corner; pointer rows in the
    // hit test start at 0 at the top.
    const QRect square(std::max(0, size.width() - side), std::max(0, size.height() - side), side,
                       side);
    // The colour stays: the view shows through the half-transparent faces.
    renderer.autoClear = false;
    renderer.clearDepth();
    renderer.setViewport(square);
    renderer.setScissor(square);
    renderer.setScissorTest(true);
    // A render that throws must not leave the small viewport or autoClear off for the next full
    // frame.
    try {
        renderer.render(_spaceNavigation->scene(), _spaceNavigation->camera());
    } catch (...) {
        renderer.setScissorTest(false);
        renderer.setViewport({});
        renderer.autoClear = true;
        throw;
    }
    renderer.setScissorTest(false);
    renderer.setViewport({});
    renderer.setScissor({});
    renderer.autoClear = true;
}

bool ViewCamera::isPointInSpaceNavigation(double x, double y) const {
    if (!_view.canvas() || !_spaceNavigation || !cubeShownInMode(_stores.appMode)) {
        return false;
    }
    const double w = _view.canvas()->width();
    const double side = manipulators::NAV_CUBE_VIEWPORT_PX;
    return x >= w - side && x <= w && y >= 0 && y <= side;
}

std::optional<QVector2D> ViewCamera::toSpaceNavigationLocal(double x, double y) const {
    if (!_view.canvas()) {
        return std::nullopt;
    }
    const double w = _view.canvas()->width();
    const double side = manipulators::NAV_CUBE_VIEWPORT_PX;
    // With a side of 100 in a view 800 wide, the point (750, 25) gives (0, 0.5); y is flipped so
    // that up is positive.
    return QVector2D(float((x - (w - side)) / side * 2 - 1), float(-(y / side) * 2 + 1));
}

// Tests neither the square nor the mode: a point outside gives coordinates beyond -1..1, so
// isPointInSpaceNavigation is the check to make first.
bool ViewCamera::handleSpaceNavigationClick(double x, double y) {
    if (!_spaceNavigation) {
        return false;
    }
    const std::optional<QVector2D> local = toSpaceNavigationLocal(x, y);
    if (!local) {
        return false;
    }
    const std::optional<std::string> face = _spaceNavigation->CheckFaceClick(*local);
    if (!face) {
        return false;
    }
    setPresetView(*face);
    enterOrthographic(*face);
    return true;
}

bool ViewCamera::updateSpaceNavigationHover(double x, double y) {
    if (!_spaceNavigation) {
        return false;
    }
    if (!isPointInSpaceNavigation(x, y)) {
        _spaceNavigation->ClearHover();
        return false;
    }
    if (const std::optional<QVector2D> local = toSpaceNavigationLocal(x, y)) {
        _spaceNavigation->UpdateHover(*local);
        requestRender();
    }
    return true;
}

}  // namespace tevro::scene
