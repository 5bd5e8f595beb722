// The floor grid of the 3D view as renderer-neutral line sets: sub lines, main
// lines and the two axis lines through the origin (coloured per vertex). The
// scene adds, hides and uploads them; the grid only rebuilds on real changes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tevro {

using RgbTriple = std::array<float, 3>;

struct GridLineSet {
    std::vector<float> positions;    // x, y, z per vertex; two vertices per segment
    std::vector<float> colors;       // per vertex (axis set only), else empty
    std::uint32_t color = 0xFFFFFF;  // the line material's colour
};

class FloorGrid {
  public:
    static constexpr double AXIS_LIFT_M = 0.001;
    static constexpr double DEFAULT_HALF_EXTENT_M = 10;

    struct State {
        double pitchM = 1;
        int subDiv = 1;
        int halfCells = 10;
    };

    // Ignored when pitchM <= 0 or subDiv is not a whole number of at least 1.
    void rebuild(double pitchM, double subDiv, double halfExtentM = DEFAULT_HALF_EXTENT_M);
    void setLineColors(std::uint32_t main, std::uint32_t sub);
    void setAxisColors(RgbTriple xColor, RgbTriple zColor);
    // Clamped to 0..1; the axis lines sit AXIS_LIFT_M x scale above the floor.
    void setLiftScale(double scale);
    void dispose();

    const State& state() const { return _state; }
    const GridLineSet& subLines() const { return _sub; }
    const GridLineSet& mainLines() const { return _main; }
    const GridLineSet& axisLines() const { return _axis; }
    double axisLift() const { return AXIS_LIFT_M * _liftScale; }
    // Raised whenever any line set changed, so the scene knows to upload again.
    std::uint32_t revision() const { return _revision; }
    // The scene node carries this user-data tag.
    static constexpr const char* TAG = "isFloorDecoration";

  private:
    void writeAxisColors();
    void writeAxisLift();

    State _state;
    GridLineSet _sub{{}, {}, 0xDCDCDC};
    GridLineSet _main{{}, {}, 0xC0C0C0};
    GridLineSet _axis{{}, {}, 0xFFFFFF};
    RgbTriple _xColor{1.0f, 0.2f, 0.2f};
    RgbTriple _zColor{0.2f, 0.4f, 1.0f};
    double _liftScale = 1;
    std::uint32_t _revision = 0;
};

}  // namespace tevro
