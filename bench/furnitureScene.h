// A furniture-like test scene for the renderer benchmarks: 2,000 boards in 50
// cabinets, each board with six face materials of its own and an edge-line
// child, on the view's floor, shadow catcher and lights.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Light.h"
#include "app/render/Scene.h"
#include "app/render/featureEdges.h"
#include "app/render/primitives.h"

namespace tevro::render::bench {

// Constructing the struct below builds the whole scene graph and its camera in one pass. Sizes and
// positions come from a generator with a fixed seed, so they repeat from run to run. Lights, floor
// and shadow catcher follow the parts, and the world matrices are computed last, because computing
// them earlier would miss whatever is placed afterwards.
constexpr int PARTS = 2000;

struct FurnitureScene {
    Scene scene;
    PerspectiveCamera camera{20, 16.0f / 9, 0.01f, 100};
    // Plain pointers that own nothing: each part's shared pointer ends with its loop pass, so
    // these rely on the scene keeping the nodes.
    std::vector<Node*> parts;
    std::shared_ptr<Light> key;

    FurnitureScene() {
        scene.background = colorFromHex(0xE8E8E8);
        // Each part takes five draws: width, height and three position offsets. One more draw
        // would shift all the numbers after it and change the scene being measured.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> size(0.02f, 0.9f);
        auto edgeMaterial = std::make_shared<Material>(Shading::Unlit, colorFromHex(0x503820));
        // Cabinets of 40 boards each on a 10 x 5 grid, 1.2 m apart.
        for (int i = 0; i < PARTS; ++i) {
            const float w = size(random), h = size(random), d = 0.018f;
            std::vector<std::shared_ptr<Material>> faces;
            for (int f = 0; f < 6; ++f) {
                auto m = std::make_shared<Material>(Shading::Standard, colorFromHex(0xC8A070));
                m->roughness = 0.7f;
                m->saturation = 0.5f;
                // Pushes the filled faces slightly back in depth, so that the edge lines lying on
                // them are not lost to depth fighting.
                m->polygonOffset = {true, 1, 1};
                faces.push_back(m);
            }
            const MeshData box = boxMeshData(w, h, d);
            auto part = makeMesh(std::make_shared<Geometry>(box), faces);
            // Part 1234 falls in cabinet 30, which is column 0 and row 3: x starts from -6 and z
            // from 3 * 1.2 - 3 = 0.6, before the random offsets.
            const int cabinet = i / 40;
            part->position = QVector3D(float(cabinet % 10) * 1.2f - 6 + size(random), size(random),
                                       float(cabinet / 10) * 1.2f - 3 + size(random));
            part->quaternion = QQuaternion::fromAxisAndAngle(0, 1, 0, float(i % 4) * 90);
            part->castShadow = true;
            part->receiveShadow = true;
            MeshData edges;
            edges.positions = featureEdges(box, 35);
            // As a child of the part, the lines follow its position and turn.
            part->add(makeLineSegments(std::make_shared<Geometry>(edges), edgeMaterial));
            parts.push_back(part.get());
            scene.add(part);
        }
        scene.add(std::make_shared<Light>(LightKind::Ambient, QVector3D(1, 1, 1), 0.65f));
        key = std::make_shared<Light>(LightKind::Directional, QVector3D(1, 1, 1), 1.0f);
        key->position = QVector3D(5, 8, 5);
        key->castShadow = true;
        key->shadow.mapSize = 2048;
        key->shadow.bias = -0.0005f;
        key->shadow.normalBias = 0.02f;
        scene.add(key);
        scene.add(key->target);
        auto fill = std::make_shared<Light>(LightKind::Directional, QVector3D(1, 1, 1), 0.55f);
        fill->position = QVector3D(0, 5, 5);
        scene.add(fill);

        auto plane = std::make_shared<Geometry>(planeMeshData(20, 20));
        auto floor =
            makeMesh(plane, std::make_shared<Material>(Shading::Unlit, colorFromHex(0xF2F2F2)));
        floor->quaternion = QQuaternion::fromAxisAndAngle(1, 0, 0, -90);
        // The floor lies 2 mm down and the catcher 1 mm down: the gap keeps the two parallel
        // planes from fighting over the same depth, with the catcher on top.
        floor->position = QVector3D(0, -0.002f, 0);
        scene.add(floor);
        auto catcherMaterial = std::make_shared<Material>(Shading::ShadowOnly);
        catcherMaterial->color = QVector3D(0, 0, 0);
        catcherMaterial->opacity = 0.3f;
        catcherMaterial->transparent = true;
        auto catcher = makeMesh(plane, catcherMaterial);
        catcher->quaternion = floor->quaternion;
        catcher->position = QVector3D(0, -0.001f, 0);
        catcher->receiveShadow = true;
        scene.add(catcher);

        camera.position = QVector3D(12, 10, 12);
        camera.lookAt(QVector3D(0, 0, 0));
        scene.updateWorldMatrix();
        camera.updateWorldMatrix();
    }
};

}  // namespace tevro::render::bench
