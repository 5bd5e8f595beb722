// What the cut editors of the edge tool share: the cone handle and its
// carrier's turn, and a cone drag's pointer travel in metres, measured in the
// pixels of the view the drag happens in.
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QQuaternion>
#include <QVector3D>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/manipulators/edgeCutRules.h"
#include "app/render/Drawable.h"
#include "app/render/Raycaster.h"
#include "core/records/ValueRecords.h"

namespace tevro::render {
class Camera;
}  // namespace tevro::render

namespace tevro::manipulators {

inline constexpr float CUT_CONE_STEM_LENGTH = 0.05333f;
inline constexpr std::uint32_t EDGE_HIGHLIGHT_COLOR = 0xFF2020;
inline constexpr std::uint32_t EDGE_CONE_A_COLOR = 0xFF4444;
inline constexpr std::uint32_t EDGE_CONE_B_COLOR = 0x4488FF;

// A hittable cone along its carrier's +y, its centre 0.09333 up.
std::shared_ptr<render::Drawable> makeCutCone(std::uint32_t colour);
// The stem from the carrier's origin to the cone's base.
std::shared_ptr<render::Drawable> makeCutConeStem(std::uint32_t colour);
// Turns a carrier's +y onto a direction.
QQuaternion carrierTurnOnto(const Vec3& direction);

struct CutHandleHits {
    std::optional<EdgeCone> cone;  // A unless B is hit nearer
    int pick = -1;                 // index of the first pick shape hit
};
CutHandleHits hitCutHandles(const std::vector<render::Intersection>& hits,
                            const render::Node* coneA, const render::Node* coneB,
                            const std::vector<std::shared_ptr<render::Drawable>>& picks);

// How far the pointer moved along the screen image of a world direction at a
// point, in metres at that point; `moved` and `viewSize` in the view's pixels.
double coneDragMetres(const render::Camera& camera, const QVector3D& point, const Vec3& direction,
                      QPointF moved, QSizeF viewSize);

}  // namespace tevro::manipulators
