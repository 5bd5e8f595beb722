// The view's starting camera, floor and outline settings, the preset view
// directions, and the view a design file keeps.
#pragma once

#include <QVector3D>

#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ValueRecords.h"

namespace tevro::scene {

// The direction from the orbit target to the camera for a preset view.
std::optional<QVector3D> presetViewDirection(const std::string& name);
inline constexpr double CAMERA_MOVE_MS = 300;
inline constexpr double DROP_EFFECT_MS = 250;

inline const QVector3D CAMERA_HOME_POSITION(3, 2.5f, 3);
inline const QVector3D CAMERA_HOME_TARGET(0, 0, 0);
inline constexpr float FLOOR_Y_M = -0.002f;
inline constexpr float FLOOR_SHADOW_Y_M = -0.001f;
// Sine of the view elevation above which the floor keeps its full lift.
inline constexpr float FLOOR_LIFT_FULL_ELEVATION = 0.1f;
inline constexpr std::uint32_t SCENE_BACKGROUND = 0xE8E8E8;
inline constexpr std::uint32_t FLOOR_COLOR = 0xF2F2F2;
inline constexpr float OUTLINE_WIDTH_PX = 4;
inline constexpr std::uint32_t OUTLINE_COLOR = 0x333333;

// The view a design file keeps.
struct DocumentOrthoView {
    std::optional<std::string> face;
    double zoom = 1;
    double left = -5, right = 5, top = 5, bottom = -5;
};
struct DocumentView {
    Vec3 position;
    Vec3 target;
    std::optional<DocumentOrthoView> ortho;
};

}  // namespace tevro::scene
