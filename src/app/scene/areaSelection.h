// The state of a box selection drawn over the view, from the press that arms
// it to the release.
#pragma once

#include <QPointF>

#include <optional>
#include <string>
#include <vector>

#include "app/scene/AreaCrossingCache.h"

namespace tevro::scene {

struct AreaSelection {
    QPointF start;                     // the press, canvas pixels
    bool armed = false;                // a drag from the press draws a box
    bool selecting = false;            // the box is drawn
    std::vector<std::string> baseIds;  // the selection at the press (Shift adds to it)
    // What the last move gave the store: the same ids again leave the store alone.
    std::optional<std::vector<std::string>> lastIds;
    std::vector<std::string> touched;  // what the last move's box crossed
    // True while a move tells the store its selection, right after bringing the
    // renderer copies up to date.
    bool previewing = false;
    // Kept from box to box: the camera mostly stays between two drags.
    AreaCrossingCache crossings;
};

}  // namespace tevro::scene
