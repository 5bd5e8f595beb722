/*
 * Builds the line segments of a floor grid centred on the origin, in three sets: sub lines, main
 * lines and the two axes. rebuild replaces all the positions, while the setters change only
 * colours or the height of the axis lines and keep their values for later rebuilds. _revision goes
 * up whenever the stored lines or their look are written.
 */
#include "core/geometry/FloorGrid.h"

#include <algorithm>
#include <cmath>

namespace tevro {

namespace {

void addSegment(std::vector<float>& out, double x0, double y, double z0, double x1, double z1) {
    out.insert(out.end(), {float(x0), float(y), float(z0), float(x1), float(y), float(z1)});
}

}  // namespace

void FloorGrid::rebuild(double pitchM, double subDiv, double halfExtentM) {
    // The negated comparisons also refuse NaN. Refused input leaves the present grid as it is.
    if (!(pitchM > 0) || !std::isfinite(pitchM) || !(subDiv >= 1) || subDiv != std::floor(subDiv) ||
        !(halfExtentM > 0) || !std::isfinite(halfExtentM)) {
        return;
    }
    const int divisions = int(subDiv);
    const double cell = pitchM / divisions;
    const double cells = std::max(1.0, std::ceil(halfExtentM / cell));
    // Rounded up to whole pitches, so that the border and the centre fall on main lines. A pitch
    // of 1 with 4 divisions and a half extent of 2.6 gives 11 cells, then 12, and an extent of 3.
    const int halfCells = int(std::ceil(cells / divisions)) * divisions;
    // The check for empty positions lets the same grid be built again after dispose, which leaves
    // _state unchanged.
    if (pitchM == _state.pitchM && divisions == _state.subDiv && halfCells == _state.halfCells &&
        !_axis.positions.empty()) {
        return;
    }
    const double extent = halfCells * cell;
    GridLineSet sub{{}, {}, _sub.color};
    GridLineSet main{{}, {}, _main.color};
    GridLineSet axis{{}, {}, _axis.color};
    for (int i = 0; i <= 2 * halfCells; ++i) {
        const double d = i * cell - extent;
        if (i == halfCells) {
            // The line along z first, then the one along x: setAxisColors relies on it.
            addSegment(axis.positions, 0, 0, -extent, 0, extent);
            addSegment(axis.positions, -extent, 0, 0, extent, 0);
            continue;
        }
        GridLineSet& target = i % divisions == 0 ? main : sub;
        addSegment(target.positions, d, 0, -extent, d, extent);
        addSegment(target.positions, -extent, 0, d, extent, d);
    }
    // Two segments have 4 vertices of 3 components each. writeAxisColors does nothing until the
    // array has this size.
    axis.colors.assign(12, 0.f);
    _sub = std::move(sub);
    _main = std::move(main);
    _axis = std::move(axis);
    _state = {pitchM, divisions, halfCells};
    // Both work on _axis, so they must follow the moves above.
    writeAxisColors();
    writeAxisLift();
    ++_revision;
}

void FloorGrid::setLineColors(std::uint32_t main, std::uint32_t sub) {
    _main.color = main;
    _sub.color = sub;
    ++_revision;
}

void FloorGrid::setAxisColors(RgbTriple xColor, RgbTriple zColor) {
    _xColor = xColor;
    _zColor = zColor;
    // With no lines yet, the stored colours wait for the next rebuild.
    if (_axis.positions.size() < 4 * 3) {
        return;
    }
    writeAxisColors();
    ++_revision;
}

void FloorGrid::setLiftScale(double scale) {
    _liftScale = std::isfinite(scale) ? std::clamp(scale, 0.0, 1.0) : 1.0;
    writeAxisLift();
    ++_revision;
}

void FloorGrid::dispose() {
    _sub.positions.clear();
    _main.positions.clear();
    _axis.positions.clear();
    _axis.colors.clear();
    ++_revision;
}

void FloorGrid::writeAxisColors() {
    if (_axis.colors.size() < 12) {
        return;
    }
    // Vertices 0 and 1 belong to the line along z, 2 and 3 to the line along x.
    for (int v = 0; v < 4; ++v) {
        const RgbTriple& c = v < 2 ? _zColor : _xColor;
        std::copy(c.begin(), c.end(), _axis.colors.begin() + v * 3);
    }
}

void FloorGrid::writeAxisLift() {
    // Steps through the y components only. The height is set, not added, so repeated calls do not
    // pile up.
    for (std::size_t i = 1; i < _axis.positions.size(); i += 3) {
        _axis.positions[i] = float(axisLift());
    }
}

}  // namespace tevro
