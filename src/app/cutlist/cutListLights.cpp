/*
 * Adds a hemisphere light and a directional light to the scene and sets its environment at a
 * reduced strength.
 */
#include "app/cutlist/cutListLights.h"

#include "app/render/Environment.h"
#include "app/render/Light.h"
#include "app/render/Scene.h"

namespace tevro {
namespace {

constexpr float CUT_LIST_ENVIRONMENT_INTENSITY = 0.4f;

}  // namespace

void addCutListLights(render::Scene& scene, std::shared_ptr<render::Environment> environment) {
    // Sky and ground are neutral greys, about 0.67 and 0.27 per channel, so this light shades
    // without tinting.
    auto sky = std::make_shared<render::Light>(render::LightKind::Hemisphere,
                                               QVector3D(0xAA / 255.f, 0xAA / 255.f, 0xAA / 255.f), 3.f);
    sky->groundColor = QVector3D(0x44 / 255.f, 0x44 / 255.f, 0x44 / 255.f);
    scene.add(sky);
    auto sun = std::make_shared<render::Light>(render::LightKind::Directional, QVector3D(1, 1, 1), 2.f);
    sun->position = QVector3D(0, 20, 0);
    scene.add(sun);
    scene.environment = std::move(environment);
    scene.environmentIntensity = CUT_LIST_ENVIRONMENT_INTENSITY;
}

}  // namespace tevro
