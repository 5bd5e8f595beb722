// A stock piece of the cut list and the edits of the parts on it.
#include "core/cutlist/CutListBase.h"

#include "core/base/i18n/I18n.h"
#include "core/cutlist/cutListPartMesh.h"
#include "core/cutlist/cutListStandardKey.h"
#include "core/cutlist/packPartsSkyline.h"
#include "core/cutlist/placeAdjacent.h"
#include "core/model/LumberModel.h"
#include "core/records/poseMath.h"
#include "core/records/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tevro {
namespace {

// Keeps one stock piece and the parts lying on it, in scene units, with x across the width and
// relative z along the length. SetBaseObject gives the piece its stock, key and standard size;
// until then no part is accepted. Edits change the part list or relative places, then left-pack
// one-dimensional stock and work out the remaining length again. placeParts hands the piece's
// width and location to the parts, and UpdateLayout sets out dimensions and text from the results.
// The drawn group is cached, so a change to its content has to go through an invalidation, while a
// plain move does not.
constexpr double T = PACK_TOLERANCE;
constexpr double REMAIN_GAP = 0.05;
// Passed to both MeshSize and Update, so the width used to place the text belongs to the size it
// is drawn at.
constexpr double REMAIN_TEXT_FACTOR = 8;

}  // namespace

CutListBase::CutListBase(double kerfMm) {
    Type = CutListItemKind::CutDiagram;
    // The kerf comes in millimetres but is compared with scene-unit lengths throughout, so it is
    // converted once here.
    _cutOffset = packingKerf(kerfMm / CutListUnits::MM_PER_SCENE_UNIT);
    _remainText.Mesh().name = "CutListBase.remainText";
}

// Afterwards BaseObject() throws and isOneDimensional() answers true, as for a piece that was not
// given stock yet.
void CutListBase::Dispose() {
    _baseMesh.reset();
    _dimensionWidth.Dispose();
    _dimensionLength.Dispose();
    _remainText.Dispose();
    _baseObject.reset();
    _standardId.clear();
    invalidateDrawing();
    for (auto& part : _partsList) {
        part->Dispose();
    }
    _partsList.clear();
}

const BaseModel& CutListBase::BaseObject() const {
    if (!_baseObject) {
        throw std::logic_error("CutListBase.BaseObject: not initialized");
    }
    return *_baseObject;
}

void CutListBase::SetBaseObject(const BaseModel& object) {
    std::unique_ptr<BaseModel> stock = cutListStockModel(object);
    // cutListStockModel may return nothing, in which case the given object itself serves as the
    // stock.
    _baseObject = cutListModelAtOrigin(stock ? *stock : object);
    _standardId.clear();
    if (!_baseObject) {
        return;
    }
    // The stock is drawn as the plain piece, so shape changes made to the design's lumber are
    // dropped from this copy.
    if (auto* lumber = dynamic_cast<LumberModel*>(_baseObject.get())) {
        lumber->clearShapeMods();
    }
    // Size and key are read before rebuildBaseMesh, which writes a new size into the same record;
    // read afterwards, they would describe the resized stock.
    _standardSize = cutListLaidSize(_baseObject->record(), cutListStandardSize(_baseObject->record()));
    _standardId = cutListStandardKey(_baseObject->record());
    rebuildBaseMesh();
    refreshRemainText();
}

// Builds a fresh group by value, with children placed relative to the piece's centre.
// One-dimensional stock gets the width dimension and the remaining text, sheets get two dimensions
// and no text. The parts are not in it; they have drawings of their own.
SceneObject CutListBase::Objects() const {
    SceneObject group;
    group.kind = SceneObjectKind::Group;
    group.position = GroupPosition();
    if (_baseMesh) {
        group.children.push_back(*_baseMesh);
    }
    if (!_baseObject) {
        return group;
    }
    group.children.push_back(dimensionSceneObject(_dimensionWidth));
    if (isOneDimensional()) {
        if (!_remainText.Mesh().geometry.positions.empty()) {
            group.children.push_back(drawingSceneObject(_remainText.Mesh()));
        }
    } else {
        group.children.push_back(dimensionSceneObject(_dimensionLength));
    }
    return group;
}

CutListItemDrawing CutListBase::Drawing() const {
    SceneObject& group = _drawing.get([this] { return Objects(); });
    // A move does not invalidate the cache, so the position is written again on each call; without
    // this a moved piece would be drawn at its old place.
    group.position = GroupPosition();
    return {&group, _drawing.serial()};
}

void CutListBase::invalidateDrawing() {
    // Forgetting the layout inputs makes the next UpdateLayout run in full even if the sizes and
    // the remaining length are the same as before.
    _laidOutFrom.reset();
    _drawing.invalidate();
}

void CutListBase::SetCustomBaseLength(std::optional<double> mm) {
    if (!mm || !std::isfinite(*mm) || *mm <= 0) {
        _customBaseLengthMm.reset();
    } else {
        // Kept in whole millimetres: 1820.4 becomes 1820.
        _customBaseLengthMm = int(std::lround(*mm));
    }
    rebuildBaseMesh();
    // The parts did not move but the far end did, so the same layout can now leave more length or
    // turn into a shortage.
    recalcRemain();
}

double CutListBase::effectiveLengthZ() const {
    return _customBaseLengthMm ? *_customBaseLengthMm / CutListUnits::MM_PER_SCENE_UNIT
                               : _standardSize.z;
}

void CutListBase::rebuildBaseMesh() {
    if (!_baseObject) {
        return;
    }
    ObjectRecord& stock = _baseObject->record();
    // The laid size of a disc has its thickness in y, while its record wants the thickness last,
    // so the fields are reordered here. The custom length does not enter a disc's mesh.
    if (liesAsDisc(stock, stock.size)) {
        stock.size = {_standardSize.x, _standardSize.x, _standardSize.y};  // one disc, as bought
    } else {
        stock.size = {_standardSize.x, _standardSize.y, effectiveLengthZ()};
    }
    SceneObject mesh = cutListPartMesh(*_baseObject);
    mesh.castShadow = false;
    // A std::function rather than a plain lambda because it calls itself for the children by name.
    const std::function<void(SceneObject&)> whiten = [&whiten](SceneObject& o) {
        for (SceneMaterial& m : o.materials) {
            // Line materials keep their look, so the edges stay readable around the pale body.
            if (m.kind == MaterialKind::Line) {
                continue;
            }
            m.color = ColorRgb{1, 1, 1};
            m.map.reset();
            m.normalMap.reset();
            m.roughnessMap.reset();
            m.metalnessMap.reset();
            m.roughness = 1;
            m.metalness = 0;
            m.transparent = true;
            m.opacity = 0.3;
            m.depthWrite = true;
            m.markUpdated();
        }
        for (SceneObject& child : o.children) {
            whiten(child);
        }
    };
    whiten(mesh);
    _baseMesh = std::move(mesh);
    invalidateDrawing();
}

// With two or more parts, one-dimensional stock counts one cut a part and a sheet two: three parts
// give 3 or 6. A single part is compared with the stock, and a side that matches within the
// tolerance needs no cut, so a part as large as its piece counts 0.
int CutListBase::GetCutNum() const {
    if (!_baseObject || _partsList.empty()) {
        return 0;
    }
    const int n = int(_partsList.size());
    const Vec3 s = _partsList.front()->Size();
    if (isOneDimensional()) {
        if (n >= 2) {
            return n;
        }
        return std::abs(s.z - effectiveLengthZ()) > T ? 1 : 0;
    }
    if (n >= 2) {
        return 2 * n;
    }
    return (std::abs(s.z - effectiveLengthZ()) > T ? 1 : 0) +
           (std::abs(s.x - BaseWidth()) > T ? 1 : 0);
}

// Moves only the piece's own origin; the parts learn of it when UpdatePartsLocations runs.
void CutListBase::SetLocation(const Vec3& location) {
    Location = {location.x, location.y, location.z};
}

// The group's centre puts the piece's top-left corner at its location.
Vec3 CutListBase::GroupPosition() const {
    const Vec3 at{Location.x, Location.y, Location.z};
    if (!_baseObject) {
        return at;
    }
    // The length runs towards negative z. A piece 2 wide and 10 long at (3, 0, 0) has its centre
    // at (4, 0, -5).
    return {at.x + BaseWidth() / 2, 0, at.z - effectiveLengthZ() / 2};
}

// Corners are relative to the piece's location, with z counted as a positive distance along the
// length; a number outside 1 to 3 gives the origin corner.
PointXZ CutListBase::getCornerVertex(int n) const {
    const double W = BaseWidth();
    const double L = effectiveLengthZ();
    switch (n) {
        case 1: return {0, L};
        case 2: return {W, L};
        case 3: return {W, 0};
        default: return {0, 0};
    }
}

// Changes nothing on the piece. Stock with another key is refused before any geometry is looked
// at; otherwise the parts' relative places and sizes go to placeAdjacent, which decides with the
// kerf and the caller's check flag.
CutListBase::AddCheck CutListBase::checkAddPart(const CutListParts& part, bool check) const {
    if (!_baseObject || part.GetStandardID() != _standardId) {
        return {};
    }
    AdjacentPiece piece;
    piece.oneDimensional = isOneDimensional();
    piece.width = BaseWidth();
    piece.length = effectiveLengthZ();
    piece.kerf = _cutOffset;
    for (const auto& p : _partsList) {
        const Vec3 s = p->Size();
        piece.parts.push_back({p->RelativeLocation().x, p->RelativeLocation().z, s.x, s.z});
    }
    const Vec3 s = part.Size();
    const AdjacentFit fit = placeAdjacent(piece, s.x, s.z, check);
    return {fit.added, fit.location};
}

// The pointer is taken by reference so that a refused part stays with the caller, who can offer it
// to the next piece. Once accepted it is moved into the list and the caller's pointer is null.
bool CutListBase::AddCutListPart(std::unique_ptr<CutListParts>& part, bool check) {
    const AddCheck fit = checkAddPart(*part, check);
    if (!fit.added) {
        return false;
    }
    // Without a location from the check, the part keeps the relative place it already had.
    if (fit.location) {
        part->SetRelativeLocation({fit.location->x, 0, fit.location->z});
    }
    _partsList.push_back(std::move(part));
    recalcRemain();
    return true;
}

void CutListBase::placeParts() {
    UpdatePartsLocations();
}

// Stacks the parts along z in list order, using their outlines and the kerf, and leaves x and the
// turned state alone. Sheets and empty pieces return at once, so callers that changed the list
// still have to call recalcRemain themselves.
void CutListBase::leftPackKeepingPose() {
    if (!isOneDimensional() || _partsList.empty()) {
        return;
    }
    // Brings the parts' base width and location up to date before their outlines are taken.
    placeParts();
    std::vector<Footprint> footprints;
    for (const auto& p : _partsList) {
        footprints.push_back(p->StockFootprint(p->DrawnRelativeX()));
    }
    const std::vector<double> z = stackPartsSequential(footprints, _cutOffset);
    for (std::size_t i = 0; i < _partsList.size() && i < z.size(); ++i) {
        Vec3 at = _partsList[i]->RelativeLocation();
        at.z = z[i];
        _partsList[i]->SetRelativeLocation(at);
    }
    placeParts();
    recalcRemain();
}

// Compares addresses, not contents; a part that is not here gives the list's size, which callers
// test for.
std::size_t CutListBase::indexOf(const CutListParts& part) const {
    for (std::size_t i = 0; i < _partsList.size(); ++i) {
        if (_partsList[i].get() == &part) {
            return i;
        }
    }
    return _partsList.size();
}

std::unique_ptr<CutListParts> CutListBase::RemoveCutListPart(const CutListParts& part) {
    const std::size_t i = indexOf(part);
    if (i == _partsList.size()) {
        return nullptr;
    }
    std::unique_ptr<CutListParts> removed = std::move(_partsList[i]);
    _partsList.erase(_partsList.begin() + std::ptrdiff_t(i));
    leftPackKeepingPose();
    // Needed although left-packing does it too, since that step is skipped for sheets and for a
    // list just emptied; with the last part gone, one-dimensional stock has its full length again.
    recalcRemain();
    return removed;
}

// The skyline may open further pieces (a part wider than the stock, or one
// without a place); here every part stays on this piece, so each such piece's
// parts follow the ones before them, one kerf on, keeping their layout.
void CutListBase::Repack() {
    if (!isOneDimensional() || _partsList.empty()) {
        return;
    }
    const double W = BaseWidth();
    // Turns from an earlier packing or from the user are undone first, because the packer chooses
    // a pose for each outline and expects it unturned.
    for (auto& p : _partsList) {
        p->SetBaseWidth(W);
        p->SetReverseTB(false);
        p->SetReverseLR(false);
    }
    placeParts();
    std::vector<PackPart> parts;
    for (std::size_t i = 0; i < _partsList.size(); ++i) {
        PackPart part;
        // The id is the index in _partsList, which leads each placement back to its part and its
        // measured size whatever order the packer returns.
        part.id = std::to_string(i);
        part.footprint = _partsList[i]->StockFootprint(0);
        const FootprintBounds b = footprintBounds(part.footprint);
        part.width = b.maxX - b.minX;
        part.length = b.maxZ - b.minZ;
        parts.push_back(std::move(part));
    }
    const PackResult packed = packPartsSkyline(parts, W, effectiveLengthZ(), _cutOffset);
    int lastIndex = -1;
    double offset = 0;
    double end = 0;
    std::vector<std::size_t> order(packed.placements.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Brings together the placements of one packed piece, in rising piece order and with the
    // packer's order kept inside it, so the loop below can detect where the next piece begins.
    std::stable_sort(order.begin(), order.end(), [&packed](std::size_t a, std::size_t b) {
        return packed.placements[a].baseIndex < packed.placements[b].baseIndex;
    });
    for (const std::size_t k : order) {
        const PackPlacement& at = packed.placements[k];
        if (at.baseIndex != lastIndex) {
            if (lastIndex >= 0) {
                // If the parts so far end at 5 and the kerf is 0.03, the next piece's parts start
                // from 5.03, and one packed at z 1 lands at 6.03.
                offset = end + _cutOffset;
            }
            lastIndex = at.baseIndex;
        }
        CutListParts& part = *_partsList[std::size_t(std::stoul(at.id))];
        const bool tb = at.pose == PartPose::TB || at.pose == PartPose::TBLR;
        const bool lr = at.pose == PartPose::LR || at.pose == PartPose::TBLR;
        part.SetReverseTB(tb);
        part.SetReverseLR(lr);
        const double width = parts[std::size_t(std::stoul(at.id))].width;
        const double length = parts[std::size_t(std::stoul(at.id))].length;
        const double z = offset + at.z;
        // For a part turned by TB, x is mirrored across the width: with a width of 10, a part 3
        // wide packed at x 2 gets 10 - 2 - 3 = 5.
        part.SetRelativeLocation({tb ? W - at.x - width : at.x, 0, z});
        end = std::max(end, z + length);
    }
    placeParts();
    recalcRemain();
}

// Moves one part to the other's index rather than swapping the two. In A B C D, moving A onto C
// gives B C A D, and moving D onto B gives A D B C.
void CutListBase::ExchangeCutListPart(const CutListParts& moved, const CutListParts& target) {
    const std::size_t from = indexOf(moved);
    const std::size_t to = indexOf(target);
    if (from == _partsList.size() || to == _partsList.size() || from == to) {
        return;
    }
    std::unique_ptr<CutListParts> taken = std::move(_partsList[from]);
    _partsList.erase(_partsList.begin() + std::ptrdiff_t(from));
    // Coming from behind it takes the target's place; from before, it goes right
    // after the target, which moved up one when it was taken out: index `to` both ways.
    _partsList.insert(_partsList.begin() + std::ptrdiff_t(to), std::move(taken));
    leftPackKeepingPose();
    recalcRemain();
}

void CutListBase::MoveCutListPartToEnd(const CutListParts& part) {
    const std::size_t i = indexOf(part);
    // Catches both the last part and one that is not on this piece, for which indexOf returns the
    // size.
    if (i + 1 >= _partsList.size()) {
        return;
    }
    std::unique_ptr<CutListParts> taken = std::move(_partsList[i]);
    _partsList.erase(_partsList.begin() + std::ptrdiff_t(i));
    _partsList.push_back(std::move(taken));
    leftPackKeepingPose();
    recalcRemain();
}

// Works from the farthest part end, not from the sum of lengths, so gaps count as used. With
// length 10 and kerf 0.03, an end at 9 leaves 1 - 0.03 = 0.97, an end at 9.98 leaves 0 because the
// rest goes into the cut, and an end at 10.2 gives -0.2 and an over-length of 0.2.
void CutListBase::recalcRemain() {
    _baseOverLength = 0;
    const double L = effectiveLengthZ();
    if (!isOneDimensional()) {
        _remain = 0;
    } else if (_partsList.empty()) {
        _remain = L;
    } else {
        double e = 0;
        for (const auto& p : _partsList) {
            e = std::max(e, p->RelativeLocation().z + p->Length() + _cutOffset);
        }
        if (e > 0) {
            e -= _cutOffset;
        }
        const double n = L - e;
        if (n > _cutOffset + T) {
            _remain = n - _cutOffset;
        } else if (n >= -T) {
            _remain = 0;
        } else {
            _remain = n;
            _baseOverLength = -n;
        }
    }
    refreshRemainText();
}

void CutListBase::refreshRemainText() {
    std::string text;
    if (std::abs(_remain) < T) {
        text = t("cutlist.summary.remainLabel", {{"value", formatLength(0)}});
    } else if (_remain >= 0) {
        text = t("cutlist.summary.remainLabel", {{"value", formatLength(_remain)}});
    } else {
        text = t("cutlist.summary.shortageLabel", {{"value", formatLength(-_remain)}});
    }
    const std::uint32_t color = _remain >= 0 || std::abs(_remain) < T ? CUT_LIST_REMAIN_COLOR
                                                                       : CUT_LIST_SHORTAGE_COLOR;
    // The text mesh is rebuilt only when wording or colour changed or it has no geometry yet,
    // which keeps the cached drawing valid through repeated calls.
    if (text != _remainText.Text() || color != _remainText.ForeColor() ||
        _remainText.Mesh().geometry.positions.empty()) {
        _remainText.CreateText(text, color, "JP");
        invalidateDrawing();
    }
    _remainText.setQuaternion(cutListTextQuaternion());
    _remainText.Mesh().quaternion = cutListTextQuaternion();
}

void CutListBase::UpdatePartsLocations() {
    const Vec3 at{Location.x, Location.y, Location.z};
    for (auto& p : _partsList) {
        p->SetBaseWidth(BaseWidth());
        p->SetLocation(at);
    }
}

void CutListBase::UpdateLayout() {
    if (!_baseObject) {
        return;
    }
    const double W = BaseWidth();
    const double L = effectiveLengthZ();
    // The unit system is among the inputs because the labels change with it even when no size
    // does.
    const LayoutInputs inputs{W, L, _remain, _baseOverLength,
                              resolveLengthUnit() == UnitSystem::Imperial};
    if (_laidOutFrom == inputs) {
        return;
    }
    _laidOutFrom = inputs;
    // Invalidates the cache directly; invalidateDrawing would also clear the inputs just stored,
    // and the layout would be redone on each call.
    _drawing.invalidate();
    _dimensionWidth.setSize({CUT_LIST_DIMENSION_OFFSET, 0, W});
    _dimensionWidth.setPosition({0, 0, L / 2});
    _dimensionWidth.setQuaternion(axisAngle(CUT_LIST_UP, -std::numbers::pi / 2));
    _dimensionWidth.UpdateLayout(false, DrawingLayer::CutListOuter, formatDispValue(W));
    if (!isOneDimensional()) {
        _dimensionLength.setSize({CUT_LIST_DIMENSION_OFFSET, 0, L});
        _dimensionLength.setPosition({-W / 2, 0, 0});
        _dimensionLength.setQuaternion(axisAngle(CUT_LIST_UP, std::numbers::pi));
        _dimensionLength.UpdateLayout(false, DrawingLayer::CutListOuter, formatDispValue(L, true));
        _remainText.Mesh().visible = false;
        return;
    }
    const DrawingSize size = _remainText.MeshSize(REMAIN_TEXT_FACTOR);
    _remainTextSize = size.width + REMAIN_GAP;
    // The text lies beyond the far end, past any overhanging part. With length 10, no overhang and
    // a text 2 wide, its centre is at -(5 + 1 + 0.05) = -6.05, which leaves the gap free.
    _remainText.setLocation({0, 0, -(L / 2 + _baseOverLength + size.width / 2 + REMAIN_GAP)});
    _remainText.setForeColor(_remain >= 0 || std::abs(_remain) < T ? CUT_LIST_REMAIN_COLOR
                                                                    : CUT_LIST_SHORTAGE_COLOR);
    _remainText.Update(REMAIN_TEXT_FACTOR);
    _remainText.Mesh().visible = true;
}

// A piece without stock counts as one-dimensional, so this can be asked before SetBaseObject.
bool CutListBase::isOneDimensional() const {
    return !_baseObject || isOneDimensionalStock(_baseObject->record());
}

// Imperial values carry their unit, others are bare numbers. The plain form has no decimals; the
// other allows one and drops it when it is zero.
std::string CutListBase::formatDispValue(double length, bool plain) {
    LengthFormat format;
    format.withUnit = resolveLengthUnit() == UnitSystem::Imperial;
    format.decimals = plain ? 0 : 1;
    format.trimTrailingZeros = !plain;
    return formatLength(length, format);
}

}  // namespace tevro
