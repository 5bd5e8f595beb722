// One part on a stock piece of the cut list: a copy of the design object at the
// origin, its mesh, label and dimensions, its mirror state, its selection and
// folder colour, and where it lies on its stock piece.
#pragma once

#include "core/cutlist/CutListDrawingCache.h"
#include "core/cutlist/footprintXZ.h"
#include "core/geometry/SceneObject.h"
#include "core/geometry/cutListDrawing.h"
#include "core/model/BaseModel.h"
#include "core/records/LayerRecord.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tevro {

inline constexpr std::uint32_t CUT_LIST_TEXT_COLOR = 0x222222;
inline constexpr std::uint32_t CUT_LIST_REMAIN_COLOR = 0x333333;
inline constexpr std::uint32_t CUT_LIST_SHORTAGE_COLOR = 0xFF3333;
inline constexpr std::uint32_t CUT_LIST_SELECTED_COLOR = 0xFFBBBB;
inline constexpr double CUT_LIST_LABEL_SCALE = 0.008;
// The smallest height of a label's letters on screen, in pixels at the medium
// text size (0.75): zoomed out, a label keeps this size instead of its drawn one.
inline constexpr double CUT_LIST_LABEL_MIN_EM_PX = 12;
// Far out the labels would bury the drawing: they grow at most this much.
inline constexpr double CUT_LIST_LABEL_MAX_GROWTH = 4;

// The scale of a part's label at a view zoom in pixels per metre (0 when not
// known): the drawing's own size, but never smaller on screen than the minimum
// unless that takes more than the largest growth.
double cutListLabelScale(double textScale, double zoomPxPerMetre);
inline constexpr double CUT_LIST_DIMENSION_OFFSET = 0.25;
inline constexpr Vec3 CUT_LIST_UP{0, 1, 0};

struct CutListUnits {
    static constexpr double MM_PER_SCENE_UNIT = 1000;
};

// Texts lie flat in the layout and read left to right on the page.
Quat cutListTextQuaternion();

class CutListParts {
  public:
    CutListParts();

    void Dispose();

    const SceneObject* PartsMesh() const { return _partsMesh ? &*_partsMesh : nullptr; }
    // The mesh, dimensions and label as one group at the part's place.
    SceneObject Objects() const;
    // The same group, kept until the part changes (a move only moves it).
    CutListItemDrawing Drawing() const;

    void SetSelected(bool selected);
    bool IsSelected() const { return _isSelected; }
    // The folder's colour counts only when that folder itself shows its colour.
    void RefreshFolderColor(std::span<const LayerRecord> layers);
    const std::optional<ColorRgb>& FolderColor() const { return _folderColor; }

    bool ReverseTB() const { return _reverseTB; }
    bool ReverseLR() const { return _reverseLR; }
    void SetReverseTB(bool on);
    void SetReverseLR(bool on);
    void ToggleReverseTB() { SetReverseTB(!_reverseTB); }
    void ToggleReverseLR() { SetReverseLR(!_reverseLR); }

    // Throws std::logic_error before an object was given.
    const BaseModel& PartsObject() const;
    bool HasPartsObject() const { return bool(_partsObject); }
    // Takes a copy at the origin of the design object and rebuilds everything from it.
    void SetPartsObject(const BaseModel& object, std::span<const LayerRecord> layers = {});
    // True when the part was made from an object with this very record.
    bool IsCopyOf(const BaseModel& object) const;
    // Back to how a part made afresh from the same object starts: not selected,
    // not mirrored, not placed, with the folders' colour.
    void ResetForNewList(std::span<const LayerRecord> layers);

    // The label text (empty for none) at the document's text scale.
    void updateLabelText(const std::string& text, double textScale);
    // Resizes the label without making it again; true when its scale changed.
    bool setLabelScale(double scale);
    const DrawingText& LabelText() const { return _labelText; }

    double Length() const;
    Vec3 Size() const;
    const Vec3& RelativeLocation() const { return _relativeLocation; }
    void SetRelativeLocation(const Vec3& location) { _relativeLocation = location; }
    const std::string& ID() const { return _partsId; }
    void SetID(std::string id) { _partsId = std::move(id); }
    double BaseWidth() const { return _baseWidth; }
    void SetBaseWidth(double width) { _baseWidth = width; }
    const Vec3& Location() const { return _location; }
    // Places the part on a stock piece whose top-left corner lies at `base`.
    void SetLocation(const Vec3& base);
    // Where the group lies: the part's centre.
    const Vec3& GroupPosition() const { return _groupPosition; }
    // The relative x as drawn: mirrored top to bottom it is measured from the other edge.
    double DrawnRelativeX() const;

    const std::string& GetStandardID() const { return _standardId; }
    const std::string& SourcePartName() const { return _srcPartName; }
    std::optional<int> SourceDisplayId() const { return _srcDisplayId; }
    int SourceLayerId() const { return _srcLayerId; }
    // 0 (x, z), 1 (x, z + l), 2 (x + w, z + l), 3 (x + w, z) on the stock.
    PointXZ getCornerVertex(int n) const;
    // The outline from above with the mirrors applied, in stock coordinates
    // (x across, z along from the left end) shifted so that its smallest x is
    // `minX` and its smallest z is 0.
    Footprint StockFootprint(double minX) const;

    void UpdateLayout();
    const DrawingDimension& DimensionWidth() const { return _dimensionWidth; }
    const DrawingDimension& DimensionLength() const { return _dimensionLength; }
    bool isOneDimensional() const;
    // The colour the part shows unselected: folder colour, else its first colour, else white.
    ColorRgb DisplayColor() const;
    static std::string formatDispValue(double length);

  private:
    void applyReverseToMesh();
    void applyColors();
    // What the dimensions are laid out from; equal inputs lay them out the same.
    struct LayoutInputs {
        Vec3 size;
        ColorRgb color;
        bool reverseTB = false;
        bool imperial = false;
        friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
    };
    struct LabelInputs {
        std::string text;
        double scale = 0;
        friend bool operator==(const LabelInputs&, const LabelInputs&) = default;
    };

    std::unique_ptr<BaseModel> _partsObject;
    std::optional<ObjectRecord> _sourceRecord;
    std::optional<SceneObject> _partsMesh;
    bool _isSelected = false;
    std::vector<std::optional<ColorRgb>> _baseColors;
    std::vector<double> _baseOpacities;
    std::optional<ColorRgb> _folderColor;
    int _srcLayerId = 0;
    Vec3 _location;
    Vec3 _groupPosition;
    Vec3 _relativeLocation;
    std::string _partsId;
    std::string _standardId;  // the stock key, kept: offering a part asks for it often
    DrawingDimension _dimensionWidth{DrawingLayer::CutListInner};
    DrawingDimension _dimensionLength{DrawingLayer::CutListInner};
    DrawingText _labelText;
    std::string _srcPartName;
    std::optional<int> _srcDisplayId;
    double _partThicknessM = 0;
    bool _reverseTB = false;
    bool _reverseLR = false;
    double _baseWidth = 0;
    std::optional<LayoutInputs> _laidOutFrom;
    std::optional<LabelInputs> _labelFrom;
    CutListDrawingCache _drawing;
};

// Drawing parts of the cut list as scene objects of the renderer (unlit).
SceneObject drawingSceneObject(const DrawingPart& part);
SceneObject dimensionSceneObject(const DrawingDimension& dimension);

}  // namespace tevro
