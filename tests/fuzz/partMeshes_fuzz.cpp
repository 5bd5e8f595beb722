// Arbitrary sizes, cuts and angles for the part builders: whatever the record
// holds (zero, negative, NaN, infinite, cuts deeper than the part, any text or
// stored path), the meshes must come out safe to index with finite normals.
#include "meshChecks.h"

#include "core/geometry/FontManager.h"
#include "core/geometry/annotationLines.h"
#include "core/geometry/beamGeometry.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/slantCut.h"
#include "core/geometry/tubeGeometry.h"
#include "core/records/recordFactories.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

using namespace tevro;

// Two bytes per value: special values, or a length from -2 m to 2 m.
struct Values {
    // Borrowed from the fuzzer for the length of one run. The struct is filled by position as
    // {data, size}, so these two fields must stay first and in this order.
    const unsigned char* data;
    std::size_t size;
    // Shared cursor of next(), small() and rest(). Each moves it only over bytes that exist, so it
    // never passes size.
    std::size_t at = 0;

    double next() {
        // With fewer than two bytes left the answer is a plain 0.01 and the cursor stays, so a
        // last single byte is still there for small(). Short inputs therefore still run every
        // builder.
        if (at + 2 > size) {
            return 0.01;
        }
        // Low byte first: the low four bits choose the case, the upper twelve carry the length.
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
                // Bytes 04 80 make v = 0x8004: case 4, v >> 4 = 2048, so (2048 / 4095 - 0.5) * 4
                // is about 0.0005. An upper part of 0 gives -2, and 4095 gives 2.
                return (static_cast<double>(v >> 4) / 4095.0 - 0.5) * 4;
        }
    }
    // One byte brought into 0..n-1, or 0 once the input is used up; n must be above zero.
    int small(int n) { return at < size ? data[at++] % n : 0; }
    // Up to `most` of the bytes that are left, as text; they are used up.
    std::string rest(std::size_t most) {
        // The inner min keeps the unsigned subtraction from wrapping. The text may hold zero bytes
        // and broken UTF-8.
        const std::size_t n = std::min(most, size - std::min(at, size));
        std::string text(reinterpret_cast<const char*>(data) + at, n);
        at += n;
        return text;
    }
};

// Picked with small(5) at both places of use; a new entry is reached only if that number grows
// too.
const char* MODES[] = {"cut", "chamfer45", "round", "roundEllipse", "other"};

void check(const MeshData& m) {
    fuzz::requireBuilt(m);
}

void checkTree(const SceneObject& o) {
    fuzz::requireSceneTree(o);
}

const char* SHAPES[] = {
    "circle",        "cone",          "frustum", "sphere",           "panel",
    "square",        "rightTriangle", "text",    "quadrantCylinder", "roundHole",
    "hexagonalHole", "pipe",          "freeform"};
constexpr int SHAPE_COUNT = sizeof SHAPES / sizeof *SHAPES;
const char* VALUE_POSITIONS[] = {"top", "bottom", "topCenter", "bottomCenter"};
const char* ARROWS[] = {"inside", "outside", "none"};

// The extruded shapes, the annotations and the mesh parts from the same values.
void checkOtherBuilders(Values& in, const Vec3& dims) {
    // The values are drawn from the same cursor the caller has been using, so adding, removing or
    // moving a draw changes what every later byte of a saved input means.
    ObjectRecord extrude = newObjectRecord(ObjectType::Extrude);
    extrude.size = dims;
    auto& part = extrude.as<ExtrudeRecord>();
    part.extrudeShape = SHAPES[in.small(SHAPE_COUNT)];
    // A tenth of next(): finite values fall in -0.2..0.2, while NaN and infinity pass through
    // unchanged.
    part.holeDiameter = in.next() / 10;
    part.topDiameter = in.next() / 10;
    // Text and freeform shapes take the rest of the input as their text.
    if (part.extrudeShape == "text") {
        part.text = in.rest(64);
    } else if (part.extrudeShape == "freeform") {
        // A long path can use up the input; the builders below then run on the fallback values.
        part.svgPath = in.rest(4096);
    }
    checkTree(createExtrudeMesh(extrude));

    ObjectRecord dimension = newObjectRecord(ObjectType::Dimension);
    dimension.size = dims;
    auto& d = dimension.as<DimensionRecord>();
    d.linePattern = in.small(3);
    d.auxLinePattern = in.small(3);
    d.valuePosition = VALUE_POSITIONS[in.small(4)];
    d.arrowType = ARROWS[in.small(3)];
    if (in.small(2)) {
        d.ordinateGroupId = "g";
        d.ordinateIsOrigin = in.small(2) == 1;
        d.ordinateTextLevel = in.small(3);
    }
    SceneObject dimensionMesh = createDimensionMesh(dimension);
    // fabs removes the sign only, so zero, NaN and infinity still reach the scaling. The tree is
    // checked after this step, not before.
    applyDimensionLinePatternScale(dimensionMesh, std::fabs(in.next()) / 100);
    checkTree(dimensionMesh);

    ObjectRecord protractor = newObjectRecord(ObjectType::Protractor);
    protractor.size = dims;
    protractor.as<ProtractorRecord>().angle = in.next() * 200;
    protractor.as<ProtractorRecord>().linePattern = in.small(3);
    checkTree(createProtractorMesh(protractor));

    ObjectRecord picture = newObjectRecord(ObjectType::Picture);
    picture.size = dims;
    // Quarter turns from -360 to 360; an exhausted input gives -360.
    picture.as<PictureRecord>().contentRotation = in.small(9) * 90 - 360;
    checkTree(createPictureMesh(picture));

    ObjectRecord polygon = newObjectRecord(ObjectType::Polygon);
    std::vector<Vec3> vertices;
    // The count is drawn once, before the coordinates: 0 to 8 points, finite ones within
    // -100..100.
    for (int i = in.small(9); i > 0; --i) {
        vertices.push_back({in.next() * 50, in.next() * 50, in.next() * 50});
    }
    std::vector<PolygonFace> faces;
    for (int f = in.small(5); f > 0; --f) {
        PolygonFace face;
        // 0 to 5 corners, so empty faces and faces of one or two corners occur as well.
        for (int i = in.small(6); i > 0; --i) {
            // -1 to 10 against at most 8 vertices: negative and too large indices are meant to
            // reach the builder.
            face.indices.push_back(in.small(12) - 1);
        }
        // -1 to 2, while the record holds two materials or none, so this index can miss as well.
        face.materialIndex = in.small(4) - 1;
        faces.push_back(face);
    }
    polygon.as<PolygonRecord>().vertices = vertices;
    polygon.as<PolygonRecord>().faces = faces;
    if (in.small(2)) {
        polygon.as<PolygonRecord>().materials = std::vector<PolygonMaterial>(2);
    }
    checkTree(createPolygonMesh(polygon));
}

// Text parts need the outline font: the one the Debian font package installs.
class InstalledFonts : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        // Only the one font path is answered; every other request is told the asset does not
        // exist.
        if (path != FONT_JP_FILE.path) {
            return std::nullopt;
        }
        std::ifstream in("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                         std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Static because only its address is handed over, and it has to outlive this call.
    static InstalledFonts fonts;
    FontManager::getInstance().setAssetSource(&fonts);
    // libFuzzer calls this once before the first input. Waiting here keeps the result of a text
    // shape from depending on how far the loading has come.
    FontManager::getInstance().LoadJP().wait();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    Values in{data, size};
    // A braced list is evaluated left to right, so the first six bytes are x, y and z in that
    // order.
    const Vec3 dims{in.next(), in.next(), in.next()};

    ObjectRecord beam = newObjectRecord(ObjectType::Lumber);
    beam.size = dims;
    auto& fields = beam.as<LumberRecord>();
    for (double& a : fields.cutAngles) {
        a = in.next() * 30;
    }
    const int cuts = in.small(6);
    for (int i = 0; i < cuts; ++i) {
        // Edge numbers run from -1 to 12, and the same edge may be cut more than once.
        fields.edgeCuts.push_back(
            {in.small(14) - 1, MODES[in.small(5)], in.next() / 10, in.next() / 10});
    }
    checkTree(createBeamMesh(beam));
    // Fitted on a copy, leaving the record as it was built. Nothing is asserted about the
    // distances; the call only has to return.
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
        // Three cuts over end numbers 0 to 4, so an end can be named twice, and 4 lies outside the
        // ends tried below. Finite angles reach 120 either way.
        pipe.as<TubeRecord>().slantCuts.push_back(
            {in.small(5), in.small(2) ? "y" : "xz", in.next() * 60});
    }
    checkTree(createTubeMesh(pipe));
    const auto clamped = clampSlantCuts(pipe.as<TubeRecord>().slantCuts, dims);
    for (int end = 0; end < 4; ++end) {
        // Called directly with the clamped cuts, for each of the ends 0 to 3, whatever the whole
        // tube above was built from.
        check(buildSlantEndBandGeometry(dims, clamped, end));
        check(buildSlantEndCapGeometry(dims, "circle", findSlantCut(clamped, end), end));
        slantEndEdgeSegment(dims, clamped, end);
    }
    slantPlanBreakpoints(dims, clamped);
    // Last, because a text or freeform shape may take all the bytes that are left.
    checkOtherBuilders(in, dims);
    return 0;
}
