// A point of a drawing in view-box units: x to the right, y downwards.
#pragma once

namespace tevro {

struct DiagramPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const DiagramPoint&, const DiagramPoint&) = default;
};

}  // namespace tevro
