/*
 * Turns a built cut list into records for the project and puts stored stock lengths back. Pieces
 * are identified by an ordinal within their stock key, which cutListBaseOrdinals computes in the
 * order of Bases(), so writing and applying agree only while that order is the same. Both apply
 * functions collect the pieces and ordinals first, set the lengths, and then update the diagram
 * once.
 */
#include "core/cutlist/cutListLayoutRecords.h"

#include "core/cutlist/cutListStandardKey.h"
#include "core/cutlist/legacyBaseOverrides.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace tevro {

std::vector<int> cutListBaseOrdinals(const CutListDiagram& diagram) {
    std::vector<int> out;
    std::map<std::string, int> seen;
    for (const CutListBase* base : diagram.Bases()) {
        // The map starts a new key at 0 and the increment comes after the read: keys A, B, A give
        // 0, 0, 1. The result runs parallel to Bases().
        out.push_back(seen[base->GetBaseStandardID()]++);
    }
    return out;
}

std::vector<CutListLayoutEntry> SerializeLayouts(const CutListDiagram& diagram) {
    std::vector<CutListLayoutEntry> out;
    const std::vector<CutListBase*> bases = diagram.Bases();
    const std::vector<int> ordinals = cutListBaseOrdinals(diagram);
    for (std::size_t i = 0; i < bases.size(); ++i) {
        for (const auto& part : bases[i]->PartsList()) {
            // The entry holds no stock key, so its ordinal has meaning only among the pieces of
            // the part's own kind.
            out.push_back({ordinals[i], part->ID(), part->RelativeLocation().x,
                           part->RelativeLocation().z, part->ReverseTB(), part->ReverseLR()});
        }
    }
    return out;
}

std::vector<CutListBaseOverride> SerializeBaseOverrides(const CutListDiagram& diagram) {
    std::vector<CutListBaseOverride> out;
    const std::vector<CutListBase*> bases = diagram.Bases();
    const std::vector<int> ordinals = cutListBaseOrdinals(diagram);
    for (std::size_t i = 0; i < bases.size(); ++i) {
        // Pieces at their standard length are left out, so no record means no custom length.
        if (const auto mm = bases[i]->CustomBaseLengthMm()) {
            out.push_back({bases[i]->GetBaseStandardID(), ordinals[i], double(*mm)});
        }
    }
    return out;
}

bool ApplyBaseOverrides(CutListDiagram& diagram, const std::vector<CutListBaseOverride>& entries) {
    if (entries.empty()) {
        return false;
    }
    std::map<std::string, double> byPiece;
    for (const CutListBaseOverride& entry : entries) {
        // When two entries name the same piece, try_emplace keeps the first.
        byPiece.try_emplace(entry.standardKey + "#" + std::to_string(entry.baseId),
                            entry.customLengthMm);
    }
    const std::vector<CutListBase*> bases = diagram.Bases();
    const std::vector<int> ordinals = cutListBaseOrdinals(diagram);
    bool applied = false;
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const auto it =
            byPiece.find(bases[i]->GetBaseStandardID() + "#" + std::to_string(ordinals[i]));
        if (it != byPiece.end()) {
            bases[i]->SetCustomBaseLength(it->second);
            applied = true;
        }
    }
    // The update waits until every length is set, so the loop works on the pieces and ordinals
    // collected above. It also runs when no entry matched.
    diagram.Update();
    return applied;
}

namespace {

bool nearSize(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) <= LEGACY_STANDARD_SIZE_TOLERANCE_M &&
           std::fabs(a.y - b.y) <= LEGACY_STANDARD_SIZE_TOLERANCE_M &&
           std::fabs(a.z - b.z) <= LEGACY_STANDARD_SIZE_TOLERANCE_M;
}

}  // namespace

// A legacy file lists only the pieces it lengthened, each with its ordinal:
// a piece takes the entry of its own ordinal, so a design whose first pieces
// kept the standard length does not hand their neighbours' lengths to them.
bool ApplyLegacyBaseOverrides(CutListDiagram& diagram,
                              const std::vector<LegacyBaseOverride>& entries) {
    if (entries.empty()) {
        return false;
    }
    // Ordinals count per stock key, so pieces of two keys can share a name, a near size and an
    // ordinal. Marking entries as taken keeps one entry from lengthening both.
    std::vector<bool> taken(entries.size(), false);
    const std::vector<CutListBase*> bases = diagram.Bases();
    const std::vector<int> ordinals = cutListBaseOrdinals(diagram);
    bool applied = false;
    for (std::size_t i = 0; i < bases.size(); ++i) {
        CutListBase& base = *bases[i];
        // The display name comes from the base object, so a piece without one cannot be matched,
        // though it still counts in the ordinals.
        if (!base.HasBaseObject()) {
            continue;
        }
        const std::string name = cutListDisplayName(base.BaseObject().record());
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const LegacyBaseOverride& entry = entries[e];
            if (taken[e] || entry.baseId != ordinals[i] || entry.partsName != name ||
                !nearSize(entry.standardSizeM, base.StandardSize())) {
                continue;
            }
            taken[e] = true;
            // An entry without a positive length is used up by its piece but changes nothing.
            if (entry.customLengthMm > 0) {
                base.SetCustomBaseLength(double(entry.customLengthMm));
                applied = true;
            }
            break;
        }
    }
    diagram.Update();
    return applied;
}

std::optional<int> normalizedCutCount(std::optional<double> count) {
    if (!count || !std::isfinite(*count)) {
        return std::nullopt;
    }
    constexpr double MOST = 1e9;  // far above any real count, well inside an int
    // Clamping comes before the conversion because a double outside the int range has no defined
    // result. 2.5 becomes 3, -4 becomes 0 and 3e12 becomes 1000000000.
    return int(std::clamp(std::round(*count), 0.0, MOST));
}

}  // namespace tevro
