// The bill of the stock a cut list needs: per stock kind and length the pieces,
// parts, use of the stock, price and weight; in all the saw cuts and the money.
#pragma once

#include "core/cutlist/CutListDiagram.h"

#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct CutListSummaryGroup {
    std::string groupKey;  // stock key, ",L", effective length in whole millimetres
    std::string standardId;
    std::string name;
    std::string sizeText;
    bool isOneDimensional = true;
    int baseCount = 0;
    int partsCount = 0;
    double utilization = 0;  // above 1 when parts overrun
    std::optional<double> unitPriceYen;
    std::optional<double> subtotalYen;
    std::optional<double> weightKg;
};

// Money is in the currency of the active standard set's region, whatever the names say.
struct CutListSummary {
    std::vector<CutListSummaryGroup> groups;
    int totalBaseCount = 0;
    int totalCutCount = 0;
    int autoCutCount = 0;
    bool cutCountOverridden = false;
    std::optional<double> materialPriceYen;
    std::optional<double> cutUnitPriceYen;
    std::optional<double> cutFeeYen;
    std::optional<double> totalPriceYen;
    std::optional<double> totalWeightKg;
};

// `objects`: the design's current objects (a part's price follows its object).
CutListSummary Summarize(const CutListDiagram& diagram,
                         const std::vector<std::unique_ptr<BaseModel>>& objects,
                         double cutUnitPrice, std::optional<int> cutCountOverride);

}  // namespace tevro
