// One stock piece of the cut list: its translucent stock, the parts laid on it
// and the edits that move them, its custom length, the remaining length or
// shortage after the last cut, and the saw cuts it needs.
#pragma once

#include "core/cutlist/CutListDrawingCache.h"
#include "core/cutlist/CutListItem.h"
#include "core/cutlist/CutListParts.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tevro {

class CutListBase : public CutListItem {
  public:
    // kerfMm: the saw kerf the piece keeps for its life.
    explicit CutListBase(double kerfMm);

    void Dispose();
    bool HasParts() const { return !_partsList.empty(); }

    // Throws std::logic_error before a stock object was given.
    const BaseModel& BaseObject() const;
    bool HasBaseObject() const { return bool(_baseObject); }
    // From a design object or a part's copy: the stock it is cut from.
    void SetBaseObject(const BaseModel& object);
    const SceneObject* BaseMesh() const { return _baseMesh ? &*_baseMesh : nullptr; }
    // The stock mesh, dimensions and remaining-length text as one group.
    SceneObject Objects() const;
    // The same group, kept until the piece changes (a move only moves it).
    CutListItemDrawing Drawing() const;

    std::optional<int> CustomBaseLengthMm() const { return _customBaseLengthMm; }
    // Nothing, a value that is not finite, or one of 0 or less clears it; the
    // parts stay where they are.
    void SetCustomBaseLength(std::optional<double> mm);
    double effectiveLengthZ() const;

    const std::vector<std::unique_ptr<CutListParts>>& PartsList() const { return _partsList; }
    double BaseLength() const { return effectiveLengthZ(); }
    double StandardBaseLength() const { return _standardSize.z; }
    double BaseWidth() const { return _standardSize.x; }
    const Vec3& StandardSize() const { return _standardSize; }
    double Remain() const { return _remain; }
    double RemainTextSize() const { return _remainTextSize; }
    double BaseOverLength() const { return _baseOverLength; }
    double CutOffset() const { return _cutOffset; }
    const DrawingText& RemainText() const { return _remainText; }
    int GetCutNum() const;

    void SetLocation(const Vec3& location);
    Vec3 GroupPosition() const;
    const std::string& GetBaseStandardID() const { return _standardId; }
    PointXZ getCornerVertex(int n) const;

    // Appends the part where the adjacent rule puts it; false when it does not fit.
    bool AddCutListPart(std::unique_ptr<CutListParts>& part, bool check);
    struct AddCheck {
        bool added = false;
        std::optional<PointXZ> location;
    };
    AddCheck checkAddPart(const CutListParts& part, bool check) const;
    // One-dimensional stock: closes the gaps from the left end, poses kept.
    void leftPackKeepingPose();
    // Removes and returns the part (null when absent); the rest are left-packed.
    std::unique_ptr<CutListParts> RemoveCutListPart(const CutListParts& part);
    // Hands every part over and leaves the piece empty, remaining length untouched:
    // for a piece about to go.
    std::vector<std::unique_ptr<CutListParts>> TakeParts() { return std::exchange(_partsList, {}); }
    // One-dimensional stock: lays the parts out again by their outlines.
    void Repack();
    void ExchangeCutListPart(const CutListParts& moved, const CutListParts& target);
    void MoveCutListPartToEnd(const CutListParts& part);
    void recalcRemain();
    void refreshRemainText();
    void UpdatePartsLocations();
    void UpdateLayout();
    bool isOneDimensional() const;
    static std::string formatDispValue(double length, bool plain = false);

  private:
    void rebuildBaseMesh();
    void invalidateDrawing();
    // What the dimensions and the remaining text are laid out from.
    struct LayoutInputs {
        double width = 0;
        double length = 0;
        double remain = 0;
        double overLength = 0;
        bool imperial = false;
        friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
    };
    void placeParts();
    std::size_t indexOf(const CutListParts& part) const;

    std::vector<std::unique_ptr<CutListParts>> _partsList;
    std::unique_ptr<BaseModel> _baseObject;
    std::optional<SceneObject> _baseMesh;
    Vec3 _standardSize;
    std::string _standardId;
    std::optional<int> _customBaseLengthMm;
    double _remain = 0;
    double _remainTextSize = 0;
    double _baseOverLength = 0;
    double _cutOffset = 0;
    DrawingDimension _dimensionWidth{DrawingLayer::CutListOuter};
    DrawingDimension _dimensionLength{DrawingLayer::CutListOuter};
    DrawingText _remainText;
    std::optional<LayoutInputs> _laidOutFrom;
    CutListDrawingCache _drawing;
};

}  // namespace tevro
