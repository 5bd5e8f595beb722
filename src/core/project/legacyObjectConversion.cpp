// The per-kind rules that map legacy object elements onto current records.
#include "core/project/legacyObjectConversion.h"

#include "core/geometry/screwGeometry.h"
#include "core/geometry/slantCut.h"
#include "core/model/objectText.h"
#include "core/model/recordFactories.h"
#include "core/project/legacyValueForms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tevro::legacy {

namespace {

constexpr ColorRgb SOLID_COLOR{0.85, 0.4, 0.1};
constexpr ColorRgb GREY{0.5, 0.5, 0.5};
constexpr ColorRgb ANNOTATION_COLOR{0.2, 0.2, 0.2};
constexpr ColorRgb SCREW_COLOR{0.75, 0.75, 0.75};

// The members of one object element, looked up anywhere below it.
class Members {
  public:
    explicit Members(pugi::xml_node node) : _node(node) {}

    pugi::xml_node node() const { return _node; }
    pugi::xml_node element(const char* name) const { return inside(_node, name); }
    std::optional<std::string> text(const char* name) const { return textInside(_node, name); }
    std::string trimmed(const char* name) const { return trim(text(name).value_or("")); }
    bool isTrue(const char* name) const { return isTrueText(text(name)); }
    bool isFalse(const char* name) const { return isFalseText(text(name)); }

    std::optional<double> number(const char* name) const {
        const auto t = text(name);
        return t ? leadingNumber(*t) : std::nullopt;
    }
    std::optional<double> positive(const char* name) const {
        const auto v = number(name);
        return v && *v > 0 ? v : std::nullopt;
    }
    std::optional<long long> integer(const char* name) const {
        const auto t = text(name);
        return t ? leadingInteger(*t) : std::nullopt;
    }
    int smallInteger(const char* name, int fallback) const {
        const auto v = integer(name);
        return v && *v >= INT_MIN && *v <= INT_MAX ? static_cast<int>(*v) : fallback;
    }
    // A whole number above 0 (texture ids), else 0.
    int positiveWhole(const char* name) const {
        const auto v = number(name);
        if (v && *v > 0 && *v <= INT_MAX && std::floor(*v) == *v) {
            return static_cast<int>(*v);
        }
        return 0;
    }
    std::optional<Vec3> vector(const char* name) const {
        const auto t = text(name);
        return t ? parseVectorText(*t) : std::nullopt;
    }
    std::optional<ColorRgba> color(const char* name) const {
        const auto t = text(name);
        return t ? parseColorText(*t) : std::nullopt;
    }
    std::optional<std::vector<double>> numbers(const char* name, std::size_t count) const {
        const auto t = text(name);
        return t ? parseNumberList(*t, count) : std::nullopt;
    }

  private:
    pugi::xml_node _node;
};

ColorRgb rgbOf(const ColorRgba& c) {
    return {c.r, c.g, c.b};
}

// Opacity from a colour's alpha, only when it is below 1.
std::optional<double> opacityOf(const std::optional<ColorRgba>& color) {
    if (color && color->a < 1) {
        return std::max(0.0, color->a);
    }
    return std::nullopt;
}

std::string objectIdOf(const Members& m) {
    const std::string unique = m.trimmed("UniqueID");
    return unique.empty() ? std::string() : "legacy-" + unique;
}

int newLayerId(const Members& m, const ConversionContext& context) {
    const long long old = m.integer("Layer").value_or(0);
    if (context.layerIds) {
        if (auto it = context.layerIds->find(old); it != context.layerIds->end()) {
            return it->second;
        }
    }
    return 0;
}

std::optional<std::string> newPaintId(const Members& m, const ConversionContext& context) {
    const auto old = m.integer("PaintID");
    if (old && context.paintIds) {
        if (auto it = context.paintIds->find(*old); it != context.paintIds->end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

// Quaternion, visibility, group and folder: what every kind reads.
void applyPlacement(ObjectRecord& r, const Members& m, const ConversionContext& context) {
    const auto quaternion = m.text("Quaternion");
    r.quaternion = quaternion ? parseQuaternionText(*quaternion).value_or(IDENTITY_QUATERNION)
                              : IDENTITY_QUATERNION;
    r.visible = !m.isTrue("Hide");
    r.groupId = m.smallInteger("GroupID", 0);
    r.layerId = newLayerId(m, context);
    if (std::string id = objectIdOf(m); !id.empty()) {
        r.id = std::move(id);
    }
}

std::string nameOr(const Members& m, std::string_view defaultKey) {
    std::string text = m.text("CommentText").value_or("");
    return text.empty() ? objectText(defaultKey) : text;
}

std::string modelNameOf(const Members& m) {
    std::string name = m.text("ModelName").value_or("");
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    return name;
}

// Nothing when a point would no longer be a finite number.
std::optional<std::vector<Vec3>> scaled(std::vector<Vec3> points, double factor) {
    for (Vec3& p : points) {
        p = {p.x * factor, p.y * factor, p.z * factor};
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return std::nullopt;
        }
    }
    return points;
}

// ---- Solids ----

enum class DiyKind { WaveBoard, SteelProfile, WireMesh, Tube, Board };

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

constexpr DiyCode BOARD_CODE{"", DiyKind::Board, "", ""};

const DiyCode& diyCodeOf(const Members& m) {
    const std::string code = m.trimmed("DiyMaterialType");
    std::string_view digits = code;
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

double pitchFactor(std::string_view wireSubType) {
    return wireSubType == "square" ? 20 : 10;
}

// The members every solid kind shares; answers false when position or size is missing.
bool applySolidCommon(ObjectRecord& r, const Members& m, std::string_view tagWord,
                      const ConversionContext& context, std::optional<double>& alphaOpacity) {
    const auto position = m.vector("Location");
    const auto size = m.vector("Size");
    if (!position || !size) {
        return false;
    }
    r.position = *position;
    r.size = *size;
    applyPlacement(r, m, context);
    const auto name = m.text("CommentText");
    r.name = name ? *name : std::string(tagWord);
    if (std::string part = m.trimmed("LinkedCutPartsText"); !part.empty()) {
        r.partName = std::move(part);
    }
    const auto diffuse = m.color("Diffuse");
    r.color = diffuse ? rgbOf(*diffuse) : SOLID_COLOR;
    alphaOpacity = opacityOf(diffuse);
    r.textureId = m.positiveWhole("Texture");
    r.defaultPaintId = newPaintId(m, context);
    r.noAggregated = m.isTrue("NoAggregated");
    r.dummy = m.isTrue("Dummy");
    return true;
}

struct StandardFields {
    std::optional<StandardRef>* standardRef;
    CommercialFields* commercial;
    std::optional<Vec3>* legacyStandardSize;
};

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

std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}

// Prices and the standard link; answers the standard's opacity when it gave one.
std::optional<double> applyStandardInformation(const Members& m, std::string_view kind,
                                               const ConversionContext& context,
                                               StandardFields out) {
    CommercialFields& c = *out.commercial;
    c.unitPrice = m.positive("UnitPrice");
    c.specificGravity = m.positive("SpecificGravity");
    c.brandName = nonEmpty(m.text("BrandName"));
    c.remarks = nonEmpty(m.text("Remarks"));
    const auto standardSize = m.vector("StandardSize");
    if (!standardSize) {
        return std::nullopt;
    }
    const Standard* found = matchingStandard(context, kind, *standardSize);
    if (!found) {
        *out.legacyStandardSize = standardSize;
        return std::nullopt;
    }
    *out.standardRef = makeStandardRef(context.standards->id, *found);
    if (!c.unitPrice)
        c.unitPrice = found->unitPrice;
    if (!c.specificGravity)
        c.specificGravity = found->specificGravity;
    if (!c.brandName)
        c.brandName = nonEmpty(found->brandName);
    if (!c.remarks)
        c.remarks = nonEmpty(found->remarks);
    if (found->opacity && *found->opacity < 1) {
        return found->opacity;
    }
    return std::nullopt;
}

std::optional<std::vector<double>> cutValuesOf(const Members& m) {
    return m.numbers("CutValue", 8);
}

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
    const auto modes = m.numbers("RoundModes", 4);
    for (std::size_t i = 0; i < 4; ++i) {
        const double v = (*values)[i];
        if (v > 0) {
            entries[i] = RoundEntry{v, modes && (*modes)[i] == 1 ? "chamfer45" : "round"};
        }
    }
    return entries;
}

std::vector<EdgeCut> boxEdgeCutsOf(const Members& m, const Vec3& size) {
    std::vector<EdgeCut> cuts;
    if (const auto values = cutValuesOf(m)) {
        cuts = edgeCutsFromCutValues(*values, size);
    }
    static constexpr std::array<int, 4> ROUND_EDGES{4, 6, 7, 5};
    const auto rounds = roundEntriesOf(m);
    for (std::size_t i = 0; i < 4; ++i) {
        if (rounds[i]) {
            cuts.push_back({ROUND_EDGES[i], rounds[i]->mode, rounds[i]->value, rounds[i]->value});
        }
    }
    return cuts;
}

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

std::vector<SlantCut> slantCutsOf(const Members& m, bool withSides) {
    const auto values = cutValuesOf(m);
    return values ? slantCutsFromCutAngles(*values, withSides) : std::vector<SlantCut>{};
}

std::optional<ObjectRecord> convertStock(const Members& m, ObjectType type,
                                         std::string_view tagWord,
                                         const ConversionContext& context) {
    ObjectRecord r = type == ObjectType::Lumber ? createLumberRecord() : createBoardRecord();
    std::optional<double> alpha;
    if (!applySolidCommon(r, m, tagWord, context, alpha)) {
        return std::nullopt;
    }
    auto& f = type == ObjectType::Lumber ? r.as<LumberRecord>()
                                         : static_cast<LumberRecord&>(r.as<BoardRecord>());
    const auto standardOpacity = applyStandardInformation(
        m, objectTypeText(type), context, {&f.standardRef, &f.commercial, &f.legacyStandardSize});
    f.edgeCuts = boxEdgeCutsOf(m, r.size);
    f.commercial.opacity = standardOpacity ? standardOpacity : alpha;
    return r;
}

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

// The sub-type of a wire mesh from its material code; square when it names none.
std::string_view wireSubTypeOf(const Members& m) {
    const DiyCode& code = diyCodeOf(m);
    return code.kind == DiyKind::WireMesh ? code.subType : std::string_view("square");
}

ObjectRecord wireMeshRecord(std::string_view subType, std::optional<double> pitch,
                            std::optional<double> alpha, std::vector<SlantCut> slantCuts) {
    ObjectRecord r = createWireMeshRecord();
    auto& f = r.as<WireMeshRecord>();
    f.subType = std::string(subType);
    if (pitch && std::isfinite(*pitch * pitchFactor(subType))) {
        f.cellSize = *pitch * pitchFactor(subType);
    }
    f.commercial.opacity = alpha;
    f.slantCuts = std::move(slantCuts);
    return r;
}

std::optional<ObjectRecord> convertDiyMaterial(const Members& m, const ConversionContext& context) {
    const DiyCode& code = diyCodeOf(m);
    const double thickness = m.positive("Thickness").value_or(0.001);
    ObjectRecord r;
    switch (code.kind) {
        case DiyKind::WireMesh:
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
    if (auto* board = r.tryAs<BoardRecord>()) {
        board->edgeCuts = boxEdgeCutsOf(m, r.size);
    }
    if (CommercialFields* commercial = commercialOf(r)) {
        commercial->opacity = alpha;
    }
    return r;
}

std::optional<ObjectRecord> convertWireMesh(const Members& m, const ConversionContext& context) {
    const auto pitch = m.positive("MeshPitch") ? m.positive("MeshPitch") : m.positive("Pitch");
    ObjectRecord r = wireMeshRecord(wireSubTypeOf(m), pitch, std::nullopt, slantCutsOf(m, true));
    std::optional<double> alpha;
    if (!applySolidCommon(r, m, "wireMesh", context, alpha)) {
        return std::nullopt;
    }
    r.as<WireMeshRecord>().commercial.opacity = alpha;
    return r;
}

// ---- Annotations ----

struct Pose {
    Vec3 position;
    Vec3 size;
};

std::optional<Pose> poseOf(const Members& m) {
    const auto position = m.vector("Location");
    const auto size = m.vector("Size");
    if (!position || !size) {
        return std::nullopt;
    }
    return Pose{*position, *size};
}

ColorRgb lineColorOf(const Members& m) {
    if (const auto line = readColorElement(m.element("LineColor"))) {
        return rgbOf(*line);
    }
    if (const auto diffuse = m.color("Diffuse")) {
        return rgbOf(*diffuse);
    }
    return ANNOTATION_COLOR;
}

std::string arrowTypeOf(const Members& m) {
    const std::string end = m.trimmed("LineEndType");
    if (end == "eEndNon")
        return "none";
    if (end == "eEndArrowOutside")
        return "outside";
    return "inside";
}

double lineWidthOf(const Members& m) {
    const auto width = m.number("LineWidth");
    return width && *width != 0 ? *width : 1;
}

std::optional<ObjectRecord> convertComment(const Members& m, const ConversionContext& context) {
    const auto position = m.vector("Location");
    if (!position) {
        return std::nullopt;
    }
    const std::string text = m.text("CommentText").value_or("");
    ObjectRecord r = createCommentRecord(text, *position);
    applyPlacement(r, m, context);
    r.name = text.empty() ? objectText("objects.defaultComment") : text;
    auto& f = r.as<CommentRecord>();
    f.arrowPoint = readPointElement(m.element("ArrowPoint")).value_or(*position);
    if (const auto line = readColorElement(m.element("LineColor"))) {
        r.color = rgbOf(*line);
    }
    if (const auto background = m.color("Diffuse")) {
        f.backgroundColor = *background;
    }
    return r;
}

std::optional<ObjectRecord> convertDimension(const Members& m, const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    ObjectRecord r = createDimensionRecord({}, {});
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultDimension");
    r.color = lineColorOf(m);
    auto& f = r.as<DimensionRecord>();
    f.linePattern = m.smallInteger("LinePattern1", 0);
    f.auxLinePattern = m.smallInteger("LinePattern2", 0);
    f.lineWidth = lineWidthOf(m);
    f.arrowType = arrowTypeOf(m);
    f.textVisible = !m.isFalse("TextVisibled");
    const std::string at = m.trimmed("PosDimensionValue");
    f.valuePosition = at == "Bottom"         ? "bottom"
                      : at == "TopCenter"    ? "topCenter"
                      : at == "BottomCenter" ? "bottomCenter"
                                             : "top";
    f.symbol = m.text("DimensionSymbol").value_or("");
    return r;
}

std::optional<ObjectRecord> convertProtractor(const Members& m, const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    ObjectRecord r = createProtractorRecord();
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultProtractor");
    r.color = lineColorOf(m);
    auto& f = r.as<ProtractorRecord>();
    const auto angle = m.number("Angle");
    f.angle = angle && *angle != 0 ? *angle : 45;
    f.linePattern = m.smallInteger("LinePattern1", 0);
    f.auxLinePattern = m.smallInteger("LinePattern2", 0);
    f.lineWidth = lineWidthOf(m);
    f.arrowType = arrowTypeOf(m);
    f.textVisible = !m.isFalse("TextVisibled");
    return r;
}

// "#rrggbb", each channel clamped to 0..1.
std::string cssHex(const ColorRgba& c) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out = "#";
    for (double channel : {c.r, c.g, c.b}) {
        const int v = static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255));
        out.push_back(HEX[v >> 4]);
        out.push_back(HEX[v & 15]);
    }
    return out;
}

std::optional<std::string> cssHexOf(pugi::xml_node element) {
    const auto color = readColorElement(element);
    return color ? std::optional(cssHex(*color)) : std::nullopt;
}

std::string screwLayoutOf(const Members& m) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> LAYOUTS{{
        {"eScrewLayout1", "layout1"},
        {"eScrewLayout2", "layout2"},
        {"eScrewLayout2B", "layout2B"},
        {"eScrewLayout3A", "layout3A"},
        {"eScrewLayout3B", "layout3B"},
        {"eScrewLayout4", "layout4"},
        {"eScrewLayout5", "layout5"},
    }};
    const std::string layout = m.trimmed("ScrewLayout");
    for (const auto& [legacy, current] : LAYOUTS) {
        if (legacy == layout) {
            return std::string(current);
        }
    }
    return "layout1";
}

std::optional<ObjectRecord> convertScrew(const Members& m, const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    ObjectRecord r = createScrewRecord();
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultScrew");
    r.noAggregated = m.isTrue("NoAggregated");
    const auto diffuse = m.color("Diffuse");
    r.color = diffuse ? rgbOf(*diffuse) : SCREW_COLOR;
    auto& f = r.as<ScrewRecord>();
    const auto diameter = m.positive("ScrewDiameter");
    f.diameterIndex = diameter ? nearestScrewDiameterIndex(*diameter) : DEFAULT_SCREW_SIZE_INDEX;
    f.screwLength = m.positive("ScrewLength").value_or(0.025);
    f.layout = screwLayoutOf(m);
    f.screwType = m.trimmed("ScrewType") == "Nail" ? "nail" : "screw";
    f.showDimension = !m.isFalse("DispDimension");
    f.screwPosition = m.number("ScrewPosition").value_or(0);
    f.screwColor = cssHexOf(m.element("ScrewColor"));
    f.lineColor = cssHexOf(m.element("LineColor"));
    f.linePattern1.reset();
    f.linePattern2.reset();
    f.lineWidth.reset();
    if (m.element("LinePattern1")) {
        f.linePattern1 = m.smallInteger("LinePattern1", 0);
    }
    if (m.element("LinePattern2")) {
        f.linePattern2 = m.smallInteger("LinePattern2", 0);
    }
    if (m.element("LineWidth")) {
        f.lineWidth = m.number("LineWidth");
    }
    return r;
}

std::string imageMimeOf(const std::string& path) {
    const auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "gif")
        return "image/gif";
    if (ext == "bmp")
        return "image/bmp";
    if (ext == "webp")
        return "image/webp";
    return "image/png";
}

std::optional<ObjectRecord> convertPicture(const Members& m, const Pose& pose,
                                           const ConversionContext& context) {
    std::string data = m.text("ImageBase64").value_or("");
    if (data.empty() && context.pictures) {
        if (const auto id = m.integer("ImageBase64ID")) {
            if (auto it = context.pictures->find(*id); it != context.pictures->end()) {
                data = it->second;
            }
        }
    }
    if (!data.empty() && context.pictureRecoder) {
        data = context.pictureRecoder->recode(data);
    }
    const auto aspect = m.number("AspectRatio");
    ObjectRecord r = createPictureRecord(data, imageMimeOf(m.trimmed("ImagePath")),
                                         aspect && *aspect != 0 ? *aspect : 1);
    r.position = pose.position;
    r.size = pose.size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultPicture");
    auto& f = r.as<PictureRecord>();
    f.aspectRatioFixed = !m.isFalse("AspectRatioFixed");
    f.contentRotation = 270;
    return r;
}

std::optional<ObjectRecord> convertTextBoard(const Members& m, const Pose& pose,
                                             const ConversionContext& context) {
    const std::string text = m.text("CommentText").value_or("");
    ObjectRecord r = createTextBoardRecord(text);
    r.position = pose.position;
    r.size = pose.size;
    applyPlacement(r, m, context);
    r.name = text.empty() ? objectText("objects.defaultTextBoard") : text;
    const auto byteColor = [&](const char* name) {
        const auto t = m.text(name);
        return t ? parseByteColorText(*t) : std::nullopt;
    };
    r.color = byteColor("ForeColor").value_or(ColorRgb{0, 0, 0});
    auto& f = r.as<TextBoardRecord>();
    const ColorRgb back = byteColor("BackColor").value_or(ColorRgb{1, 1, 1});
    f.backgroundColor = {back.r, back.g, back.b, m.isTrue("BackColorMode") ? 1.0 : 0.0};
    std::string family = m.text("FontFamily").value_or("");
    f.fontFamily = family.empty() ? "Meiryo UI" : family;
    std::string style = m.text("FontStyle").value_or("");
    for (char& c : style) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    f.bold = style.find("bold") != std::string::npos;
    f.italic = style.find("italic") != std::string::npos;
    f.frameVisible = m.isTrue("FrameVisibled");
    f.fontSize = 12;
    f.contentRotation = 90;
    return r;
}

std::optional<ObjectRecord> convertPictureElement(const Members& m,
                                                  const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    return m.isTrue("ImageMode") ? convertPicture(m, *pose, context)
                                 : convertTextBoard(m, *pose, context);
}

std::optional<ObjectRecord> convertPolygon(const Members& m, const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    const std::string modelName = modelNameOf(m);
    std::optional<ResolvedModel> model;
    if (!modelName.empty()) {
        if (context.resolveModel) {
            model = context.resolveModel(modelName);
        }
        if (!model && context.onMissingModel) {
            context.onMissingModel(modelName);
        }
    }
    ObjectRecord r = model ? createPolygonRecord(modelName, model->vertices, model->faces)
                           : createPolygonRecord(modelName, {}, {});
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultPolygon");
    const auto diffuse = m.color("Diffuse");
    r.color = diffuse ? rgbOf(*diffuse) : GREY;
    if (model) {
        auto& f = r.as<PolygonRecord>();
        if (model->weight && *model->weight > 0)
            f.weightG = model->weight;
        if (model->price && *model->price > 0)
            f.unitPrice = model->price;
        if (!model->snapVertices.empty())
            f.snapVertices = model->snapVertices;
    }
    return r;
}

// Source material types of legacy processed solids; nothing for polygons and unknown types.
std::optional<std::string_view> sourceTypeOf(std::string_view original) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> TYPES{{
        {"eModelTypeLumber", "lumber"},
        {"eModelTypePineBoard", "board"},
        {"eModelTypePlyWood", "plywood"},
        {"eModelTypeRoundBoard", "board"},
        {"eModelTypeCylinder", "lumber"},
        {"eModelTypeBoolean", "lumber"},
        {"eModelTypeDiyMaterial", "board"},
    }};
    for (const auto& [legacy, type] : TYPES) {
        if (legacy == original) {
            return type;
        }
    }
    return std::nullopt;
}

LegacyConversion convertBoolean(const Members& m, const ConversionContext& context) {
    static const std::string COUNTED = "Boolean";
    const auto pose = poseOf(m);
    if (!pose) {
        return {std::nullopt, COUNTED};
    }
    StoredMesh mesh{parseVertexList(m.text("MeshVertex").value_or("")),
                    toPolygonFaces(readFaceLists(m.node()))};
    if ((mesh.vertices.empty() || mesh.faces.empty()) && context.booleanMeshes) {
        if (const auto id = m.integer("MeshInfoID")) {
            if (auto it = context.booleanMeshes->find(*id); it != context.booleanMeshes->end()) {
                mesh = it->second;
            }
        }
    }
    const std::string original = m.trimmed("OriginalModelType");
    const auto diffuse = m.color("Diffuse");
    const ColorRgb color = diffuse ? rgbOf(*diffuse) : GREY;
    const std::string text = m.text("CommentText").value_or("");
    ObjectRecord r;
    if (original == "eModelTypePolygon") {
        // A mesh whose centimetres overflow is kept as an empty polygon.
        const auto centimetres = scaled(mesh.vertices, 100);
        r = centimetres ? createPolygonRecord(modelNameOf(m), *centimetres, mesh.faces)
                        : createPolygonRecord(modelNameOf(m), {}, {});
        r.name = text.empty() ? objectText("objects.defaultPolygon") : text;
    } else {
        const auto sourceType = sourceTypeOf(original);
        if (!sourceType || mesh.vertices.empty() || mesh.faces.empty()) {
            return {std::nullopt, COUNTED};
        }
        SourceMaterial source;
        source.type = std::string(*sourceType);
        source.standardSize = m.vector("StandardSize").value_or(pose->size);
        source.color = color;
        if (!text.empty()) {
            source.commentText = text;
        }
        source.specificGravity = m.number("SpecificGravity");
        if (const int texture = m.positiveWhole("Texture"); texture > 0) {
            source.textureId = texture;
        }
        r = createBooleanRecord(mesh.vertices, mesh.faces, {source});
        r.name = text.empty() ? objectText("objects.defaultProcessed") : text;
        r.textureId = m.positiveWhole("Texture");
        r.as<BooleanRecord>().opacity = opacityOf(diffuse);
    }
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.color = color;
    r.defaultPaintId = newPaintId(m, context);
    r.noAggregated = m.isTrue("NoAggregated");
    r.dummy = m.isTrue("Dummy");
    return {std::move(r), {}};
}

}  // namespace

std::vector<EdgeCut> edgeCutsFromCutValues(const std::vector<double>& values, const Vec3& size) {
    std::vector<EdgeCut> cuts;
    if (values.size() < 8) {
        return cuts;
    }
    struct Row {
        int angle;
        int edgePositive;
        int edgeNegative;
        bool faceA;  // face A takes the full width
        double extent;
    };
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
    angles[5] = -angles[5];
    for (const Row& row : rows) {
        const double a = angles[static_cast<std::size_t>(row.angle)];
        if (!std::isfinite(a) || std::fabs(a) < 0.001) {
            continue;
        }
        const double offset = row.extent * std::tan(std::fabs(a) * std::numbers::pi / 180);
        const double width = row.extent;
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

LegacyConversion convertLegacyObject(pugi::xml_node element, const ConversionContext& context) {
    const Members m(element);
    const std::string_view tag = element.name();
    const auto record = [](std::optional<ObjectRecord> r) {
        return LegacyConversion{std::move(r), {}};
    };
    if (tag == "_2xLumber")
        return record(convertStock(m, ObjectType::Lumber, "lumber", context));
    if (tag == "_2xBoard")
        return record(convertStock(m, ObjectType::Board, "board", context));
    if (tag == "_2xCylinder")
        return record(convertCylinder(m, context));
    if (tag == "_2xRoundBoard")
        return record(convertRoundBoard(m, context));
    if (tag == "_2xDiyMaterial")
        return record(convertDiyMaterial(m, context));
    if (tag == "_2xWireMesh")
        return record(convertWireMesh(m, context));
    if (tag == "_2xComment")
        return record(convertComment(m, context));
    if (tag == "_2xDimension")
        return record(convertDimension(m, context));
    if (tag == "_2xProtractor")
        return record(convertProtractor(m, context));
    if (tag == "_2xScrew")
        return record(convertScrew(m, context));
    if (tag == "_2xPicture")
        return record(convertPictureElement(m, context));
    if (tag == "_2xPolygon")
        return record(convertPolygon(m, context));
    if (tag == "_2xBoolean")
        return convertBoolean(m, context);
    std::string kind(tag);
    if (const auto at = kind.find("_2x"); at != std::string::npos) {
        kind.erase(at, 3);
    }
    return {std::nullopt, kind};
}

}  // namespace tevro::legacy
