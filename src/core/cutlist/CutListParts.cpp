// A part of the cut list: its copy, its look (selection, folder colour,
// mirrors), its label and dimensions, and its place on its stock piece.
#include "core/cutlist/CutListParts.h"

#include <algorithm>

#include "core/cutlist/Affine3.h"
#include "core/cutlist/cutListPartMesh.h"
#include "core/cutlist/cutListStandardKey.h"
#include "core/records/poseMath.h"
#include "core/records/units.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tevro {
namespace {

// Heights along y: the label floats this far above the part's top face, and the part's underside
// this far above the plane y = 0.
constexpr double LABEL_LIFT = 0.005;
constexpr double PART_LIFT = 0.001;

const ColorRgb WHITE{1, 1, 1};

// Numbers the materials depth first, an object's own before its children's, with one index through
// the whole tree. The base colours and opacities are stored under these numbers, so the order of
// materials and children must not change while they are in use.
void eachMaterial(SceneObject& object, const std::function<void(SceneMaterial&, std::size_t)>& fn,
                  std::size_t& index) {
    for (SceneMaterial& m : object.materials) {
        fn(m, index++);
    }
    for (SceneObject& child : object.children) {
        eachMaterial(child, fn, index);
    }
}

void eachMaterial(SceneObject& object, const std::function<void(SceneMaterial&, std::size_t)>& fn) {
    std::size_t index = 0;
    eachMaterial(object, fn, index);
}

// `world` already includes the object's own transform; each child's is multiplied on. Only mesh
// children are followed, so a mesh below a group adds no points.
void collectFootprint(const SceneObject& object, const Affine3& world, Footprint& points) {
    const Footprint own = footprintXZ(object, world);
    points.insert(points.end(), own.begin(), own.end());
    for (const SceneObject& child : object.children) {
        if (child.kind == SceneObjectKind::Mesh) {
            collectFootprint(child, world * Affine3::of(child), points);
        }
    }
}

}  // namespace

// The right-hand turn applies first: text that ran along x then runs along -z, the way the stock's
// length runs, and its face looks up along y.
Quat cutListTextQuaternion() {
    return axisAngle({1, 0, 0}, -std::numbers::pi / 2) * axisAngle({0, 0, 1}, std::numbers::pi / 2);
}

CutListParts::CutListParts() {
    _labelText.Mesh().name = "CutListParts.label";
}

// The mirror flags are left alone, which lets SetPartsObject put them on the new mesh. Clearing
// the remembered inputs makes the next label and layout calls build again even for equal values.
void CutListParts::Dispose() {
    _partsMesh.reset();
    _dimensionWidth.Dispose();
    _dimensionLength.Dispose();
    _labelText.Dispose();
    _partsObject.reset();
    _sourceRecord.reset();
    _standardId.clear();
    _laidOutFrom.reset();
    _labelFrom.reset();
    _drawing.invalidate();
}

// Builds the group from copies of the mesh, dimensions and label, so a later change to any of
// these shows only after `_drawing` is invalidated. A part of one-dimensional stock gets its
// length dimension alone.
SceneObject CutListParts::Objects() const {
    SceneObject group;
    group.kind = SceneObjectKind::Group;
    group.position = _groupPosition;
    group.tags.objectId = _partsId;
    if (_partsMesh) {
        group.children.push_back(*_partsMesh);
    }
    for (const DrawingDimension* d : {&_dimensionWidth, &_dimensionLength}) {
        if (_partsObject && (d == &_dimensionLength || !isOneDimensional())) {
            group.children.push_back(dimensionSceneObject(*d));
        }
    }
    if (!_labelText.Mesh().geometry.positions.empty()) {
        group.children.push_back(drawingSceneObject(_labelText.Mesh()));
    }
    return group;
}

CutListItemDrawing CutListParts::Drawing() const {
    SceneObject& group = _drawing.get([this] { return Objects(); });
    // Position and id are written on each call, outside the cached build. A moved part therefore
    // keeps its drawing and serial, and SetLocation need not invalidate anything.
    group.position = _groupPosition;
    group.tags.objectId = _partsId;
    return {&group, _drawing.serial()};
}

// Without a mesh the request is dropped, since applyColors dereferences the mesh.
void CutListParts::SetSelected(bool selected) {
    if (!_partsMesh || selected == _isSelected) {
        return;
    }
    _isSelected = selected;
    applyColors();
}

void CutListParts::RefreshFolderColor(std::span<const LayerRecord> layers) {
    std::optional<ColorRgb> color;
    for (const LayerRecord& layer : layers) {
        // There is no break, so the last matching record with its colour mode on wins; with none
        // the colour becomes empty and the part's own colours return.
        if (layer.id == _srcLayerId && layer.colorMode) {
            color = layer.color;
        }
    }
    if (color == _folderColor) {
        return;
    }
    _folderColor = color;
    // A selected part only remembers the new folder colour; SetSelected(false) brings it out
    // through applyColors.
    if (_partsMesh && !_isSelected) {
        applyColors();
    }
}

void CutListParts::applyColors() {
    eachMaterial(*_partsMesh, [this](SceneMaterial& m, std::size_t i) {
        if (!m.color) {
            return;
        }
        if (_isSelected) {
            m.color = colorFromHex(CUT_LIST_SELECTED_COLOR);
            m.transparent = true;
            m.opacity = 0.5;
            // Without depth writes the half-transparent part does not hide what is drawn behind it
            // later.
            m.depthWrite = false;
        } else {
            // The bounds checks cover a material with no stored base. The folder colour comes
            // first, then the part's own, then white, while the opacity is the part's own even
            // under a folder colour.
            const std::optional<ColorRgb> base = i < _baseColors.size() ? _baseColors[i] : std::nullopt;
            m.color = _folderColor ? *_folderColor : base ? *base : WHITE;
            m.opacity = i < _baseOpacities.size() ? _baseOpacities[i] : 1;
            m.transparent = m.opacity < 1;
            m.depthWrite = true;
        }
        m.markUpdated();
    });
    _drawing.invalidate();
}

void CutListParts::SetReverseTB(bool on) {
    if (on != _reverseTB) {
        _reverseTB = on;
        applyReverseToMesh();
    }
}

void CutListParts::SetReverseLR(bool on) {
    if (on != _reverseLR) {
        _reverseLR = on;
        applyReverseToMesh();
    }
}

// Each mirror turns the part over: the product of the three scales stays 1.
void CutListParts::applyReverseToMesh() {
    // The flag alone is stored for now; SetPartsObject calls this again once there is a mesh.
    if (!_partsMesh) {
        return;
    }
    // Top to bottom alone gives (-1, -1, 1), left to right alone (1, -1, -1), both (-1, 1, -1).
    // Each is a half turn about one axis, so the winding of the triangles is kept.
    _partsMesh->scale = {_reverseTB ? -1.0 : 1.0, _reverseTB == _reverseLR ? 1.0 : -1.0,
                         _reverseLR ? -1.0 : 1.0};
    const MaterialSide side =
        _reverseTB || _reverseLR ? MaterialSide::Double : MaterialSide::Front;
    eachMaterial(*_partsMesh, [side](SceneMaterial& m, std::size_t) {
        if (m.side != side) {
            m.side = side;
            m.markUpdated();
        }
    });
    _drawing.invalidate();
}

const BaseModel& CutListParts::PartsObject() const {
    if (!_partsObject) {
        throw std::logic_error("CutListParts.PartsObject: not initialized");
    }
    return *_partsObject;
}

// If no copy can be made, the part stays empty: PartsObject throws, Length gives 0 and
// StockFootprint has no points.
void CutListParts::SetPartsObject(const BaseModel& object, std::span<const LayerRecord> layers) {
    Dispose();
    _partsObject = cutListModelAtOrigin(object);
    if (!_partsObject) {
        return;
    }
    // The record of the original, not of the copy moved to the origin, because IsCopyOf compares
    // it with the design's object.
    _sourceRecord = object.record();
    _partsMesh = cutListPartMesh(*_partsObject);
    _partsMesh->castShadow = false;
    _baseColors.clear();
    _baseOpacities.clear();
    // The looks must be read before RefreshFolderColor or applyColors paints over them.
    eachMaterial(*_partsMesh, [this](SceneMaterial& m, std::size_t) {
        _baseColors.push_back(m.color);
        _baseOpacities.push_back(m.opacity);
    });
    _isSelected = false;
    const ObjectRecord& record = _partsObject->record();
    _standardId = cutListStandardKey(record);
    _srcLayerId = record.layerId;
    _folderColor.reset();
    RefreshFolderColor(layers);
    // With a folder colour, RefreshFolderColor has already painted the mesh; without one it
    // returned early, as empty equals empty, so the painting is done here.
    if (!_folderColor) {
        applyColors();
    }
    applyReverseToMesh();
    _srcPartName = record.partName.value_or("");
    _srcDisplayId = record.displayId;
    _partThicknessM = Size().y;
}

// Compares the whole record, so a change to any field that takes part in its equality counts. An
// emptied part is a copy of nothing.
bool CutListParts::IsCopyOf(const BaseModel& object) const {
    return _sourceRecord && *_sourceRecord == object.record();
}

// Goes through the setters so that the mesh's colours and scale are put back along with the flags.
// The label and dimensions stay, and their remembered inputs decide later whether they are
// rebuilt.
void CutListParts::ResetForNewList(std::span<const LayerRecord> layers) {
    SetSelected(false);
    SetReverseTB(false);
    SetReverseLR(false);
    _relativeLocation = {};
    _location = {};
    _groupPosition = {};
    _baseWidth = 0;
    RefreshFolderColor(layers);
}

void CutListParts::updateLabelText(const std::string& text, double textScale) {
    LabelInputs inputs{text, textScale};
    // The zoom is not among the inputs, so an unchanged label keeps the size setLabelScale gave
    // it. A rebuilt label starts at its unzoomed size and needs setLabelScale again.
    if (_labelFrom == inputs) {
        return;
    }
    _labelFrom = std::move(inputs);
    _drawing.invalidate();
    _labelText.CreateText(text, CUT_LIST_TEXT_COLOR, "JP");
    DrawingPart& mesh = _labelText.Mesh();
    mesh.quaternion = cutListTextQuaternion();
    const double scale = CUT_LIST_LABEL_SCALE * textScale;
    mesh.scale = {scale, scale, scale};
    // The group's origin is the middle of the part, so half the thickness reaches the top face.
    mesh.position = {0, _partThicknessM / 2 + LABEL_LIFT, 0};
}

// Comparing x is enough because all three scales are set alike. True tells the caller that the
// drawing was invalidated.
bool CutListParts::setLabelScale(double scale) {
    DrawingPart& mesh = _labelText.Mesh();
    if (mesh.scale.x == scale) {
        return false;
    }
    mesh.scale = {scale, scale, scale};
    _drawing.invalidate();
    return true;
}

double cutListLabelScale(double textScale, double zoomPxPerMetre) {
    const double drawn = CUT_LIST_LABEL_SCALE * textScale;
    // Written as a negation so that a NaN zoom also gives the unzoomed size.
    if (!(zoomPxPerMetre > 0)) {
        return drawn;
    }
    static const double fontSize = DrawingText().FontSize();
    const double minEmPx = CUT_LIST_LABEL_MIN_EM_PX * textScale / 0.75;
    // The em on screen is font size times scale times zoom, solved here for the scale. Doubling
    // the zoom halves the scale needed, down to the drawn size; zooming far out stops at the
    // growth limit. The text scale is in both bounds and the minimum, so doubling it doubles the
    // result.
    return std::clamp(minEmPx / (fontSize * zoomPxPerMetre), drawn, drawn * CUT_LIST_LABEL_MAX_GROWTH);
}

double CutListParts::Length() const {
    return _partsObject ? cutListPartLength(_partsObject->record()) : 0;
}

Vec3 CutListParts::Size() const {
    return _partsObject ? cutListLaidSize(_partsObject->record(), _partsObject->record().size)
                        : Vec3{};
}

// The stored location stays unmirrored; only the drawn one is flipped within the piece. On a width
// of 0.3, a part 0.1 wide at x 0.05 is drawn at 0.15. While the width is 0 no flip is made.
double CutListParts::DrawnRelativeX() const {
    const double w = Size().x;
    return _reverseTB && _baseWidth > 0 ? _baseWidth - _relativeLocation.x - w
                                        : _relativeLocation.x;
}

void CutListParts::SetLocation(const Vec3& base) {
    _location = base;
    if (!_partsObject) {
        return;
    }
    const Vec3 s = Size();
    // The group sits at the part's centre. With base.z 0, relative z 0.2 and length 0.6 the centre
    // is at z -0.5; a thickness of 0.02 puts it at y 0.011. The height of `base` is not used.
    _groupPosition = {base.x + DrawnRelativeX() + s.x / 2, s.y / 2 + PART_LIFT,
                      base.z - _relativeLocation.z - s.z / 2};
}

// Corners in the piece's own frame, with z growing along the length and x not mirrored. Any number
// other than 1 to 3 gives the corner at the relative location.
PointXZ CutListParts::getCornerVertex(int n) const {
    const Vec3 s = Size();
    const double x = _relativeLocation.x;
    const double z = _relativeLocation.z;
    switch (n) {
        case 1: return {x, z + s.z};
        case 2: return {x + s.x, z + s.z};
        case 3: return {x + s.x, z};
        default: return {x, z};
    }
}

Footprint CutListParts::StockFootprint(double minX) const {
    if (!_partsMesh) {
        return {};
    }
    Footprint points;
    // Only the mesh's scale is applied, which brings the mirrors into the outline; its position
    // does not matter because the outline is shifted at the end.
    collectFootprint(*_partsMesh, Affine3::fromPose({}, IDENTITY_QUATERNION, _partsMesh->scale),
                     points);
    for (PointXZ& p : points) {
        // Done before the hull, as flipping afterwards would reverse the direction in which its
        // points run. Points from z -0.3 to 0.1 become -0.1 to 0.3, and the final shift makes that
        // 0 to 0.4.
        p.z = -p.z;  // the stock's length runs towards -z
    }
    Footprint hull = convexHullXZ(points);
    const FootprintBounds b = footprintBounds(hull);
    return translatedFootprint(hull, minX - b.minX, -b.minZ);
}

// The selection colour is left out, so selecting a part does not change the contrast colour of its
// dimensions.
ColorRgb CutListParts::DisplayColor() const {
    if (_folderColor) {
        return *_folderColor;
    }
    for (const std::optional<ColorRgb>& c : _baseColors) {
        if (c) {
            return *c;
        }
    }
    return WHITE;
}

void CutListParts::UpdateLayout() {
    if (!_partsObject) {
        return;
    }
    const Vec3 s = Size();
    // Whatever the dimensions depend on must be among these inputs, or a change to it leaves the
    // old drawing standing. The unit is here because it changes the texts though the size stays
    // the same.
    const LayoutInputs inputs{s, DisplayColor(), _reverseTB,
                              resolveLengthUnit() == UnitSystem::Imperial};
    if (_laidOutFrom == inputs) {
        return;
    }
    _laidOutFrom = inputs;
    _drawing.invalidate();
    const double thickness = _partThicknessM;
    _dimensionLength.setSize({CUT_LIST_DIMENSION_OFFSET, 0, s.z});
    if (!isOneDimensional()) {
        const ColorRgb c = DisplayColor();
        // A weighted brightness picks the colour that stands out: pure green gives 0.7152 and gets
        // the text colour, pure red gives 0.2126 and gets white.
        const std::uint32_t contrast =
            0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b > 0.5 ? CUT_LIST_TEXT_COLOR : 0xFFFFFF;
        _dimensionWidth.setSize({CUT_LIST_DIMENSION_OFFSET, 0, s.x});
        _dimensionWidth.setPosition({0, thickness, -s.z / 2});
        _dimensionWidth.setQuaternion(axisAngle(CUT_LIST_UP, -std::numbers::pi / 2));
        _dimensionLength.setPosition({s.x / 2, thickness, 0});
        _dimensionLength.setQuaternion(axisAngle(CUT_LIST_UP, std::numbers::pi));
        for (DrawingDimension* d : {&_dimensionWidth, &_dimensionLength}) {
            d->SetDimMaterial(contrast);
        }
        _dimensionWidth.UpdateLayout(false, DrawingLayer::CutListInner, formatDispValue(s.x));
        _dimensionLength.UpdateLayout(false, DrawingLayer::CutListInner, formatDispValue(s.z));
        return;
    }
    // A part of one-dimensional stock is dimensioned along its edge: at +x with the text at the
    // bottom when turned top to bottom, otherwise at -x with the text on top. The first case also
    // replaces the offset set above with one half as large again.
    if (_reverseTB) {
        _dimensionLength.setPosition({s.x / 2, thickness, 0});
        _dimensionLength.setQuaternion(IDENTITY_QUATERNION);
        _dimensionLength.setSize({CUT_LIST_DIMENSION_OFFSET * 1.5, 0, s.z});
        _dimensionLength.DimensionTextPosChange(DimensionTextPosition::Bottom);
    } else {
        _dimensionLength.setPosition({-s.x / 2, thickness, 0});
        _dimensionLength.setQuaternion(axisAngle(CUT_LIST_UP, std::numbers::pi));
        _dimensionLength.DimensionTextPosChange(DimensionTextPosition::Top);
    }
    _dimensionLength.UpdateLayout(false, DrawingLayer::CutListOuter, formatDispValue(s.z));
}

// An empty part counts as one-dimensional, so nothing asks for its width dimension.
bool CutListParts::isOneDimensional() const {
    return !_partsObject || isOneDimensionalStock(_partsObject->record());
}

std::string CutListParts::formatDispValue(double length) {
    LengthFormat format;
    format.decimals = 1;
    format.trimTrailingZeros = true;
    format.withUnit = resolveLengthUnit() == UnitSystem::Imperial;
    return formatLength(length, format);
}

SceneObject drawingSceneObject(const DrawingPart& part) {
    SceneObject o;
    o.kind = part.kind == DrawingPart::Kind::Mesh ? SceneObjectKind::Mesh
                                                  : SceneObjectKind::LineSegments;
    o.geometry = part.geometry;
    // A strip without indices is spelled out as pairs: four vertices give 0 1, 1 2, 2 3. Existing
    // indices are taken over as they are.
    if (part.kind == DrawingPart::Kind::LineStrip && part.geometry.indices.empty()) {
        MeshData& strip = o.geometry.edit();
        for (std::uint32_t i = 0; i + 1 < strip.vertexCount(); ++i) {
            strip.indices.push_back(i);
            strip.indices.push_back(i + 1);
        }
    }
    o.position = part.position;
    o.scale = part.scale;
    o.quaternion = part.quaternion;
    // A points part is given the line kind above but stays hidden.
    o.visible = part.visible && part.kind != DrawingPart::Kind::Points;
    o.pickable = false;
    SceneMaterial m;
    m.kind = part.kind == DrawingPart::Kind::Mesh ? MaterialKind::Basic : MaterialKind::Line;
    m.color = colorFromHex(part.color);
    m.transparent = part.transparent;
    m.side = MaterialSide::Double;
    o.materials.push_back(m);
    return o;
}

// The lines of a dimension baked into one line set (they share one colour), so
// that a list of a thousand parts stays a few thousand scene objects.
SceneObject dimensionSceneObject(const DrawingDimension& dimension) {
    SceneObject group;
    group.kind = SceneObjectKind::Group;
    group.position = dimension.Position();
    group.quaternion = dimension.Quaternion();
    SceneObject lines;
    lines.kind = SceneObjectKind::LineSegments;
    lines.pickable = false;
    std::uint32_t color = dimension.BaseColor();
    const auto vertexAt = [](const DrawingPart& part, std::size_t i) {
        const std::vector<float>& p = part.geometry.positions;
        // Scale, then turn, then shift, since the merged line set has no transform of its own for
        // each part. The result is in the dimension's frame, which the group places.
        const Vec3 local{p[3 * i] * part.scale.x, p[3 * i + 1] * part.scale.y,
                         p[3 * i + 2] * part.scale.z};
        return part.position + rotate(part.quaternion, local);
    };
    const auto append = [&points = lines.geometry.edit().positions](const Vec3& v) {
        points.push_back(float(v.x));
        points.push_back(float(v.y));
        points.push_back(float(v.z));
    };
    for (const DrawingPart* part : dimension.Objects()) {
        if (!part->visible || part->geometry.positions.empty()) {
            continue;
        }
        if (part->kind == DrawingPart::Kind::Mesh) {
            group.children.push_back(drawingSceneObject(*part));
            continue;
        }
        const std::size_t n = part->geometry.vertexCount();
        if (part->kind == DrawingPart::Kind::LineSegments) {
            // Vertices are taken in stored order, in pairs; an odd last one is dropped, so five
            // vertices give two lines.
            for (std::size_t i = 0; i + 1 < n; i += 2) {
                append(vertexAt(*part, i));
                append(vertexAt(*part, i + 1));
            }
        } else if (part->kind == DrawingPart::Kind::LineStrip) {
            // Inner vertices are written twice: a strip of four gives six points, three lines.
            for (std::size_t i = 0; i + 1 < n; ++i) {
                append(vertexAt(*part, i));
                append(vertexAt(*part, i + 1));
            }
        }
        // The last visible part that is not a mesh decides the colour of the whole set.
        color = part->color;
    }
    if (!lines.geometry->positions.empty()) {
        SceneMaterial m;
        m.kind = MaterialKind::Line;
        m.color = colorFromHex(color);
        lines.materials.push_back(m);
        group.children.push_back(std::move(lines));
    }
    return group;
}

}  // namespace tevro
