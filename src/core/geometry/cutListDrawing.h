// The drawing objects of the cut-list view: a text made of outline glyphs
// (DrawingText) and a dimension with extension lines, arrows and its value
// (DrawingDimension), laid out in the view's plane. Renderer-neutral parts;
// the view turns them into scene nodes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/FontManager.h"
#include "core/geometry/MeshData.h"
#include "core/records/ValueRecords.h"

namespace tevro {

struct DrawingPart {
    enum class Kind { Mesh, LineSegments, LineStrip, Points };

    std::string name;
    Kind kind = Kind::Mesh;
    MeshData geometry;
    std::uint32_t color = 0x333333;  // a basic (unlit) material
    bool transparent = false;
    double pointSizePx = 0;  // points: on screen, not attenuated
    Vec3 position;
    Vec3 scale{1, 1, 1};
    Quat quaternion;
    bool visible = true;
};

struct DrawingSize {
    double width = 0;
    double height = 0;
};

class DrawingText {
  public:
    static constexpr double SIZE_RANGE_CUTLIST = 0.00075;
    static constexpr double DEFAULT_FACTOR = 8;

    DrawingText();

    // Labels and titles use "JP", dimension values "EN"; without that font
    // the text is empty (no error shown).
    void CreateText(std::string_view text, std::uint32_t color, std::string_view language = "EN",
                    const FontManager& fonts = FontManager::getInstance());
    DrawingSize MeshSize(double factor = DEFAULT_FACTOR) const;
    void Update(double factor = DEFAULT_FACTOR);
    DrawingText Copy() const { return *this; }
    void Dispose();

    const DrawingPart& Mesh() const { return _textMesh; }
    DrawingPart& Mesh() { return _textMesh; }
    const Vec3& Location() const { return _location; }
    void setLocation(Vec3 location) { _location = location; }
    const Quat& Quaternion() const { return _quaternion; }
    void setQuaternion(Quat q) { _quaternion = q; }
    const std::string& Text() const { return _text; }
    void SetText(std::string_view text) { _text = std::string(text); }
    std::uint32_t ForeColor() const { return _foreColor; }
    void setForeColor(std::uint32_t color) { _foreColor = color; }
    double Scale() const { return _scale; }
    void setScale(double scale) { _scale = scale; }
    double FontSize() const { return _fontSize; }
    void setFontSize(double size) { _fontSize = size; }
    bool IsBillboard() const { return _billboard; }
    void setBillboard(bool billboard) { _billboard = billboard; }

  private:
    std::uint32_t _foreColor = 0x000000;
    Quat _quaternion;
    Vec3 _location;
    DrawingPart _textMesh;
    std::string _text;
    double _scale = 1;
    double _fontSize = 3;
    bool _billboard = false;
    DrawingSize _meshBaseSize;
    DrawingSize _meshSize;
};

enum class DimensionTextPosition { Top, Bottom };
enum class DrawingLayer { CutListOuter, CutListInner };  // "CutList_outer", "CutList_inner"

class DrawingDimension {
  public:
    explicit DrawingDimension(DrawingLayer type);

    // Line, arrows, points and text, in that order.
    std::vector<const DrawingPart*> Objects() const;
    const DrawingText& TextObject() const { return _textObject; }

    const Vec3& Size() const { return _size; }
    void setSize(Vec3 size) { _size = size; }  // x: extension length, z: measured length
    const Quat& Quaternion() const { return _quaternion; }
    void setQuaternion(Quat q) { _quaternion = q; }
    const Vec3& Position() const { return _position; }
    void setPosition(Vec3 position) { _position = position; }
    std::uint32_t BaseColor() const { return _baseColor; }
    double RealHeight() const { return _realDimensionHeight; }
    DimensionTextPosition PosDimension() const { return _posDimension; }

    // perspective: whether the view's camera is a perspective one. A non-empty
    // text replaces the measured value.
    void UpdateLayout(bool perspective, DrawingLayer type, std::string_view text = {},
                      const FontManager& fonts = FontManager::getInstance());
    // Puts the value on the other side of the line at the next layout.
    void DimensionTextPosChange(DimensionTextPosition position);
    void SetDimMaterial(std::uint32_t color);
    DrawingDimension Copy() const { return *this; }
    void Dispose();

  private:
    void orientText();

    DrawingPart _auxLine1;
    DrawingPart _auxLine2;
    DrawingPart _lineSegment;
    DrawingPart _arrow1;
    DrawingPart _arrow2;
    DrawingPart _point;
    DrawingText _textObject;
    std::uint32_t _baseColor = 0x000000;
    Vec3 _size{1, 0, 1};
    Quat _quaternion;
    Vec3 _position;
    DimensionTextPosition _posDimension = DimensionTextPosition::Top;
    DrawingLayer _type;
    double _realDimensionHeight = 1;
    bool _textBuilt = false;
};

// The text of a measured length: no decimals when metric and a whole number of
// millimetres, else one; never a unit mark.
std::string dimensionLabel(double lengthM);

}  // namespace tevro
