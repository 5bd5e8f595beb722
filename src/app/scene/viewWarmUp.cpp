// The warm-up scene: boards of both part looks (full and reduced saturation)
// with shadows, edge lines of both kinds, the outline, in a small viewport.
#include "app/scene/viewWarmUp.h"

#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Environment.h"
#include "app/render/Geometry.h"
#include "app/render/Light.h"
#include "app/render/OutlineRenderer.h"
#include "app/render/Renderer.h"
#include "app/render/Scene.h"
#include "app/render/featureEdges.h"
#include "app/render/primitives.h"
#include "app/scene/MeshMirror.h"
#include "app/scene/sceneDefaults.h"

namespace tevro::scene {

namespace {

// Enough parts of one look that they batch as a design's do.
constexpr int WARM_PARTS = 8;
constexpr int WARM_VIEW_PX = 16;

// The polygon offset pushes the faces slightly back in depth, so the edge lines lying exactly on
// them aren't lost to depth fighting.
std::shared_ptr<render::Material> partLook(float saturation) {
    auto m = std::make_shared<render::Material>(render::Shading::Standard, QVector3D(0.8f, 0.6f, 0.4f));
    m->roughness = 0.7f;
    m->saturation = saturation;
    m->polygonOffset = {true, 1, 1};
    return m;
}

std::shared_ptr<render::Material> edgeLook(bool vertexColors) {
    auto m = std::make_shared<render::Material>(render::Shading::Unlit, QVector3D(0.2f, 0.2f, 0.2f));
    m->vertexColors = vertexColors;
    return m;
}

// A row of boards, each with its feature edges.
void addBoards(render::Scene& scene, const std::shared_ptr<render::Material>& look,
               bool vertexColorEdges, float z, std::vector<render::Drawable*>& boards) {
    for (int i = 0; i < WARM_PARTS; ++i) {
        auto board = render::makeMesh(
            std::make_shared<render::Geometry>(render::boxMeshData(0.4f, 0.05f, 0.3f)), look);
        // The boards run from x = -2 to 1.5 in steps of 0.5. Each is 0.4 wide, which leaves a gap
        // of 0.1.
        board->position = QVector3D(float(i) * 0.5f - 2, 0, z);
        board->castShadow = board->receiveShadow = true;
        MeshData edges;
        edges.positions = render::featureEdges(board->geometry->data(), 1);
        auto geometry = std::make_shared<render::Geometry>(std::move(edges));
        if (vertexColorEdges) {
            // The colour array gets as many floats as the position array has entries, all at the
            // same 0.2 grey as the edge material.
            geometry->setColors(std::vector<float>(geometry->data().positions.size(), 0.2f));
        }
        board->add(render::makeLineSegments(std::move(geometry), edgeLook(vertexColorEdges)));
        // The plain pointer has to be taken before the board is moved into the scene. It owns
        // nothing, so `boards` is usable only while the scene keeps its nodes.
        boards.push_back(board.get());
        scene.add(std::move(board));
    }
}

}  // namespace

// Draws a temporary scene once through the given renderer, then its outline on top, and afterwards
// resets the renderer settings it changed. An uninitialised renderer is left untouched.
void warmUpViewPrograms(render::Renderer& renderer,
                        const std::shared_ptr<render::Environment>& environment) {
    if (!renderer.isInitialized()) {
        return;
    }
    render::Scene scene;
    scene.environment = environment;
    scene.add(std::make_shared<render::Light>(render::LightKind::Ambient));
    auto sun = std::make_shared<render::Light>(render::LightKind::Directional);
    sun->position = QVector3D(5, 8, 5);
    sun->castShadow = true;
    scene.add(sun);
    std::vector<render::Drawable*> boards;
    addBoards(scene, partLook(1), false, 0, boards);
    // The second row differs in both saturation and edge colouring, so two rows cover both
    // variants of each.
    addBoards(scene, partLook(MeshMirror::PART_SATURATION), true, 0.5f, boards);

    render::PerspectiveCamera camera(40, 1, 0.1f, 100);
    camera.position = QVector3D(0, 4, 5);
    camera.lookAt(QVector3D(0, 0, 0));
    // The camera isn't part of the scene, so its matrix is brought up to date here, after the
    // position and direction are set.
    camera.updateWorldMatrix();

    render::OutlineRenderer outline(
        &renderer, render::OutlineRenderer::Options{OUTLINE_WIDTH_PX, render::colorFromHex(OUTLINE_COLOR), 1});
    outline.setEnabled(true);
    for (render::Drawable* board : boards) {
        outline.add(*board, "board");
    }

    const bool shadows = renderer.shadowsEnabled;
    // Shadows are forced on for this frame even if the view has them off; the saved setting
    // returns below.
    renderer.shadowsEnabled = true;
    renderer.setViewport(QRect(0, 0, WARM_VIEW_PX, WARM_VIEW_PX));
    renderer.render(scene, camera);
    outline.syncTransforms(std::vector<render::Node*>(boards.begin(), boards.end()));
    // Without this the outline pass would clear the boards just drawn instead of drawing over
    // them.
    renderer.autoClear = false;
    outline.renderOutline(camera);
    renderer.autoClear = true;
    renderer.setViewport(QRect());
    renderer.shadowsEnabled = shadows;
    // The shadow map was last drawn for these boards and this sun, so it is marked stale before
    // the real view uses the renderer again.
    renderer.invalidateShadowMap();
    // The outline was given the boards, so it is released before the scene that holds them.
    outline.dispose();
    render::disposeSubtree(scene);
}

}  // namespace tevro::scene
