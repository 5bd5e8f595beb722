// Building the cut list again from a saved layout.
#include "core/cutlist/CutListDiagram.h"

#include "core/cutlist/cutListStandardKey.h"

#include <map>
#include <set>
#include <unordered_map>

namespace tevro {

void CutListDiagram::RestoreItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                     const std::vector<CutListLayoutEntry>& layouts,
                                     double kerfMm) {
    _reusableParts.clear();
    Clear();
    std::unordered_map<std::string, const BaseModel*> byId;
    for (const auto& object : objects) {
        if (isCutListAggregatable(object->record())) {
            byId.emplace(object->id(), object.get());
        }
    }
    int nextBaseId = 0;
    std::set<std::string> placed;
    std::map<std::string, CutListBase*> pieces;
    for (const CutListLayoutEntry& entry : layouts) {
        const auto found = byId.find(entry.partsId);
        // An unknown id stops the test before the insert, so `placed` holds only ids from `byId`;
        // a second entry for the same part fails the insert and is skipped.
        if (found == byId.end() || !placed.insert(entry.partsId).second) {
            continue;
        }
        const BaseModel& object = *found->second;
        // Saved ordinals are told apart by stock: ordinal 0 under two stock keys gives two pieces,
        // which get the new BaseIDs 0 and 1.
        const std::string group =
            cutListStandardKey(object.record()) + "#" + std::to_string(entry.baseId);
        CutListBase*& piece = pieces[group];
        if (!piece) {
            auto base = std::make_unique<CutListBase>(kerfMm);
            base->SetBaseObject(object);
            base->BaseID = nextBaseId++;
            // The raw pointer is taken before the move, and later entries of the group find the
            // piece through it.
            piece = base.get();
            insertBaseAtSameStandard(std::move(base));
        }
        std::unique_ptr<CutListParts> part = makePart(object);
        part->SetReverseTB(entry.reverseTB);
        part->SetReverseLR(entry.reverseLR);
        // Taken before the call because AddCutListPart gets the owning pointer by reference; it is
        // used only when the part was accepted.
        CutListParts* kept = part.get();
        if (piece->AddCutListPart(part, false)) {
            kept->SetRelativeLocation({entry.x, 0, entry.z});
        } else {
            placed.erase(entry.partsId);  // the greedy rule places it below
        }
    }
    for (const BaseModel* object : GetSortedModels(objects)) {
        if (!placed.count(object->id())) {
            // Numbering goes on from the restored pieces, so new pieces get no BaseID already
            // given above.
            nextBaseId = AddCutListParts(makePart(*object), nextBaseId, true, kerfMm);
        }
    }
    leftPackAllBases();
    CreateTitlelineObject();
    Update();
}

}  // namespace tevro
