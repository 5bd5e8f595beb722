/*
 * Turns standards, entered values and selections into the texts, groups and lists a stock panel
 * shows, with no widget involved. The functions share no mutable state: each works from its
 * arguments, and only the stored category goes through the storage passed in. For shapes with
 * first-size input, extrudeInitInputKind picks the kind of entry, extrudeInitNumber or
 * extrudeInitText gives the starting value, the with... functions return an updated copy of the
 * values, and applyExtrudeInitValues merges them into a standard. Row texts branch on the target
 * type first and, for "extrude", on the shape. A replace takes its targets from
 * standardReplaceTargets, and the tooltip is worded from that same list.
 */
#include "app/catalog/standardPanelModel.h"

#include <algorithm>
#include <set>

#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/catalog/builtInStandardSets.h"
#include "core/catalog/validateStandard.h"
#include "core/records/units.h"

namespace tevro {

namespace {

const char* const TIMES = " \u00d7 ";
const char* const PHI = "\u03a6";
const char* const ARROW = " \u2192 ";
const char* const EXTRA_GAP = "  ";

// Copies the default format and drops only the unit, so these numbers keep the default's other
// settings and match those from extra().
LengthFormat plainLength() {
    LengthFormat f = DEFAULT_LENGTH_FORMAT;
    f.withUnit = false;
    return f;
}

LengthFormat feetInches(bool withUnit) {
    LengthFormat f;
    f.feetInches = true;
    f.withUnit = withUnit;
    return f;
}

std::string plain(double metres) { return formatLength(metres, plainLength()); }
std::string lengthWithUnit(double metres) { return formatLength(metres, feetInches(true)); }
std::string wideFeet(double metres) { return formatLength(metres, feetInches(false)); }
std::string extra(double metres) { return formatLength(metres, DEFAULT_LENGTH_FORMAT); }

// Empty when no thickness is set, so callers can append the result unconditionally without leaving
// a stray gap.
std::string thicknessTail(const std::optional<double>& thickness) {
    return thickness ? std::string(EXTRA_GAP) + "t:" + extra(*thickness) : std::string();
}

std::string wtl(const Standard& s) {
    return plain(s.size.x) + TIMES + plain(s.size.y) + TIMES + lengthWithUnit(s.size.z);
}

std::string roundLength(const Standard& s) {
    return PHI + plain(s.size.x) + TIMES + lengthWithUnit(s.size.z);
}

// A missing shape reads as "" and, like an unknown one, falls through to the plain three-size
// text. Optional diameters only add to the text when set. A frustum with size.x 0.1 and top
// diameter 0.05 shows both diameters joined by the arrow, then the length; without a top diameter
// it reads like a cylinder.
std::string extrudeLabel(const Standard& s) {
    const std::string shape = s.extrudeShape.value_or("");
    // A sphere is fully described by its diameter, so size.y and size.z are left out.
    if (shape == "sphere") {
        return PHI + plain(s.size.x);
    }
    if (shape == "circle" || shape == "cone") {
        return roundLength(s);
    }
    if (shape == "frustum") {
        if (!s.extrudeTopDiameter) {
            return roundLength(s);
        }
        return PHI + plain(s.size.x) + ARROW + PHI + plain(*s.extrudeTopDiameter) + TIMES +
               lengthWithUnit(s.size.z);
    }
    if (shape == "pipe") {
        // PHI is wrapped in std::string because two C string pointers cannot be added.
        return roundLength(s) +
               (s.extrudeHoleDiameter ? EXTRA_GAP + std::string(PHI) + plain(*s.extrudeHoleDiameter) : "");
    }
    if (shape == "roundHole" || shape == "hexagonalHole") {
        return wtl(s) +
               (s.extrudeHoleDiameter ? EXTRA_GAP + std::string(PHI) + plain(*s.extrudeHoleDiameter) : "");
    }
    if (shape == "text") {
        return wtl(s) + EXTRA_GAP + "\"" + s.extrudeText.value_or("") + "\"";
    }
    return wtl(s);
}

// Gate for standardReplaceTargets: a type not listed here is dropped from a replace even when
// selected, so a new replaceable type has to be added to this switch.
bool isReplaceableType(ObjectType type) {
    switch (type) {
        case ObjectType::Lumber:
        case ObjectType::Board:
        case ObjectType::Cylinder:
        case ObjectType::RoundBoard:
        case ObjectType::Tube:
        case ObjectType::WaveBoard:
        case ObjectType::WireMesh:
        case ObjectType::SteelProfile:
        case ObjectType::Boolean:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool isStandardPanelCategory(std::string_view id) {
    return std::any_of(STANDARD_PANEL_CATEGORIES.begin(), STANDARD_PANEL_CATEGORIES.end(),
                       [&](const StandardPanelCategory& c) { return c.id == id; });
}

// Null storage, a missing entry and an unknown id all give "lumber". The check is against the
// whole table, not the tabs on show, so the result can name a tab that
// visibleStandardPanelCategories leaves out.
std::string readStandardPanelCategory(const LocalStorage* storage) {
    const std::optional<std::string> stored =
        storage ? storage->getItem(STANDARD_PANEL_CATEGORY_KEY) : std::nullopt;
    return stored && isStandardPanelCategory(*stored) ? *stored : std::string("lumber");
}

void writeStandardPanelCategory(LocalStorage* storage, const std::string& category) {
    if (storage) {
        storage->setItem(STANDARD_PANEL_CATEGORY_KEY, category);  // a failed write is ignored
    }
}

bool isPrinterPartsSet(std::string_view setId) {
    return std::find(PRINTER_PARTS_SET_IDS.begin(), PRINTER_PARTS_SET_IDS.end(), setId) !=
           PRINTER_PARTS_SET_IDS.end();
}

std::vector<std::string> visibleStandardPanelCategories(bool printerSetActive) {
    if (printerSetActive) {
        return {"printerParts"};
    }
    std::vector<std::string> ids;
    for (const StandardPanelCategory& c : STANDARD_PANEL_CATEGORIES) {
        if (c.id != "printerParts") {
            ids.emplace_back(c.id);
        }
    }
    return ids;
}

std::optional<StandardTabLayout> standardTabLayoutForWidth(int widthPx) {
    if (widthPx <= 0) {
        return std::nullopt;
    }
    if (widthPx >= 320) {
        return StandardTabLayout::Full;
    }
    return widthPx >= 230 ? StandardTabLayout::TextOnly : StandardTabLayout::IconOnly;
}

std::vector<StandardNameGroup> groupStandardsByName(const std::vector<Standard>& standards) {
    std::vector<StandardNameGroup> groups;
    for (const Standard& s : standards) {
        // Names must match exactly, and an empty name forms a group like any other. The linear
        // search keeps groups in first-seen order, which a sorted map would lose.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const StandardNameGroup& g) { return g.name == s.name; });
        if (it == groups.end()) {
            groups.push_back({s.name, {}});
            // push_back may reallocate and invalidate the iterator, so it is taken again before
            // use.
            it = std::prev(groups.end());
        }
        it->items.push_back(s);
    }
    for (StandardNameGroup& g : groups) {
        std::stable_sort(g.items.begin(), g.items.end(), [](const Standard& a, const Standard& b) {
            // The three-way result becomes the strict "less than" the sort requires; equal sizes
            // return false both ways and so keep their input order.
            return compareStandardSizes(a, b) < 0;
        });
    }
    return groups;
}

// Works on a copy, and returns the standard unchanged when it is not an extrude or no value is
// entered. Fields are written without looking at the shape, so the values must already sit in the
// field that shape uses, as withExtrudeInitNumber puts them. A panel with size.y 1 and panelSizeY
// 0.5 comes out with size.y 0.5 and its other sizes untouched.
Standard applyExtrudeInitValues(const Standard& standard,
                                const std::optional<ExtrudeInitValues>& values) {
    if (standard.targetType != "extrude" || !values ||
        (!values->holeDiameter && !values->topDiameter && !values->text && !values->panelSizeY &&
         !values->freeform)) {
        return standard;
    }
    Standard s = standard;
    // An outline replaces all three sizes and returns at once, so any diameter, panel size or text
    // entered beside it has no effect. An empty label keeps the standard's own name but is still
    // stored as the outline label.
    if (const std::optional<FreeformOutline>& outline = values->freeform) {
        s.name = outline->label.empty() ? standard.name : outline->label;
        s.size = {outline->widthM, outline->heightM, outline->thicknessM};
        s.extrudeSvgPath = outline->svgPath;
        s.extrudeSvgLabel = outline->label;
        return s;
    }
    if (values->panelSizeY) {
        s.size.y = *values->panelSizeY;
    }
    if (values->holeDiameter) {
        s.extrudeHoleDiameter = values->holeDiameter;
    }
    if (values->topDiameter) {
        s.extrudeTopDiameter = values->topDiameter;
    }
    if (values->text) {
        s.extrudeText = values->text;
    }
    return s;
}

std::optional<ExtrudeInputKind> extrudeInitInputKind(std::string_view shape) {
    if (shape == "panel" || shape == "roundHole" || shape == "hexagonalHole" || shape == "pipe" ||
        shape == "frustum") {
        return ExtrudeInputKind::Number;
    }
    if (shape == "text") {
        return ExtrudeInputKind::Text;
    }
    return std::nullopt;
}

// An entered value wins over the standard's own. Shapes other than panel and frustum read the hole
// diameter, and an unset diameter starts at 0. The shape-to-field mapping must stay in step with
// withExtrudeInitNumber, or the dialog would show one field and write another.
double extrudeInitNumber(const Standard& standard, const ExtrudeInitValues& values) {
    const std::string shape = standard.extrudeShape.value_or("");
    if (shape == "panel") {
        return values.panelSizeY.value_or(standard.size.y);
    }
    if (shape == "frustum") {
        return values.topDiameter ? *values.topDiameter : standard.extrudeTopDiameter.value_or(0);
    }
    return values.holeDiameter ? *values.holeDiameter : standard.extrudeHoleDiameter.value_or(0);
}

std::string extrudeInitText(const Standard& standard, const ExtrudeInitValues& values) {
    return values.text ? *values.text : standard.extrudeText.value_or("");
}

// Takes the values by copy and changes at most one field, so entries made earlier survive. A shape
// without a number input gets its values back unchanged.
ExtrudeInitValues withExtrudeInitNumber(ExtrudeInitValues values, std::string_view shape,
                                        double number) {
    if (shape == "panel") {
        values.panelSizeY = number;
    } else if (shape == "frustum") {
        values.topDiameter = number;
    } else if (shape == "roundHole" || shape == "hexagonalHole" || shape == "pipe") {
        values.holeDiameter = number;
    }
    return values;
}

ExtrudeInitValues withExtrudeInitText(ExtrudeInitValues values, std::string text) {
    values.text = std::move(text);
    return values;
}

// The order of sizes differs by type: lumber puts size.y before size.x, while boards lead with
// size.x in feet and inches without a unit. Only the closing length carries its unit, and a type
// not named here gets the plain x, y, z text.
std::string formatStandardSizeLabel(const Standard& s) {
    const std::string& type = s.targetType;
    if (type == "lumber") {
        return plain(s.size.y) + TIMES + plain(s.size.x) + TIMES + lengthWithUnit(s.size.z);
    }
    if (type == "board") {
        return wideFeet(s.size.x) + TIMES + plain(s.size.y) + TIMES + lengthWithUnit(s.size.z);
    }
    if (type == "cylinder" || type == "roundBoard") {
        return roundLength(s);
    }
    if (type == "tube") {
        return roundLength(s) + thicknessTail(s.tubeThickness);
    }
    if (type == "waveBoard") {
        return wideFeet(s.size.x) + TIMES + lengthWithUnit(s.size.z) + thicknessTail(s.waveThickness);
    }
    if (type == "wireMesh") {
        return wideFeet(s.size.x) + TIMES + lengthWithUnit(s.size.z);
    }
    if (type == "steelProfile") {
        return plain(s.size.x) + "\u00d7" + plain(s.size.y) + "\u00d7" + lengthWithUnit(s.size.z) +
               thicknessTail(s.steelThickness);
    }
    if (type == "extrude") {
        return extrudeLabel(s);
    }
    return wtl(s);
}

std::vector<ObjectRecord> standardReplaceTargets(const std::vector<ObjectRecord>& documentOrder,
                                                 const std::vector<std::string>& selectedIds,
                                                 const std::optional<std::string>& primaryId) {
    // A set makes each lookup cheap and collapses repeated ids; the result's order comes from the
    // document, not from the selection.
    const std::set<std::string> selected(selectedIds.begin(), selectedIds.end());
    std::vector<ObjectRecord> targets;
    for (const ObjectRecord& r : documentOrder) {
        if (!selected.count(r.id) || !isReplaceableType(r.type())) {
            continue;
        }
        // The primary object must itself be selected and replaceable to get this far. With a, b, c
        // in the document, all selected and b primary, the result is b, a, c.
        if (primaryId && r.id == *primaryId) {
            targets.insert(targets.begin(), r);
        } else {
            targets.push_back(r);
        }
    }
    return targets;
}

// The checks run from the most basic obstacle to the least, so the first one missing is the one
// explained: a picked standard, then a primary object, then a target.
std::string standardReplaceTooltip(const std::optional<Standard>& picked, bool primaryExists,
                                   const std::vector<ObjectRecord>& targets) {
    if (!picked) {
        return t("catalog.replaceTipNoStandard");
    }
    if (!primaryExists) {
        return t("catalog.replaceTipNoSelection");
    }
    if (targets.empty()) {
        return t("catalog.replaceTipNoTargets");
    }
    if (targets.size() == 1) {
        const ObjectRecord& only = targets.front();
        // The standard holds its type as text, so the object's type is turned into text to
        // compare; a mismatch selects the wording for a conversion. With several targets the
        // tooltip gives only their count and does not tell conversions apart.
        const bool sameType = objectTypeText(only.type()) == picked->targetType;
        return t(sameType ? "catalog.replaceTipSingleTpl" : "catalog.replaceTipSingleConvertTpl",
                 {{"from", only.name}, {"to", picked->name}});
    }
    return t("catalog.replaceTipMultiTpl",
             {{"count", std::to_string(targets.size())}, {"to", picked->name}});
}

}  // namespace tevro
