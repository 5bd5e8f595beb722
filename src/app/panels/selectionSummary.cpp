// Count, weight, price and overall size of the selection.
#include "app/panels/selectionSummary.h"

#include <algorithm>
#include <limits>

#include "app/panels/PropertyEditor.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/currencyFormat.h"
#include "core/cutlist/cutListStandardKey.h"
#include "core/model/BaseModel.h"
#include "core/records/units.h"

namespace tevro {
namespace {

// Grows one box around the placement vertices of all models whose type counts towards the bounds.
// The corners start at infinity, so the first point sets both: x values from 0.2 to 0.8 give a
// width of 0.6 m.
std::optional<std::string> overallSize(const std::vector<const BaseModel*>& models) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Vec3 lo{inf, inf, inf};
    Vec3 hi{-inf, -inf, -inf};
    bool any = false;
    for (const BaseModel* model : models) {
        if (isBoundsExcludedType(model->type())) {
            continue;
        }
        for (const Vec3& p : model->getFloorPlacementVertices()) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            any = true;
        }
    }
    // Without a single point the corners are still infinite and their difference means nothing, so
    // there is no size to show.
    if (!any) {
        return std::nullopt;
    }
    return panelLength(hi.x - lo.x) + "×" + panelLength(hi.y - lo.y) + "×" +
           panelLength(hi.z - lo.z);
}

}  // namespace

// One decimal at most: a value that would read 12.0 is shown as 12.
std::string panelLength(double metres) {
    LengthFormat format;
    format.decimals = 1;
    format.trimTrailingZeros = true;
    return formatLength(metres, format);
}

SelectionSummary summarizeSelection(const std::vector<const BaseModel*>& models) {
    SelectionSummary out;
    double grams = 0;
    double price = 0;
    bool anyWeight = false;
    bool anyPrice = false;
    for (const BaseModel* model : models) {
        // Objects without a weight are left out of the sum. The flag tells "none has a weight"
        // from a total of zero, which is still shown; the price works the same way.
        if (const auto w = weightGramsOf(model->record())) {
            grams += *w;
            anyWeight = true;
        }
        if (const auto p = unitPriceOf(model->record())) {
            price += *p;
            anyPrice = true;
        }
    }
    out.countValue = t("panel.property.selectionCountValue", {{"count", models.size()}});
    if (anyWeight) {
        // The sum is in grams and the formatter takes kilograms: 1250 becomes 1.25.
        out.countValue += " / " + formatWeight(grams / 1000);
    }
    if (anyPrice) {
        out.countValue += " / " + formatCurrency(price);
    }
    if (models.size() > 1) {
        out.overall = overallSize(models);
    }
    return out;
}

}  // namespace tevro
