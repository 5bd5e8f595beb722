// What the view does around each frame the loop draws (frame/FrameLoop.cpp):
// what follows the camera, the labels over the canvas, and resizing.
#include "app/scene/SceneController.h"
#include "app/scene/ViewPainter.h"

#include <QWidget>

#include <utility>

#include "app/render/GlView.h"
#include "app/render/Renderer.h"
#include "app/scene/LabelOverlay.h"
#include "app/scene/renderStatsText.h"

namespace tevro::scene {

// What follows the camera: the lights, the floor's lift, the grid and the
// annotations that face or scale with the view.
void SceneController::followCamera() {
    updateFollowLights();
    updateFloorLift();
    updateGrid();
    applyAnnotationPass();
}

void SceneController::updateLabels() {
    if (!_labelOverlay || !_container) {
        return;
    }
    const float w = float(_labelOverlay->width());
    const float h = float(_labelOverlay->height());
    std::vector<ScreenLabel> labels;
    for (const auto& [id, label] : _partsLabelManager.labels()) {
        if (!label.shown) {
            continue;
        }
        const render::Node* root = _meshes.lastRenderNode(id);
        if (!root) {
            continue;
        }
        const render::Node& node = *root;
        if (!node.isVisibleInWorld()) {
            continue;
        }
        const QVector3D ndc = _cameras.active().project(node.worldPosition());
        if (ndc.z() < -1 || ndc.z() > 1) {
            continue;
        }
        labels.push_back({QPointF((ndc.x() + 1) / 2 * w, (1 - ndc.y()) / 2 * h),
                          QString::fromStdString(label.text), ndc.z()});
    }
    _labelOverlay->setLabels(std::move(labels), _partsLabelManager.fontPx(),
                             _partsLabelManager.haloPx());
    _labelOverlay->setBoxLabels(placementLabels(w, h));
    _labelOverlay->setStatsText(renderStatsRequested()
                                    ? renderStatsText(_canvas->renderer().frameCounters())
                                    : QString());
    updateScrewQuickButtons(w, h);
}

void SceneController::handleResize(QWidget* container) {
    if (!_canvas || !container) {
        return;
    }
    const int w = container->width();
    const int h = container->height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The canvas fills its container: a view moved into another layout keeps
    // no size of the one it left.
    if (_canvas->parentWidget() == container && _canvas->geometry() != container->rect()) {
        _canvas->setGeometry(container->rect());
    }
    _cameras.resize(w, h);
    _canvas->renderer().setSize(QSize(w, h));
    requestRender();
    _painter->endPaintStroke();
    if (_selection.area().selecting && _painter->isPaintPanelOpen()) {
        _selection.area().selecting = false;
        _selection.area().armed = false;
        removeSelectionBox();
        _painter->clearAreaPaintPreview();
    }
    if (_labelOverlay) {
        _labelOverlay->resize(w, h);
    }
}

}  // namespace tevro::scene
