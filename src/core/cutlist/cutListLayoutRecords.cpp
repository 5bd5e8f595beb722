#include "core/cutlist/cutListLayoutRecords.h"

#include "core/cutlist/cutListStandardKey.h"
#include "core/cutlist/legacyBaseOverrides.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace tevro {

std::vector<int> cutListBaseOrdinals(const CutListDiagram& diagram) {
    std::vector<int> out;
    std::map<std::string, int> seen;
    for (const CutListBase* base : diagram.Bases()) {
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
    diagram.Update();
    return applied;
}

namespace {

std::string legacyGroupKey(const LegacyBaseOverride& entry) {
    char size[96];
    std::snprintf(size, sizeof size, "%.6f|%.6f|%.6f", entry.standardSizeM.x,
                  entry.standardSizeM.y, entry.standardSizeM.z);
    return entry.partsName + "|" + size;
}

bool nearSize(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) <= LEGACY_STANDARD_SIZE_TOLERANCE_M &&
           std::fabs(a.y - b.y) <= LEGACY_STANDARD_SIZE_TOLERANCE_M &&
           std::fabs(a.z - b.z) <= LEGACY_STANDARD_SIZE_TOLERANCE_M;
}

}  // namespace

bool ApplyLegacyBaseOverrides(CutListDiagram& diagram,
                              const std::vector<LegacyBaseOverride>& entries) {
    if (entries.empty()) {
        return false;
    }
    // Groups in order of first appearance, each sorted by its piece ordinal.
    std::vector<std::vector<LegacyBaseOverride>> groups;
    std::map<std::string, std::size_t> groupOf;
    for (const LegacyBaseOverride& entry : entries) {
        const auto [it, fresh] = groupOf.try_emplace(legacyGroupKey(entry), groups.size());
        if (fresh) {
            groups.emplace_back();
        }
        groups[it->second].push_back(entry);
    }
    for (auto& group : groups) {
        std::stable_sort(group.begin(), group.end(),
                         [](const auto& a, const auto& b) { return a.baseId < b.baseId; });
        std::reverse(group.begin(), group.end());  // the next one to take at the back
    }
    bool applied = false;
    for (CutListBase* base : diagram.Bases()) {
        if (!base->HasBaseObject()) {
            continue;
        }
        const ObjectRecord& stock = base->BaseObject().record();
        const std::string name = cutListDisplayName(stock);
        for (auto& group : groups) {
            if (group.empty() || group.back().partsName != name ||
                !nearSize(group.back().standardSizeM, base->StandardSize())) {
                continue;
            }
            base->SetCustomBaseLength(double(group.back().customLengthMm));
            group.pop_back();
            applied = true;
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
    return int(std::clamp(std::round(*count), 0.0, MOST));
}

}  // namespace tevro
