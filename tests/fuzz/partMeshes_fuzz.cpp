// Arbitrary sizes, cuts and angles for the part builders: whatever the record
// holds (zero, negative, NaN, infinite, cuts deeper than the part), the meshes
// must come out well formed and finite, never crash.
#include "core/geometry/beamGeometry.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/slantCut.h"
#include "core/geometry/tubeGeometry.h"
#include "core/model/recordFactories.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using namespace tevro;

// Two bytes per value: special values, or a length from -2 m to 2 m.
struct Values {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;

    double next() {
        if (at + 2 > size) {
            return 0.01;
        }
        const unsigned v = data[at] | (unsigned{data[at + 1]} << 8);
        at += 2;
        switch (v % 16) {
            case 0:
                return 0;
            case 1:
                return std::numeric_limits<double>::quiet_NaN();
            case 2:
                return std::numeric_limits<double>::infinity();
            case 3:
                return -1e-7;
            default:
                return (static_cast<double>(v >> 4) / 4095.0 - 0.5) * 4;
        }
    }
    int small(int n) { return at < size ? data[at++] % n : 0; }
};

const char* MODES[] = {"cut", "chamfer45", "round", "roundEllipse", "other"};

void check(const MeshData& m) {
    if (!meshDataProblem(m).empty()) {
        __builtin_trap();
    }
    for (float f : m.normals) {
        if (!std::isfinite(f)) {
            __builtin_trap();
        }
    }
}

// Edge lines: two finite points per segment.
void checkLines(const MeshData& m) {
    if (m.vertexCount() % 2 != 0 || !m.indices.empty()) {
        __builtin_trap();
    }
    for (float f : m.positions) {
        if (!std::isfinite(f)) {
            __builtin_trap();
        }
    }
}

void checkTree(const SceneObject& o) {
    if (o.kind == SceneObjectKind::LineSegments) {
        checkLines(o.geometry);
    } else {
        check(o.geometry);
    }
    for (const SceneObject& c : o.children) {
        checkTree(c);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    Values in{data, size};
    const Vec3 dims{in.next(), in.next(), in.next()};

    ObjectRecord beam = newObjectRecord(ObjectType::Lumber);
    beam.size = dims;
    auto& fields = beam.as<LumberRecord>();
    for (double& a : fields.cutAngles) {
        a = in.next() * 30;
    }
    const int cuts = in.small(6);
    for (int i = 0; i < cuts; ++i) {
        fields.edgeCuts.push_back(
            {in.small(14) - 1, MODES[in.small(5)], in.next() / 10, in.next() / 10});
    }
    checkTree(createBeamMesh(beam));
    std::vector<EdgeCut> fitted = fields.edgeCuts;
    fitEdgeCutDistances(fitted, dims);

    ObjectRecord disc = newObjectRecord(ObjectType::RoundBoard);
    disc.size = dims;
    for (int end = 0; end < 2; ++end) {
        disc.as<RoundBoardRecord>().roundEdgeCuts.push_back(
            {in.small(3), MODES[in.small(5)], in.next() / 10, in.next() / 10});
    }
    checkTree(createRoundBoardMesh(disc));

    ObjectRecord pipe = newObjectRecord(ObjectType::Tube);
    pipe.size = dims;
    pipe.as<TubeRecord>().thickness = in.next() / 10;
    for (int i = 0; i < 3; ++i) {
        pipe.as<TubeRecord>().slantCuts.push_back(
            {in.small(5), in.small(2) ? "y" : "xz", in.next() * 60});
    }
    checkTree(createTubeMesh(pipe));
    const auto clamped = clampSlantCuts(pipe.as<TubeRecord>().slantCuts, dims);
    for (int end = 0; end < 4; ++end) {
        check(buildSlantEndBandGeometry(dims, clamped, end));
        check(buildSlantEndCapGeometry(dims, "circle", findSlantCut(clamped, end), end));
        slantEndEdgeSegment(dims, clamped, end);
    }
    slantPlanBreakpoints(dims, clamped);
    return 0;
}
