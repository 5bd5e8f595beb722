// The scene controller's side of the placement tools: making them at the first
// mount, the floor point under the pointer, and the read-outs they pin in the
// world projected for the label overlay.
#include "app/render/Raycaster.h"
#include "app/scene/AnnotationPlacementTools.h"
#include "app/scene/CommentPlacementPopup.h"
#include "app/scene/DimensionTools.h"
#include "app/scene/SceneController.h"
#include "core/geometry/wireMeshTextures.h"

namespace tevro::scene {

void SceneController::createPlacementTools() {
    TextureRef dot;
    dot.path = SNAP_DOT_URL;
    dot.clampToEdge = true;
    _dimensionTools = std::make_unique<DimensionTools>(*this, _meshes.textures().textureFor(dot));
    _annotationTools = std::make_unique<AnnotationPlacementTools>(*this);
    if (_container) {
        _commentPopup = new CommentPlacementPopup(*this, _container);
    }
}

CommentPlacementPopup* SceneController::commentPopup() const {
    return _commentPopup.data();
}

bool SceneController::placementClick(const PointerClick& click) {
    return (_dimensionTools && _dimensionTools->handleClick(click)) ||
           (_annotationTools && _annotationTools->handleClick(click));
}

bool SceneController::placementRightPress() {
    return (_dimensionTools && _dimensionTools->handleRightPress()) ||
           (_annotationTools && _annotationTools->handleRightPress());
}

void SceneController::placementPointerMove() {
    if (_dimensionTools) {
        _dimensionTools->handlePointerMove();
    }
    if (_annotationTools) {
        _annotationTools->handlePointerMove();
    }
}

bool SceneController::placementKey(const ViewKey& key) {
    return (_dimensionTools && _dimensionTools->handleKey(key)) ||
           (_annotationTools && _annotationTools->handleKey(key));
}

void SceneController::placementToolChange(ToolMode before, ToolMode after) {
    if (_dimensionTools) {
        _dimensionTools->handleToolChange(before, after);
    }
    if (_annotationTools) {
        _annotationTools->handleToolChange(before, after);
    }
}

void SceneController::cancelPlacements() {
    if (_dimensionTools) {
        _dimensionTools->cancelAll();
    }
    if (_annotationTools) {
        _annotationTools->cancelAll();
    }
}

std::optional<Vec3> SceneController::raycastFloorPoint() {
    if (!_floor) {
        return std::nullopt;
    }
    _activeCamera->updateWorldMatrix();
    _floor->updateWorldMatrix(true, false);
    render::Raycaster caster;
    caster.setFromCamera(QVector2D(_lastMouseNdc), *_activeCamera);
    const std::vector<render::Intersection> hits = caster.intersectObject(*_floor, false);
    if (hits.empty()) {
        return std::nullopt;
    }
    const QVector3D& p = hits.front().point;
    return Vec3{p.x(), p.y(), p.z()};
}

std::vector<BoxLabel> SceneController::placementLabels(float width, float height) const {
    std::vector<BoxLabel> out;
    if (!_dimensionTools) {
        return out;
    }
    for (const manipulators::AnchoredLabel& label : _dimensionTools->labels()) {
        const QVector3D ndc = _activeCamera->project(
            QVector3D(float(label.position.x), float(label.position.y), float(label.position.z)));
        if (ndc.z() < -1 || ndc.z() > 1) {
            continue;
        }
        BoxLabel box;
        box.center = QPointF((ndc.x() + 1) / 2 * width, (1 - ndc.y()) / 2 * height);
        box.text = QString::fromStdString(label.text);
        box.background = QColor(255, 255, 255, int(label.style.backgroundAlpha * 255 + 0.5));
        const std::uint32_t rgb = label.style.borderRgb;
        box.border = QColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
        box.borderPx = label.style.borderPx;
        box.fontPx = label.style.fontPx;
        box.monospace = label.style.monospace;
        box.bold = label.style.bold;
        out.push_back(box);
    }
    return out;
}

}  // namespace tevro::scene
