// The view a walk-through left, given back when it ends.
#pragma once

#include <QVector3D>

namespace tevro::scene {

struct WalkthroughSaved {
    QVector3D position, target;
    float fov;
    bool wasOrthographic;
};

}  // namespace tevro::scene
