// Summing the stock of a cut list by kind and length.
#include "core/cutlist/CutListSummary.h"

#include "core/cutlist/cutListSizeText.h"
#include "core/cutlist/cutListStandardKey.h"

#include <cmath>
#include <map>

namespace tevro {
namespace {

// One group while it is being summed. partsTotal and measureTotal are lengths for one-dimensional
// stock and areas otherwise, so only their ratio can be compared between groups.
struct Tally {
    CutListSummaryGroup group;
    std::optional<double> gravity;
    double partsTotal = 0;
    double measureTotal = 0;
    int cuts = 0;
};

}  // namespace

// Two passes: the first files each piece that has a base object under its group and adds to the
// running sums, the second derives utilization and the grand totals. Groups come out in the order
// the diagram first meets them.
CutListSummary Summarize(const CutListDiagram& diagram,
                         const std::vector<std::unique_ptr<BaseModel>>& objects,
                         double cutUnitPrice, std::optional<int> cutCountOverride) {
    std::map<std::string, const BaseModel*> byId;
    for (const auto& object : objects) {
        byId[object->id()] = object.get();
    }
    std::vector<Tally> tallies;
    std::map<std::string, std::size_t> index;
    for (const CutListBase* base : diagram.Bases()) {
        if (!base->HasBaseObject()) {
            continue;
        }
        const ObjectRecord& stock = base->BaseObject().record();
        const std::string key = base->GetBaseStandardID();
        const Vec3 standard = base->StandardSize();
        const double L = base->BaseLength();
        const bool oneDimensional = base->isOneDimensional();
        const double measure = oneDimensional ? L : standard.x * L;
        // Section area in m² times length gives m³, which holds a million cm³; gravity in g/cm³
        // then gives grams, hence the division by 1000 below. 0.003 m² over 2 m is 6000 cm³, which
        // at 0.5 weighs 3 kg.
        const double volumeCm3 = stockSectionArea(stock, standard) * L * 1000000;
        // Lengths are compared in whole millimetres, so 1.8203 m and 1.8198 m both end in ",L1820"
        // and share a group.
        const std::string groupKey = key + ",L" + std::to_string(std::lround(L * 1000));
        auto found = index.find(groupKey);
        if (found == index.end()) {
            Tally tally;
            tally.group.groupKey = groupKey;
            tally.group.standardId = key;
            tally.group.name = cutListDisplayName(stock);
            tally.group.sizeText = cutListSizeText(stock, {.sectionOnly = false, .lengthM = L});
            tally.group.isOneDimensional = oneDimensional;
            // The price comes from the design object behind the first part of the group's first
            // piece; with no parts, or an ID that no object has, the stock record supplies it.
            const BaseModel* first = nullptr;
            if (!base->PartsList().empty()) {
                const auto it = byId.find(base->PartsList().front()->ID());
                first = it == byId.end() ? nullptr : it->second;
            }
            tally.group.unitPriceYen = unitPriceOf(first ? first->record() : stock);
            tally.gravity = specificGravityOf(stock);
            // The index is taken before the push, so it is the slot the new tally lands in.
            found = index.emplace(groupKey, tallies.size()).first;
            tallies.push_back(std::move(tally));
        }
        Tally& tally = tallies[found->second];
        tally.group.baseCount += 1;
        tally.group.partsCount += int(base->PartsList().size());
        tally.cuts += base->GetCutNum();
        tally.measureTotal += measure;
        for (const auto& part : base->PartsList()) {
            const Vec3 s = part->Size();
            tally.partsTotal += oneDimensional ? s.z : s.x * s.z;
        }
        // A piece costs its share of the standard length: at 1200 for 3.6 m, a 1.8 m piece adds
        // 600. Without a price the subtotal stays empty rather than 0.
        if (tally.group.unitPriceYen && base->StandardBaseLength() > 0) {
            tally.group.subtotalYen = tally.group.subtotalYen.value_or(0) +
                                      *tally.group.unitPriceYen * L / base->StandardBaseLength();
        }
        if (tally.gravity) {
            tally.group.weightKg = tally.group.weightKg.value_or(0) + *tally.gravity * volumeCm3 / 1000;
        }
    }
    CutListSummary out;
    for (Tally& tally : tallies) {
        tally.group.utilization = tally.measureTotal > 0 ? tally.partsTotal / tally.measureTotal : 0;
        out.autoCutCount += tally.cuts;
        out.totalBaseCount += tally.group.baseCount;
        if (tally.group.subtotalYen) {
            out.materialPriceYen = out.materialPriceYen.value_or(0) + *tally.group.subtotalYen;
        }
        if (tally.group.weightKg) {
            out.totalWeightKg = out.totalWeightKg.value_or(0) + *tally.group.weightKg;
        }
        out.groups.push_back(std::move(tally.group));
    }
    out.cutCountOverridden = cutCountOverride.has_value();
    out.totalCutCount = cutCountOverride.value_or(out.autoCutCount);
    if (cutUnitPrice > 0) {
        out.cutUnitPriceYen = cutUnitPrice;
        out.cutFeeYen = cutUnitPrice * out.totalCutCount;
    }
    // The total exists once either share does; a missing one counts as 0.
    if (out.materialPriceYen || out.cutFeeYen) {
        out.totalPriceYen = out.materialPriceYen.value_or(0) + out.cutFeeYen.value_or(0);
    }
    return out;
}

}  // namespace tevro
