// Legacy solid parts: lumber, boards, cylinders, round boards, the DIY materials
// (wave boards, steel and aluminium profiles, tubes, wire meshes) and their cuts.
#include "core/project/legacySolidConversion.h"

#include "core/geometry/slantCut.h"
#include "core/project/legacyConversionSupport.h"
#include "core/records/recordFactories.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tevro::legacy {

namespace {

// Converts solid parts by creating a record with the factory for their kind, filling the common
// members, and then adding what the kind needs: standard data, edge cuts, rounded ends or slant
// cuts. The common step can refuse the element, and it sets the size from which box edge cuts are
// computed, so those cuts must come after it. It also hands back the opacity from the colour,
// which each converter stores itself. SOLID_COLOR applies when no Diffuse colour can be read.
constexpr ColorRgb SOLID_COLOR{0.85, 0.4, 0.1};

// Selects the factory and the fields to fill in convertDiyMaterial. Board is the fallback for
// codes that the table does not know.
enum class DiyKind { WaveBoard, SteelProfile, WireMesh, Tube, Board };

// One table row. A legacy file may give either the name or the row's index, so the order of the
// rows matters as much as their spelling.
struct DiyCode {
    std::string_view name;
    DiyKind kind;
    std::string_view subType;   // wave, wire or tube sub-type, or steel shape
    std::string_view material;  // steel profiles only
};

// By legacy code, 0 to 34.
constexpr std::array<DiyCode, 35> DIY_CODES{{
    {"diyMatTypeWaveBoard1", DiyKind::WaveBoard, "sineSmall", ""},
    {"diyMatTypeWaveBoard2", DiyKind::WaveBoard, "trapezoidal", ""},
    {"diyMatTypeSteelMaterial1", DiyKind::SteelProfile, "lAngle", "steel"},
    {"diyMatTypeSteelMaterial2", DiyKind::SteelProfile, "flatBar", "steel"},
    {"diyMatTypeSteelMaterial3", DiyKind::SteelProfile, "squareTube", "steel"},
    {"diyMatTypeSteelMaterial4", DiyKind::SteelProfile, "channel", "steel"},
    {"diyMatTypeAlumiMaterial1", DiyKind::SteelProfile, "lAngle", "alumi"},
    {"diyMatTypeAlumiMaterial2", DiyKind::SteelProfile, "flatBar", "alumi"},
    {"diyMatTypeAlumiMaterial3", DiyKind::SteelProfile, "squareTube", "alumi"},
    {"diyMatTypeAlumiMaterial4", DiyKind::SteelProfile, "channel", "alumi"},
    {"diyMatTypeSteelMaterial5", DiyKind::SteelProfile, "hBeam", "steel"},
    {"diyMatTypeSteelMaterial6", DiyKind::SteelProfile, "cBeam", "steel"},
    {"diyMatTypeSteelMaterial7", DiyKind::SteelProfile, "tBeam", "steel"},
    {"diyMatTypeWireMesh1", DiyKind::WireMesh, "hex", ""},
    {"diyMatTypeWireMesh2", DiyKind::WireMesh, "square", ""},
    {"diyMatTypeWireMesh3", DiyKind::WireMesh, "diamond", ""},
    {"diyTubeMaterial1", DiyKind::Tube, "pvc", ""},
    {"diyTubeMaterial2", DiyKind::Tube, "steel", ""},
    {"diyTubeMaterial3", DiyKind::Tube, "coated", ""},
    {"diyTubeMaterial4", DiyKind::Tube, "plated", ""},
    {"diyMatTypeSteelMaterialC1", DiyKind::SteelProfile, "lAngle", "steel"},
    {"diyMatTypeSteelMaterialC2", DiyKind::SteelProfile, "flatBar", "steel"},
    {"diyMatTypeSteelMaterialC3", DiyKind::SteelProfile, "squareTube", "steel"},
    {"diyMatTypeSteelMaterialC4", DiyKind::SteelProfile, "channel", "steel"},
    {"diyMatTypeAlumiMaterialC1", DiyKind::SteelProfile, "lAngle", "alumi"},
    {"diyMatTypeAlumiMaterialC2", DiyKind::SteelProfile, "flatBar", "alumi"},
    {"diyMatTypeAlumiMaterialC3", DiyKind::SteelProfile, "squareTube", "alumi"},
    {"diyMatTypeAlumiMaterialC4", DiyKind::SteelProfile, "channel", "alumi"},
    {"diyMatTypeSteelMaterialC5", DiyKind::SteelProfile, "hBeam", "steel"},
    {"diyMatTypeSteelMaterialC6", DiyKind::SteelProfile, "cBeam", "steel"},
    {"diyMatTypeSteelMaterialC7", DiyKind::SteelProfile, "tBeam", "steel"},
    {"diyTubeMaterialCustom1", DiyKind::Tube, "pvc", ""},
    {"diyTubeMaterialCustom2", DiyKind::Tube, "steel", ""},
    {"diyTubeMaterialCustom3", DiyKind::Tube, "coated", ""},
    {"diyTubeMaterialCustom4", DiyKind::Tube, "plated", ""},
}};

// Kept outside the table so that no code or name can select it directly. It has static storage,
// which lets diyCodeOf return a reference to it.
constexpr DiyCode BOARD_CODE{"", DiyKind::Board, "", ""};

// Accepts the material as a number or as a name. "13" selects the hex wire mesh,
// "diyMatTypeWireMesh1" selects the same row, and "40", "-1" or an unknown name gives the board.
const DiyCode& diyCodeOf(const Members& m) {
    const std::string code = m.trimmed("DiyMaterialType");
    std::string_view digits = code;
    // The sign is dropped only for the digit test, so that "-1" counts as a number and fails the
    // range check instead of being searched as a name.
    if (!digits.empty() && digits.front() == '-') {
        digits.remove_prefix(1);
    }
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        const auto value = leadingInteger(code);
        if (value && *value >= 0 && *value < static_cast<long long>(DIY_CODES.size())) {
            return DIY_CODES[static_cast<std::size_t>(*value)];
        }
        return BOARD_CODE;
    }
    for (const DiyCode& entry : DIY_CODES) {
        if (entry.name == code) {
            return entry;
        }
    }
    return BOARD_CODE;
}

// Multiplier from the legacy pitch to the cell size: a pitch of 0.05 gives 1 for a square mesh and
// 0.5 for the other sub-types.
double pitchFactor(std::string_view wireSubType) {
    return wireSubType == "square" ? 20 : 10;
}

// The members every solid kind shares; answers false when position or size is missing.
bool applySolidCommon(ObjectRecord& r, const Members& m, std::string_view tagWord,
                      const ConversionContext& context, std::optional<double>& alphaOpacity) {
    // Both values are read before anything is written, so a false answer leaves the record
    // untouched.
    const auto position = m.vector("Location");
    const auto size = m.vector("Size");
    if (!position || !size) {
        return false;
    }
    r.position = *position;
    r.size = *size;
    applyPlacement(r, m, context);
    const auto name = m.text("CommentText");
    // The tag word is used only when CommentText is absent. A text that is present but empty stays
    // the name, unlike in nameOr.
    r.name = name ? *name : std::string(tagWord);
    if (std::string part = m.trimmed("LinkedCutPartsText"); !part.empty()) {
        r.partName = std::move(part);
    }
    const auto diffuse = m.color("Diffuse");
    r.color = diffuse ? rgbOf(*diffuse) : SOLID_COLOR;
    // The opacity is handed out instead of stored, because its field belongs to the kind-specific
    // part of the record and a matching standard may override it.
    alphaOpacity = opacityOf(diffuse);
    r.textureId = m.positiveWhole("Texture");
    r.defaultPaintId = newPaintId(m, context);
    r.noAggregated = m.isTrue("NoAggregated");
    r.dummy = m.isTrue("Dummy");
    return true;
}

// Addresses of fields inside the caller's record, so that one function can fill lumber, boards and
// cylinders. The record must stay in place while these pointers are used.
struct StandardFields {
    std::optional<StandardRef>* standardRef;
    CommercialFields* commercial;
    std::optional<Vec3>* legacyStandardSize;
};

// The first standard in list order wins. Axes are compared one to one without trying rotations:
// 0.0890 matches 0.0893, but not 0.0900. The pointer refers into the context's set, so that set
// must outlive its use.
const Standard* matchingStandard(const ConversionContext& context, std::string_view kind,
                                 const Vec3& size) {
    if (!context.standards) {
        return nullptr;
    }
    const auto near = [](double a, double b) {
        return std::fabs(a - b) <= STANDARD_SIZE_TOLERANCE;
    };
    for (const Standard& s : context.standards->standards) {
        if (s.targetType == kind && near(s.size.x, size.x) && near(s.size.y, size.y) &&
            near(s.size.z, size.z)) {
            return &s;
        }
    }
    return nullptr;
}

// Makes an empty text count as not given, so that the standard's text can take its place.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

// Prices and the standard link; answers the standard's opacity when it gave one.
std::optional<double> applyStandardInformation(const Members& m, std::string_view kind,
                                               const ConversionContext& context,
                                               StandardFields out) {
    CommercialFields& c = *out.commercial;
    // The element's own values are read first and take precedence. A price or gravity of 0 or less
    // counts as absent and can be filled from the standard below.
    c.unitPrice = m.positive("UnitPrice");
    c.specificGravity = m.positive("SpecificGravity");
    c.brandName = nonEmpty(m.text("BrandName"));
    c.remarks = nonEmpty(m.text("Remarks"));
    const auto standardSize = m.vector("StandardSize");
    // Without a standard size nothing can be matched, so neither the link nor the legacy size is
    // set.
    if (!standardSize) {
        return std::nullopt;
    }
    const Standard* found = matchingStandard(context, kind, *standardSize);
    if (!found) {
        *out.legacyStandardSize = standardSize;
        // With no match, the size from the file has been kept in the record in place of a link.
        return std::nullopt;
    }
    *out.standardRef = makeStandardRef(context.standards->id, *found);
    // Only gaps are filled: an element price of 120 stays 120 even if the standard says 100.
    if (!c.unitPrice)
        c.unitPrice = found->unitPrice;
    if (!c.specificGravity)
        c.specificGravity = found->specificGravity;
    if (!c.brandName)
        c.brandName = nonEmpty(found->brandName);
    if (!c.remarks)
        c.remarks = nonEmpty(found->remarks);
    // The opacity is returned, not stored, so that the caller can weigh it against the colour's
    // alpha. A standard opacity of 1 or more counts as none.
    if (found->opacity && *found->opacity < 1) {
        return found->opacity;
    }
    return std::nullopt;
}

std::optional<std::vector<double>> cutValuesOf(const Members& m) {
    return m.numbers("CutValue", 8);
}

// One rounding: a distance above 0, used for both faces, and the mode text for the cut.
struct RoundEntry {
    double value;
    std::string mode;
};

// The four rounding entries that are above 0, by entry number.
std::array<std::optional<RoundEntry>, 4> roundEntriesOf(const Members& m) {
    std::array<std::optional<RoundEntry>, 4> entries;
    const auto values = m.numbers("RoundValue", 4);
    if (!values) {
        return entries;
    }
    // The modes are optional. Without them every entry becomes "round", and with them only the
    // value 1 selects "chamfer45".
    const auto modes = m.numbers("RoundModes", 4);
    for (std::size_t i = 0; i < 4; ++i) {
        // Entries that are not above 0 stay empty but keep their place, because the callers map
        // the entry number to an edge.
        const double v = (*values)[i];
        if (v > 0) {
            entries[i] = RoundEntry{v, modes && (*modes)[i] == 1 ? "chamfer45" : "round"};
        }
    }
    return entries;
}

// Angle cuts come first and roundings are appended, so one edge can appear in both groups. The
// size must already be the element's own, since the angle cuts are measured from it.
std::vector<EdgeCut> boxEdgeCutsOf(const Members& m, const Vec3& size) {
    std::vector<EdgeCut> cuts;
    if (const auto values = cutValuesOf(m)) {
        cuts = edgeCutsFromCutValues(*values, size);
    }
    // Rounding entries 0, 1, 2 and 3 belong to box edges 4, 6, 7 and 5, in that order.
    static constexpr std::array<int, 4> ROUND_EDGES{4, 6, 7, 5};
    const auto rounds = roundEntriesOf(m);
    for (std::size_t i = 0; i < 4; ++i) {
        if (rounds[i]) {
            cuts.push_back({ROUND_EDGES[i], rounds[i]->mode, rounds[i]->value, rounds[i]->value});
        }
    }
    return cuts;
}

// A round part has two ends: entry 0 goes to end 0 and entry 2 to end 1. Entries 1 and 3 are not
// used here.
std::vector<RoundEdgeCut> roundEndCutsOf(const Members& m) {
    std::vector<RoundEdgeCut> cuts;
    const auto rounds = roundEntriesOf(m);
    if (rounds[0]) {
        cuts.push_back({0, rounds[0]->mode, rounds[0]->value, rounds[0]->value});
    }
    if (rounds[2]) {
        cuts.push_back({1, rounds[2]->mode, rounds[2]->value, rounds[2]->value});
    }
    return cuts;
}

// Uses the same eight angles as the box cuts, but turns them into slant cuts. Wave boards and wire
// meshes ask for the sides as well; steel profiles and tubes do not.
std::vector<SlantCut> slantCutsOf(const Members& m, bool withSides) {
    const auto values = cutValuesOf(m);
    return values ? slantCutsFromCutAngles(*values, withSides) : std::vector<SlantCut>{};
}

// The sub-type of a wire mesh from its material code; square when it names none.
std::string_view wireSubTypeOf(const Members& m) {
    const DiyCode& code = diyCodeOf(m);
    return code.kind == DiyKind::WireMesh ? code.subType : std::string_view("square");
}

// Shared by the wire mesh element and the DIY material with a wire mesh code. The pose and colour
// are left to applySolidCommon.
ObjectRecord wireMeshRecord(std::string_view subType, std::optional<double> pitch,
                            std::optional<double> alpha, std::vector<SlantCut> slantCuts) {
    ObjectRecord r = createWireMeshRecord();
    auto& f = r.as<WireMeshRecord>();
    f.subType = std::string(subType);
    // A missing pitch, or one whose product overflows, leaves the factory's cell size in place.
    if (pitch && std::isfinite(*pitch * pitchFactor(subType))) {
        f.cellSize = *pitch * pitchFactor(subType);
    }
    f.commercial.opacity = alpha;
    f.slantCuts = std::move(slantCuts);
    return r;
}

}  // namespace

// Handles lumber and boards alike; the type picks the factory and also, as text, the kind of
// standard that is searched.
std::optional<ObjectRecord> convertStock(const Members& m, ObjectType type,
                                         std::string_view tagWord,
                                         const ConversionContext& context) {
    ObjectRecord r = type == ObjectType::Lumber ? createLumberRecord() : createBoardRecord();
    std::optional<double> alpha;
    if (!applySolidCommon(r, m, tagWord, context, alpha)) {
        return std::nullopt;
    }
    // One LumberRecord reference serves both types, so the lines below fill either record.
    auto& f = type == ObjectType::Lumber ? r.as<LumberRecord>()
                                         : static_cast<LumberRecord&>(r.as<BoardRecord>());
    const auto standardOpacity = applyStandardInformation(
        m, objectTypeText(type), context, {&f.standardRef, &f.commercial, &f.legacyStandardSize});
    f.edgeCuts = boxEdgeCutsOf(m, r.size);
    // The standard's opacity wins over the colour's alpha: 0.5 from the standard and 0.8 from the
    // colour give 0.5. Without either, the opacity is empty.
    f.commercial.opacity = standardOpacity ? standardOpacity : alpha;
    return r;
}

// Follows convertStock, including the standard lookup, but cuts the two round ends instead of box
// edges.
std::optional<ObjectRecord> convertCylinder(const Members& m, const ConversionContext& context) {
    ObjectRecord r = createCylinderRecord();
    std::optional<double> alpha;
    if (!applySolidCommon(r, m, "cylinder", context, alpha)) {
        return std::nullopt;
    }
    auto& f = r.as<CylinderRecord>();
    const auto standardOpacity = applyStandardInformation(
        m, "cylinder", context, {&f.standardRef, &f.commercial, &f.legacyStandardSize});
    f.roundEdgeCuts = roundEndCutsOf(m);
    f.commercial.opacity = standardOpacity ? standardOpacity : alpha;
    return r;
}

// Only the colour's alpha sets the opacity here, as no standard is looked up and no price members
// are read.
std::optional<ObjectRecord> convertRoundBoard(const Members& m, const ConversionContext& context) {
    ObjectRecord r = createRoundBoardRecord();
    std::optional<double> alpha;
    if (!applySolidCommon(r, m, "roundBoard", context, alpha)) {
        return std::nullopt;
    }
    auto& f = r.as<RoundBoardRecord>();
    f.commercial.opacity = alpha;
    f.roundEdgeCuts = roundEndCutsOf(m);
    return r;
}

// The material code decides the record type before the common members are read, because each case
// assigns a new record and would discard fields set earlier.
std::optional<ObjectRecord> convertDiyMaterial(const Members& m, const ConversionContext& context) {
    const DiyCode& code = diyCodeOf(m);
    // Used by wave boards, steel profiles and tubes. A missing, zero or negative thickness becomes
    // 0.001.
    const double thickness = m.positive("Thickness").value_or(0.001);
    ObjectRecord r;
    switch (code.kind) {
        case DiyKind::WireMesh:
            // No opacity is passed because it is known only after applySolidCommon; it is stored
            // near the end.
            r = wireMeshRecord(code.subType, m.positive("Pitch"), std::nullopt,
                               slantCutsOf(m, true));
            break;
        case DiyKind::WaveBoard: {
            r = createWaveBoardRecord();
            auto& f = r.as<WaveBoardRecord>();
            f.thickness = thickness;
            f.subType = std::string(code.subType);
            f.slantCuts = slantCutsOf(m, true);
            break;
        }
        case DiyKind::SteelProfile: {
            r = createSteelProfileRecord();
            auto& f = r.as<SteelProfileRecord>();
            f.shape = std::string(code.subType);
            f.material = std::string(code.material);
            f.thickness = thickness;
            f.slantCuts = slantCutsOf(m, false);
            break;
        }
        case DiyKind::Tube: {
            r = createTubeRecord();
            auto& f = r.as<TubeRecord>();
            f.thickness = thickness;
            f.subType = std::string(code.subType);
            f.slantCuts = slantCutsOf(m, false);
            break;
        }
        case DiyKind::Board:
            r = createBoardRecord();
            break;
    }
    std::optional<double> alpha;
    if (!applySolidCommon(r, m, "diyMaterial", context, alpha)) {
        return std::nullopt;
    }
    // Board cuts wait until here because they need r.size, which applySolidCommon has just set.
    // The slant cuts above are made from the angles alone.
    if (auto* board = r.tryAs<BoardRecord>()) {
        board->edgeCuts = boxEdgeCutsOf(m, r.size);
    }
    // The lookup answers with a pointer, so a record without commercial fields simply gets no
    // opacity.
    if (CommercialFields* commercial = commercialOf(r)) {
        commercial->opacity = alpha;
    }
    return r;
}

std::optional<ObjectRecord> convertWireMesh(const Members& m, const ConversionContext& context) {
    // A MeshPitch that is missing or not above 0 gives way to Pitch. If neither is usable, the
    // factory's cell size remains.
    const auto pitch = m.positive("MeshPitch") ? m.positive("MeshPitch") : m.positive("Pitch");
    ObjectRecord r = wireMeshRecord(wireSubTypeOf(m), pitch, std::nullopt, slantCutsOf(m, true));
    std::optional<double> alpha;
    if (!applySolidCommon(r, m, "wireMesh", context, alpha)) {
        return std::nullopt;
    }
    r.as<WireMeshRecord>().commercial.opacity = alpha;
    return r;
}

// Turns each legacy angle into a cut across one box edge: the sign picks the edge, and the tangent
// of the angle gives the depth over the full extent of a face. Fewer than eight values give no
// cuts, and values after the eighth are ignored.
std::vector<EdgeCut> edgeCutsFromCutValues(const std::vector<double>& values, const Vec3& size) {
    std::vector<EdgeCut> cuts;
    if (values.size() < 8) {
        return cuts;
    }
    // Links one angle to its two possible edges and to the box dimension the cut spans. When faceA
    // is false, face B takes the full width and face A the offset.
    struct Row {
        int angle;
        int edgePositive;
        int edgeNegative;
        bool faceA;  // face A takes the full width
        double extent;
    };
    // The rows set the order of the resulting cuts, which differs from the order of the angles:
    // angles 0, 2, 4 and 6 come before 1, 3, 5 and 7.
    const std::array<Row, 8> rows{{
        {0, 4, 6, true, size.x},
        {2, 5, 7, true, size.x},
        {4, 4, 5, false, size.z},
        {6, 6, 7, false, size.z},
        {1, 2, 0, true, size.y},
        {3, 1, 3, true, size.y},
        {5, 9, 8, false, size.y},
        {7, 10, 11, false, size.y},
    }};
    std::vector<double> angles = values;
    // Angle 5 has the opposite sign sense to the others. A stored 30 becomes -30 and so selects
    // edge 8, while a stored -30 selects edge 9.
    angles[5] = -angles[5];
    for (const Row& row : rows) {
        const double a = angles[static_cast<std::size_t>(row.angle)];
        // Angles under 0.001 degrees count as no cut, as do values that are not finite.
        if (!std::isfinite(a) || std::fabs(a) < 0.001) {
            continue;
        }
        // For angle 0 at 30 degrees and size.x 0.09, the offset is 0.09 * tan(30) = 0.052, giving
        // edge 4 with face A 0.09 and face B 0.052. For angle 4 at -30 and size.z 0.04, edge 5
        // gets face A 0.023 and face B 0.04.
        const double offset = row.extent * std::tan(std::fabs(a) * std::numbers::pi / 180);
        const double width = row.extent;
        // An angle such as 120 has a negative tangent and is dropped, as is a box without extent
        // on that axis. Written as negated comparisons, the tests also reject NaN.
        if (!(offset > 0) || !std::isfinite(offset) || !(width > 0)) {
            continue;
        }
        EdgeCut cut;
        cut.edgeIndex = a > 0 ? row.edgePositive : row.edgeNegative;
        cut.mode = "cut";
        cut.faceADist = row.faceA ? width : offset;
        cut.faceBDist = row.faceA ? offset : width;
        cuts.push_back(cut);
    }
    return cuts;
}

}  // namespace tevro::legacy
