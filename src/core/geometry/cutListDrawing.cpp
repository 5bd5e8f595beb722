/*
 * Holds the drawing parts of a text and of a dimension as plain geometry plus scale, position and
 * color. A dimension lies in its local x-z plane: the measured length runs along z, the extension
 * lines along x. The constructor builds line geometry of unit length once, and each layout only
 * scales and moves it, so a size set later shows up at the next UpdateLayout. The text is the
 * exception: its glyphs are rebuilt when the label changes. The dimension's own position and
 * quaternion are stored but not applied to the parts here.
 */
#include "core/geometry/cutListDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/textGeometry.h"
#include "core/records/units.h"

namespace tevro {

namespace {

constexpr double HALF_PI = 1.5707963267948966;
constexpr double PI = 3.141592653589793;
constexpr double TEXT_DEPTH = 0.001;
constexpr int TEXT_CURVE_SEGMENTS = 8;
constexpr double ARROW_ROOM = 0.04;  // "a" of the layout

// A unit quaternion holds the half angle. Axis 0 is x, 1 is y and every other value z.
Quat aboutAxis(int axis, double angle) {
    Quat q{0, 0, 0, std::cos(angle / 2)};
    const double s = std::sin(angle / 2);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
}

// Hamilton product: the result turns by b first and then by a, so swapping the arguments gives
// another orientation.
Quat multiply(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Turned -90 degrees about x, then -90 degrees about z (each about the turned axes).
Quat lyingFlat() {
    // Text width ends up along +z, its height along +x and its front toward +y, so the value reads
    // along the dimension line.
    return multiply(aboutAxis(0, -HALF_PI), aboutAxis(2, -HALF_PI));
}

DrawingPart lines(const char* name, DrawingPart::Kind kind, std::vector<float> positions) {
    DrawingPart part;
    part.name = name;
    part.kind = kind;
    part.geometry.positions = std::move(positions);
    part.color = 0x000000;
    return part;
}

}  // namespace

std::string dimensionLabel(double lengthM) {
    const double mm = lengthM * 1000;
    LengthFormat format;
    format.withUnit = false;
    const bool metric = resolveLengthUnit() == UnitSystem::Metric;
    // The tolerance absorbs rounding: 0.1 + 0.2 m comes to 300.00000000000006 mm and still counts
    // as whole, while 0.0123 m keeps its decimal as 12.3.
    format.decimals = metric && std::abs(mm - std::round(mm)) < 1e-9 ? 0 : 1;
    return formatLength(lengthM, format);
}

DrawingText::DrawingText() {
    _textMesh.name = "Dim.text";
    _textMesh.kind = DrawingPart::Kind::Mesh;
    _textMesh.color = 0x333333;
}

void DrawingText::CreateText(std::string_view text, std::uint32_t color, std::string_view language,
                             const FontManager& fonts) {
    // Geometry and base size are cleared first, so a missing font or a text without glyph outlines
    // leaves an empty mesh of size zero. The string is stored even then, so UpdateLayout sees a
    // matching label and does not rebuild at each call.
    _textMesh.geometry = {};
    _text = std::string(text);
    _foreColor = color;
    _textMesh.color = color;
    _meshBaseSize = {};
    const std::shared_ptr<const OutlineFont> font =
        language == "JP" ? fonts.FontJP() : fonts.FontEN();
    if (!font) {
        return;
    }
    MeshData mesh = buildTextGeometry(*font, _text, _fontSize, TEXT_DEPTH, TEXT_CURVE_SEGMENTS);
    if (mesh.positions.empty()) {
        return;
    }
    float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
    float hi[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                   std::numeric_limits<float>::lowest()};
    for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], mesh.positions[i + k]);
            hi[k] = std::max(hi[k], mesh.positions[i + k]);
        }
    }
    // Centring the bounding box on the origin makes the location the middle of the text, which the
    // offsets in UpdateLayout rely on. The bounds must be complete before any vertex moves.
    for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            mesh.positions[i + k] -= (lo[k] + hi[k]) / 2;
        }
    }
    _meshBaseSize = {double(hi[0] - lo[0]), double(hi[1] - lo[1])};
    _textMesh.geometry = std::move(mesh);
}

DrawingSize DrawingText::MeshSize(double factor) const {
    // With the default factor the scale is 0.00075 * 8 = 0.006, so 3 units of glyph height become
    // 0.018.
    const double scale = SIZE_RANGE_CUTLIST * factor;
    return {_meshBaseSize.width * scale, _meshBaseSize.height * scale};
}

void DrawingText::Update(double factor) {
    const double scale = SIZE_RANGE_CUTLIST * factor;
    _meshSize = MeshSize(factor);
    // The color is written back from the stored one at each update, so a color set on the mesh
    // alone does not last.
    _textMesh.color = _foreColor;
    _textMesh.scale = {scale, scale, scale};
    _textMesh.position = _location;
}

void DrawingText::Dispose() {
    _textMesh.geometry = {};
    _meshBaseSize = {};
    _meshSize = {};
}

DrawingDimension::DrawingDimension(DrawingLayer type) : _type(type) {
    using Kind = DrawingPart::Kind;
    // Coordinates span one unit in z and half a unit in x, so a part's scale equals the
    // dimension's size. The 0.01 start leaves a small gap at the measured object.
    _auxLine1 = lines("Dim.auxLine1", Kind::LineSegments, {0.01f, 0, -0.5f, 0.5f, 0, -0.5f});
    _auxLine2 = lines("Dim.auxLine2", Kind::LineSegments, {0.01f, 0, 0.5f, 0.5f, 0, 0.5f});
    _lineSegment = lines("Dim.lineSegment", Kind::LineSegments, {0, 0, -0.5f, 0, 0, 0.5f});
    // The tip is at the part's origin, so placing the arrow puts its tip on the end of the line,
    // with both wings pointing back inward.
    _arrow1 = lines("Dim.arrow1", Kind::LineStrip, {0.1f, 0, -0.4f, 0, 0, 0, -0.1f, 0, -0.4f});
    _arrow2 = lines("Dim.arrow2", Kind::LineStrip, {0.1f, 0, 0.4f, 0, 0, 0, -0.1f, 0, 0.4f});
    _arrow1.transparent = true;
    _arrow2.transparent = true;
    _point = lines("Dim.point", Kind::Points, {0, 0, -0.5f, 0, 0, 0.5f});
    _point.pointSizePx = 4;
    DrawingPart& text = _textObject.Mesh();
    text.scale = {0.1, 0.1, 0.1};
    text.quaternion = lyingFlat();
    _textObject.setQuaternion(text.quaternion);
    _textObject.setForeColor(_baseColor);
}

std::vector<const DrawingPart*> DrawingDimension::Objects() const {
    // The pointers lead to members of this object: they hold only while it lives, and a copy needs
    // its own call.
    return {&_auxLine1, &_auxLine2, &_lineSegment,      &_arrow1,
            &_arrow2,   &_point,    &_textObject.Mesh()};
}

void DrawingDimension::orientText() {
    Quat q = lyingFlat();
    if (_posDimension == DimensionTextPosition::Bottom) {
        // The half turn about y is applied last. It keeps the text facing +y but reverses its
        // reading direction and its up side.
        q = multiply(aboutAxis(1, PI), q);
    }
    _textObject.setQuaternion(q);
    _textObject.Mesh().quaternion = q;
}

void DrawingDimension::UpdateLayout(bool perspective, DrawingLayer type, std::string_view text,
                                    const FontManager& fonts) {
    _type = type;
    const std::string label = text.empty() ? dimensionLabel(_size.z) : std::string(text);
    const double a = ARROW_ROOM;
    const double o = perspective ? _size.x : _size.x * a * 5;
    // The line sits 0.004 short of the extension lines' outer end at o / 2. Below o = 0.016 the
    // quarter takes over, keeping it on the positive side: o = 0.01 gives 0.0025, not 0.001.
    const double s = std::max(o / 2 - a * 0.1, o / 4);
    const Vec3 stretch{o, _size.y, _size.z};

    const bool outer = type == DrawingLayer::CutListOuter;
    for (DrawingPart* aux : {&_auxLine1, &_auxLine2}) {
        aux->visible = outer;
        if (outer) {
            aux->scale = stretch;
        }
    }
    for (DrawingPart* part : {&_lineSegment, &_point}) {
        part->scale = stretch;
        part->position.x = s;
    }
    _arrow1.scale = _arrow2.scale = {0.8 * a, 0.8 * a, 0.8 * a};
    _arrow1.position = {s, 0, _size.z / 2};
    _arrow2.position = {s, 0, -_size.z / 2};

    if (!_textBuilt || label != _textObject.Text()) {
        _textObject.CreateText(label, _baseColor, "EN", fonts);
        _textBuilt = true;
        orientText();
    }
    const DrawingSize scaled = _textObject.MeshSize();
    double textAt = s;
    if (_posDimension == DimensionTextPosition::Top) {
        // At 0.75 heights the centred text clears the line by a quarter of its height. Text wider
        // than the measured length moves out to 1.1 heights.
        textAt += scaled.width > _size.z ? 1.1 * scaled.height : 0.75 * scaled.height;
    } else {
        textAt -= 0.75 * scaled.height;
    }
    _textObject.setLocation({textAt, 0, 0});
    _textObject.Update();
    _realDimensionHeight = textAt + scaled.height;

    // Arrows show only when the text and 0.032 fit in the measured length: a text 0.06 wide needs
    // at least 0.092.
    const bool room = 0.8 * a + scaled.width <= _size.z;
    _arrow1.visible = _arrow2.visible = room;
    _point.visible = false;
}

void DrawingDimension::DimensionTextPosChange(DimensionTextPosition position) {
    // The text turns at once, but its location changes only at the next UpdateLayout.
    _posDimension = position;
    orientText();
}

void DrawingDimension::SetDimMaterial(std::uint32_t color) {
    _baseColor = color;
    for (DrawingPart* part : {&_auxLine1, &_auxLine2, &_lineSegment, &_arrow1, &_arrow2, &_point}) {
        part->color = color;
    }
    // The text object needs the color too, since its Update copies that one over the mesh color.
    _textObject.setForeColor(color);
    _textObject.Mesh().color = color;
}

void DrawingDimension::Dispose() {
    for (DrawingPart* part : {&_auxLine1, &_auxLine2, &_lineSegment, &_arrow1, &_arrow2, &_point}) {
        part->geometry = {};
    }
    _textObject.Dispose();
}

}  // namespace tevro
