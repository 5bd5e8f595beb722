// Building, packing and laying out the cut list.
#include "core/cutlist/CutListDiagram.h"

#include "core/cutlist/cutListSizeText.h"
#include "core/cutlist/cutListStandardKey.h"
#include "core/cutlist/packGuillotine.h"
#include "core/cutlist/packShelf.h"
#include "core/records/poseMath.h"

#include <algorithm>
#include <map>
#include <numbers>

namespace tevro {
namespace {

// Turns design objects into an ordered list of titles and stock pieces and keeps that list laid
// out. CreateItemList sorts the objects, makes or reuses a part for each, puts the parts on
// pieces, adds a title before each run of equal stock, repacks and calls Update. Update alone
// assigns positions along x, so edits that change poses or texts end with it. The item list owns
// the pieces, which own their parts; the selection holds bare pointers into them and has to be
// emptied before they go.
constexpr double FIT_MARGIN = 1.2;
constexpr double FIT_LEFT = 0.425;
constexpr double FIT_TOP_PX = 40;

}  // namespace

void CutListDiagram::Clear() {
    // The selection points at parts owned by the pieces, so it is emptied before they are
    // destroyed.
    _selectedParts.clear();
    for (auto& item : _itemList) {
        if (auto* base = dynamic_cast<CutListBase*>(item.get())) {
            base->Dispose();
        } else if (auto* title = dynamic_cast<CutListTitle*>(item.get())) {
            title->Dispose();
        }
    }
    _itemList.clear();
}

// A new vector of borrowed pointers in list order; they hold until the pieces themselves are
// destroyed, even if the list is reordered.
std::vector<CutListBase*> CutListDiagram::Bases() const {
    std::vector<CutListBase*> out;
    for (const auto& item : _itemList) {
        if (auto* base = dynamic_cast<CutListBase*>(item.get())) {
            out.push_back(base);
        }
    }
    return out;
}

std::vector<CutListTitle*> CutListDiagram::Titles() const {
    std::vector<CutListTitle*> out;
    for (const auto& item : _itemList) {
        if (auto* title = dynamic_cast<CutListTitle*>(item.get())) {
            out.push_back(title);
        }
    }
    return out;
}

// Sorts by type, then narrower stock first, then longer parts first, so long parts are placed
// while pieces are still empty. Parts 2 wide with lengths 3 and 5 and one 1 wide of the same type
// come out as the 1 wide, then 5, then 3. Ties keep the input order, and the pointers stay owned
// by the input.
std::vector<const BaseModel*> CutListDiagram::GetSortedModels(
    const std::vector<std::unique_ptr<BaseModel>>& objects) {
    std::vector<const BaseModel*> kept;
    for (const auto& object : objects) {
        if (isCutListAggregatable(object->record())) {
            kept.push_back(object.get());
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const BaseModel* a, const BaseModel* b) {
        const int ta = cutListTypeOrder(cutListTypeName(a->record()));
        const int tb = cutListTypeOrder(cutListTypeName(b->record()));
        if (ta != tb) {
            return ta < tb;
        }
        const double wa = cutListStandardSize(a->record()).x;
        const double wb = cutListStandardSize(b->record()).x;
        if (wa != wb) {
            return wa < wb;
        }
        return cutListPartLength(a->record()) > cutListPartLength(b->record());
    });
    return kept;
}

std::unique_ptr<CutListParts> CutListDiagram::makePart(const BaseModel& object) {
    std::unique_ptr<CutListParts> part;
    // A kept part is reused only if it has the object's id and still matches the object; otherwise
    // a new one is made.
    if (auto kept = _reusableParts.find(object.id());
        kept != _reusableParts.end() && kept->second->IsCopyOf(object)) {
        part = std::move(kept->second);
        // Taken out of the store so that a second object with the same id cannot be given the
        // emptied pointer.
        _reusableParts.erase(kept);
        part->ResetForNewList(layers);
    } else {
        part = std::make_unique<CutListParts>();
        part->SetPartsObject(object, layers);
    }
    part->SetID(object.id());
    // labelText is an optional callback and gives an empty label when unset. It receives the part
    // itself, so the part's object and id are set beforehand.
    part->updateLabelText(labelText ? labelText(*part) : std::string(), textScale);
    part->setLabelScale(cutListLabelScale(textScale, zoom));
    return part;
}

// Empties the pieces into a store keyed by id. If two parts share an id the first is kept, and the
// other is destroyed with the temporary list.
void CutListDiagram::takePartsForReuse() {
    for (CutListBase* base : Bases()) {
        for (std::unique_ptr<CutListParts>& part : base->TakeParts()) {
            const std::string id = part->ID();
            _reusableParts.try_emplace(id, std::move(part));
        }
    }
}

void CutListDiagram::CreateItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                    PackingMode mode, double kerfMm, CutListRebuild rebuild) {
    _reusableParts.clear();
    if (rebuild == CutListRebuild::KeepUnchangedParts) {
        // Has to come before Clear, which disposes of the parts still lying on their pieces.
        takePartsForReuse();
    }
    Clear();
    int nextBaseId = 0;
    const std::vector<const BaseModel*> sorted = GetSortedModels(objects);
    // These two modes pack whole groups of sheets at once, so the sheets are collected while
    // one-dimensional parts are placed one by one. In other modes sheets are placed one by one as
    // well.
    if (mode == PackingMode::Guillotine || mode == PackingMode::Shelf) {
        std::vector<const BaseModel*> sheets;
        for (const BaseModel* object : sorted) {
            if (isOneDimensionalStock(object->record())) {
                nextBaseId = AddCutListParts(makePart(*object), nextBaseId, true, kerfMm);
            } else {
                sheets.push_back(object);
            }
        }
        nextBaseId = addBoardsAligned(sheets, nextBaseId, mode, kerfMm);
    } else {
        for (const BaseModel* object : sorted) {
            nextBaseId = AddCutListParts(makePart(*object), nextBaseId, true, kerfMm);
        }
    }
    // Drops the kept parts that no object claimed.
    _reusableParts.clear();
    // Titles come once the pieces are complete, as they depend on the final runs of equal stock.
    // Repack then works on one-dimensional pieces only and leaves the sheets' packing alone, and
    // Update comes last to place the result.
    CreateTitlelineObject();
    repackAllBases();
    Update();
}

// First fit: the part is offered to the pieces in list order and goes on the first that takes it.
// Otherwise a new piece is made from the part's own object. The returned id grows by one only in
// that second case.
int CutListDiagram::AddCutListParts(std::unique_ptr<CutListParts> part, int nextBaseId, bool check,
                                    double kerfMm) {
    for (CutListBase* base : Bases()) {
        if (base->AddCutListPart(part, check)) {
            return nextBaseId;
        }
    }
    auto base = std::make_unique<CutListBase>(kerfMm);
    base->SetBaseObject(part->PartsObject());
    base->BaseID = nextBaseId;
    base->AddCutListPart(part, check);
    insertBaseAtSameStandard(std::move(base));
    return nextBaseId + 1;
}

int CutListDiagram::addBoardsAligned(const std::vector<const BaseModel*>& sheets, int nextBaseId,
                                     PackingMode mode, double kerfMm) {
    // The keys are listed in order of first appearance because the map would order the groups by
    // key text and lose the sorting done before.
    std::vector<std::string> keys;
    std::map<std::string, std::vector<const BaseModel*>> groups;
    for (const BaseModel* object : sheets) {
        const std::string key = cutListStandardKey(object->record());
        if (!groups.count(key)) {
            keys.push_back(key);
        }
        groups[key].push_back(object);
    }
    const double kerf = packingKerf(kerfMm / CutListUnits::MM_PER_SCENE_UNIT);
    for (const std::string& key : keys) {
        const std::vector<const BaseModel*>& group = groups[key];
        const ObjectRecord& first = group.front()->record();
        // Objects in a group share one key, so the first stands for the stock size of them all.
        const Vec3 stock = cutListLaidSize(first, cutListStandardSize(first));
        std::vector<PackPart> parts;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const ObjectRecord& record = group[i]->record();
            const Vec3 size = cutListLaidSize(record, record.size);
            // The id is the index within the group, used below to find the object again from its
            // placement.
            parts.push_back({std::to_string(i), size.x, size.z, {}});
        }
        const PackResult packed = mode == PackingMode::Guillotine
                                      ? packGuillotine(parts, stock.x, stock.z, kerf)
                                      : packShelf(parts, stock.x, stock.z, kerf);
        for (int sheet = 0; sheet < packed.baseCount; ++sheet) {
            std::unique_ptr<CutListBase> base;
            for (const PackPlacement& at : packed.placements) {
                if (at.baseIndex != sheet) {
                    continue;
                }
                const BaseModel& object = *group[std::size_t(std::stoul(at.id))];
                // The piece is made at its first placement, so a packed sheet number without
                // placements uses up no id and leaves no empty piece.
                if (!base) {
                    base = std::make_unique<CutListBase>(kerfMm);
                    base->SetBaseObject(object);
                    base->BaseID = nextBaseId++;
                }
                std::unique_ptr<CutListParts> part = makePart(object);
                // The packer's place is set before the part is added; the piece keeps it unless
                // its own rule returns a location.
                part->SetRelativeLocation({at.x, 0, at.z});
                base->AddCutListPart(part, false);
            }
            if (base) {
                insertBaseAtSameStandard(std::move(base));
            }
        }
    }
    return nextBaseId;
}

// Goes behind the last piece with the same key, or at the end if there is none. This keeps equal
// stock together, so that it gets one title instead of several.
void CutListDiagram::insertBaseAtSameStandard(std::unique_ptr<CutListBase> base) {
    const std::string key = base->GetBaseStandardID();
    auto after = _itemList.end();
    for (auto it = _itemList.begin(); it != _itemList.end(); ++it) {
        if (auto* other = dynamic_cast<CutListBase*>(it->get());
            other && other->GetBaseStandardID() == key) {
            after = it + 1;
        }
    }
    _itemList.insert(after, std::move(base));
}

void CutListDiagram::CreateTitlelineObject() {
    if (_itemList.empty()) {
        return;
    }
    Items out;
    CutListTitle* open = nullptr;
    const CutListBase* runFirst = nullptr;
    std::string key;
    // Fills in the open title from the first piece of its run. It runs when the key changes and
    // once more after the loop, without which the last title would stay blank.
    const auto close = [&open, &runFirst, &key] {
        if (open && runFirst && runFirst->HasBaseObject()) {
            open->SetText(cutListSectionTitle(runFirst->BaseObject().record()));
            open->SetID(key);
        }
    };
    for (auto& item : _itemList) {
        auto* base = dynamic_cast<CutListBase*>(item.get());
        if (!base) {
            continue;  // old titles go
        }
        const std::string baseKey = base->GetBaseStandardID();
        if (!open || baseKey != key) {
            close();
            auto title = std::make_unique<CutListTitle>();
            open = title.get();
            runFirst = base;
            key = baseKey;
            out.push_back(std::move(title));
        }
        // Only the owning pointer moves, so runFirst still points at a living piece when close
        // reads it later.
        out.push_back(std::move(item));
    }
    close();
    _itemList = std::move(out);
}

// Walks along x with p as the next free place. With a title height of 1, a title gap of 0.5, a
// base gap of 2 and a piece 3 wide, the title is at 0, the piece at 1.5 and p becomes 6.5; a title
// following a piece gets one more base gap and lands at 8.5.
void CutListDiagram::Update() {
    double p = 0;
    bool afterBase = false;
    for (auto& item : _itemList) {
        if (auto* title = dynamic_cast<CutListTitle*>(item.get())) {
            if (afterBase) {
                p += CUT_LIST_BASE_GAP;
            }
            title->SetLocation({p, 0, 0});
            p += CUT_LIST_TITLE_HEIGHT + CUT_LIST_TITLE_GAP;
            afterBase = false;
        } else if (auto* base = dynamic_cast<CutListBase*>(item.get())) {
            base->SetLocation({p, 0, 0});
            // The piece's new location is passed to its parts straight away, before their layout
            // below.
            base->UpdatePartsLocations();
            p += base->BaseWidth() + CUT_LIST_BASE_GAP;
            afterBase = true;
        }
    }
    for (CutListBase* base : Bases()) {
        base->UpdateLayout();
        for (const auto& part : base->PartsList()) {
            part->UpdateLayout();
        }
    }
}

void CutListDiagram::repackAllBases() {
    for (CutListBase* base : Bases()) {
        base->Repack();
    }
}

void CutListDiagram::leftPackAllBases() {
    for (CutListBase* base : Bases()) {
        base->leftPackKeepingPose();
    }
}

void CutListDiagram::leftPackBasesOfSelectedParts() {
    for (CutListBase* base : Bases()) {
        for (const auto& part : base->PartsList()) {
            if (_selectedParts.count(part.get())) {
                base->leftPackKeepingPose();
                // One selected part is enough to pack the whole piece, so the search stops there.
                break;
            }
        }
    }
}

void CutListDiagram::refreshAllLabels() {
    for (CutListBase* base : Bases()) {
        for (const auto& part : base->PartsList()) {
            part->updateLabelText(labelText ? labelText(*part) : std::string(), textScale);
            part->setLabelScale(cutListLabelScale(textScale, zoom));
        }
    }
}

bool CutListDiagram::applyLabelZoom(double zoomPxPerMetre) {
    zoom = zoomPxPerMetre;
    bool changed = false;
    for (CutListBase* base : Bases()) {
        for (const auto& part : base->PartsList()) {
            // The call stands left of the || so that it runs for each part; the other way round,
            // the first change would keep the remaining labels from being scaled.
            changed = part->setLabelScale(cutListLabelScale(textScale, zoom)) || changed;
        }
    }
    return changed;
}

void CutListDiagram::RefreshLengthTexts() {
    // The ids are copied first so that the titles are not remade while the item list is being
    // walked.
    std::vector<std::string> titles;
    for (const auto& item : _itemList) {
        if (const auto* title = dynamic_cast<const CutListTitle*>(item.get())) {
            titles.push_back(title->ID());
        }
    }
    for (const std::string& key : titles) {
        RemakeTitlelineObject(key);
    }
    for (CutListBase* base : Bases()) {
        base->refreshRemainText();
    }
    Update();
}

void CutListDiagram::RefreshFolderColors() {
    for (CutListBase* base : Bases()) {
        for (const auto& part : base->PartsList()) {
            part->RefreshFolderColor(layers);
        }
    }
}

// Follows list order, with each piece directly followed by its parts.
std::vector<CutListItemDrawing> CutListDiagram::ItemDrawings() const {
    std::vector<CutListItemDrawing> out;
    for (const auto& item : _itemList) {
        if (const auto* title = dynamic_cast<const CutListTitle*>(item.get())) {
            out.push_back(title->Drawing());
        } else if (const auto* base = dynamic_cast<const CutListBase*>(item.get())) {
            out.push_back(base->Drawing());
            for (const auto& part : base->PartsList()) {
                out.push_back(part->Drawing());
            }
        }
    }
    return out;
}

// The quarter turn about y takes the layout's x to world z and its negative z to world x, so
// pieces run left to right and are stacked one below the other.
Quat CutListDiagram::LayoutToWorld() {
    return axisAngle({0, 1, 0}, -std::numbers::pi / 2);
}

// Fits the longest piece into the width with a margin. For an area of 1200 by 800 and a span of
// 10, the zoom is 1200 / 12 = 100, x is 0.425 * 1200 / 100 = 5.1 and z is 4 - 0.4 = 3.6. An empty
// list counts as length 1, and a width below 1 is raised to 1 for the zoom, which keeps it above
// zero for the divisions.
CutListCameraFit CutListDiagram::cameraFit(double areaWidth, double areaHeight) const {
    double longest = 0;
    for (const CutListBase* base : Bases()) {
        longest = std::max(longest, base->BaseLength());
    }
    if (longest <= 0) {
        longest = 1;
    }
    const double span = std::max(longest, CUT_LIST_MIN_FIT_LENGTH);
    CutListCameraFit fit;
    fit.zoom = std::max(1.0, areaWidth) / (span * FIT_MARGIN);
    fit.x = FIT_LEFT * areaWidth / fit.zoom;
    fit.z = 0.5 * areaHeight / fit.zoom - FIT_TOP_PX / fit.zoom;
    return fit;
}

// Replaces the selection. Parts left out of the new set are switched off, and parts in both sets
// do not go off in between.
void CutListDiagram::SelectParts(const std::set<CutListParts*>& parts) {
    for (CutListParts* part : _selectedParts) {
        if (!parts.count(part)) {
            part->SetSelected(false);
        }
    }
    for (CutListParts* part : parts) {
        part->SetSelected(true);
    }
    _selectedParts = parts;
}

// Looks the part up by address and returns null when no piece in the list holds it.
CutListBase* CutListDiagram::BaseOf(const CutListParts& part) const {
    for (CutListBase* base : Bases()) {
        for (const auto& p : base->PartsList()) {
            if (p.get() == &part) {
                return base;
            }
        }
    }
    return nullptr;
}

bool CutListDiagram::ApplyMirror(bool topToBottom) {
    if (_selectedParts.empty()) {
        return false;
    }
    for (CutListParts* part : _selectedParts) {
        if (topToBottom) {
            part->ToggleReverseTB();
        } else {
            part->ToggleReverseLR();
        }
    }
    // Turning a part changes its outline along the piece, so the affected one-dimensional pieces
    // are stacked again before Update places everything.
    leftPackBasesOfSelectedParts();
    Update();
    return true;
}

}  // namespace tevro
