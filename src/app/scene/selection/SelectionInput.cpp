// The pick ray and what it hits, and the hover marks under the pointer.
#include "app/scene/selection/SelectionInput.h"

#include <algorithm>

#include "app/manipulators/HoverRenderer.h"
#include "app/manipulators/Manipulator.h"
#include "app/render/Camera.h"
#include "app/render/GlView.h"
#include "app/scene/SceneController.h"
#include "app/scene/ViewPainter.h"
#include "app/scene/modelLookup.h"
#include "app/scene/snapDotTexture.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/paint/PaintToolStore.h"

namespace tevro::scene {

namespace {

// Gives no value for a null node or one without a size tag, so that a candidate without a size
// stays distinct from one of size zero.
std::optional<Vec3> sizeOf(const render::Node* node) {
    if (!node || !node->tags.objectSize) {
        return std::nullopt;
    }
    const QVector3D s = *node->tags.objectSize;
    return Vec3{s.x(), s.y(), s.z()};
}

}  // namespace

// The stores, meshes and selected id are bound by reference, so the view must outlive this object.
// The selected id changes under a running method once it selects a part; code that needs the
// earlier value copies it or compares first.
SelectionInput::SelectionInput(SceneController& view)
    : _view(view),
      _stores(view.stores()),
      _meshes(view.meshes()),
      _selectedMeshId(view.selectedMeshId()) {}

// Defined here because the header only declares HoverRenderer, and the unique_ptr needs the full
// type to delete it.
SelectionInput::~SelectionInput() = default;

void SelectionInput::requestRender() {
    _view.requestRender();
}

void SelectionInput::createHoverRenderer() {
    // The two lookups capture this, which holds because the renderer is owned here and goes no
    // later than this object.
    _hoverRenderer = std::make_unique<manipulators::HoverRenderer>(
        _view.drawnScene(), manipulators::HoverDocument{
                    [this](const std::string& id) { return _meshes.models().find(id); },
                    [this](int groupId) { return _meshes.models().groupMembers(groupId); }},
        snapDotTexture(_meshes.textures()));
}

// Narrower than clearHoverVisuals: the slanted end's overlay and the paint previews stay, and no
// frame is requested here.
void SelectionInput::hideHover() {
    _hoverTarget.reset();
    if (_hoverRenderer) {
        _hoverRenderer->hide();
    }
}

// Afterwards updateHoverHighlight returns at its first test until createHoverRenderer has run
// again.
void SelectionInput::dispose() {
    _hoverTarget.reset();
    _hoverRenderer.reset();
}

// Two separate walks up the parents, so that a comment wins over a registered object even when the
// object is nearer to the hit. If the parent has an id and the grandparent a comment container,
// the container is returned; a single walk would stop at the parent.
render::Node* SelectionInput::findCommentOrRegisteredContainer(render::Node* hit) const {
    for (render::Node* n = hit; n; n = n->parent()) {
        if (n->tags.commentContainer) {
            return n->tags.commentContainer;
        }
    }
    for (render::Node* n = hit; n; n = n->parent()) {
        if (!n->tags.objectId.empty()) {
            return n;
        }
    }
    return nullptr;
}

void SelectionInput::setPickRay(QPointF canvasPx) {
    const double w = _view.canvas() ? _view.canvas()->width() : 0;
    const double h = _view.canvas() ? _view.canvas()->height() : 0;
    // Without a canvas, or with an empty one, the ray goes through the middle of the view, which
    // avoids dividing by zero.
    if (w <= 0 || h <= 0) {
        _mouse = QPointF(0, 0);
    } else {
        // Pixels to -1..1 with y turned over: on 800 by 600, the point (200, 150) becomes (-0.5,
        // 0.5).
        _mouse = QPointF(canvasPx.x() / w * 2 - 1, -(canvasPx.y() / h) * 2 + 1);
    }
    // The ray is built from the camera's world matrix, so that has to be current before
    // setFromCamera.
    _view.getActiveCamera().updateWorldMatrix();
    // Only surfaces count: a line within a world unit of the ray is no hit.
    _raycaster.lineThreshold = 0;
    _raycaster.pointThreshold = 0;
    _raycaster.setFromCamera(QVector2D(_mouse), _view.getActiveCamera());
}

// Casts the ray as it was last set, so setPickRay must run first. Plain parts are cast without
// their children and the others with them; the hits are then reduced to one candidate for each
// container.
PickCandidates SelectionInput::collectPickCandidates() {
    std::vector<render::Node*> plain;
    std::vector<render::Node*> recursive;
    const ModelLookup& models = _meshes.models();
    for (const auto& [id, node] : _view.pickableNodes()) {
        const BaseModel* model = models.find(id);
        if (model && model->needsRecursiveRaycast()) {
            recursive.push_back(node);
            for (const auto& child : node->tags.overlayChildren) {
                // Overlay children are cast as entries of their own, so their matrices are brought
                // up to date before the ray meets them.
                child->updateWorldMatrix(true, true);
                recursive.push_back(child.get());
            }
        } else {
            plain.push_back(node);
        }
    }
    PickCandidates out;
    std::vector<render::Intersection> hits = _raycaster.intersectObjects(plain, false);
    for (render::Intersection& hit : _raycaster.intersectObjects(recursive, true)) {
        // The recursive cast can reach hidden descendants; those are dropped before they can stand
        // for their container.
        if (hit.object && hit.object->isVisibleInWorld()) {
            out.recursiveIntersects.push_back(hit);
        }
    }
    hits.insert(hits.end(), out.recursiveIntersects.begin(), out.recursiveIntersects.end());
    for (const render::Intersection& hit : hits) {
        render::Node* container = findCommentOrRegisteredContainer(hit.object);
        if (!container) {
            continue;
        }
        // The first hit met stands for its container. Plain hits come first in the list, so a
        // container hit in both casts keeps the plain one; the final order comes from the sort
        // below.
        const bool seen = std::any_of(out.candidates.begin(), out.candidates.end(),
                                      [&](const auto& c) { return c.container == container; });
        if (!seen) {
            out.candidates.push_back({hit.distance, sizeOf(container), container, hit});
        }
    }
    manipulators::sortPickCandidates(out.candidates);
    return out;
}

void SelectionInput::updateHoverHighlight(QPointF ndc, double width, double height,
                                          bool gizmoHovered) {
    if (!_hoverRenderer || !_stores.editor) {
        return;
    }
    // Stored before the modes branch off, so that lastMouseNdc is also current in paint mode and
    // with the edge tool.
    _lastMouseNdc = ndc;
    if (_view.viewPainter().isInPaintMode()) {
        _hoverTarget.reset();
        _hoverRenderer->hide();
        if (_stores.paintTool->state().paintScope == PaintScope::Pick) {
            _view.viewPainter().clearPaintHoverHighlight();
        } else {
            _view.viewPainter().updatePaintHoverHighlight(ndc);
        }
        requestRender();
        return;
    }
    _view.viewPainter().clearPaintHoverHighlight();
    const ToolMode tool = _stores.editor->state().toolMode;
    const auto meshOf = [this](const std::string& id) -> const SceneObject* {
        return _meshes.mesh(id);
    };
    // Comes before the gizmo test on purpose: the edge tool ignores `gizmoHovered` and asks the
    // manipulator about its edge cone itself.
    if (tool == ToolMode::Edge && width > 0 && height > 0) {
        updateEdgeToolHover(ndc, width, height);
        return;
    }
    if (gizmoHovered || tool == ToolMode::Edge || width <= 0 || height <= 0) {
        clearHoverVisuals();
        return;
    }
    manipulators::PickSnapOptions options;
    options.includeVertices = tool == ToolMode::AddDimension ||
                              tool == ToolMode::AddOrdinateDimension ||
                              tool == ToolMode::AddProtractor || tool == ToolMode::AddComment ||
                              tool == ToolMode::MeasureDistance;
    _view.getActiveCamera().updateWorldMatrix();
    std::optional<manipulators::HoverTarget> target = manipulators::pickSnapCandidates(
        ndc, _view.getActiveCamera(), width, height, _view.snapMeshes(), options);
    // The target is stored whatever the tool; the switch below only decides whether a mark is
    // drawn, so hoverTarget() can hold a target while nothing is lit.
    _hoverTarget = target ? std::make_unique<manipulators::HoverTarget>(*target) : nullptr;
    switch (tool) {
        case ToolMode::AddScrew:
        case ToolMode::AddPicture:
        case ToolMode::AddComment:
        case ToolMode::AddTextBoard:
        case ToolMode::MeasureDistance:
            _hoverRenderer->hide();
            break;
        case ToolMode::AddDimension:
            // Only corners light up here; an edge or face under the pointer stays the hover target
            // without a mark.
            if (_hoverTarget && _hoverTarget->kind == manipulators::HoverKind::Vertex) {
                _hoverRenderer->update(_hoverTarget.get(), meshOf);
            } else {
                _hoverRenderer->hide();
            }
            break;
        default:
            _hoverRenderer->update(_hoverTarget.get(), meshOf);
            break;
    }
    requestRender();
}

// The call without arguments takes the slanted end's overlay out of the scene.
void SelectionInput::clearHoverVisuals() {
    _hoverTarget.reset();
    setSlantHoverOverlay();
    if (_hoverRenderer) {
        _hoverRenderer->hide();
    }
    _view.viewPainter().clearPaintHoverHighlight();
    _view.viewPainter().clearAreaPaintPreview();
    requestRender();
}

}  // namespace tevro::scene
