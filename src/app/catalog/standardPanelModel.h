// What the stock panel works out without a view: its category tabs and their
// stored choice, groups of sizes by name, the row texts, the first-size values
// of printer parts and the standard they make, the objects a replace reaches
// and the Apply button's tooltip.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/ObjectRecord.h"
#include "core/records/Standard.h"

namespace tevro {

class LocalStorage;

struct StandardPanelCategory {
    std::string_view id;
    std::string_view labelKey;
    std::string_view icon;  // an MDI icon name
};

// The five standard categories and the panel's own "parts", in tab order.
inline constexpr std::array<StandardPanelCategory, 6> STANDARD_PANEL_CATEGORIES = {{
    {"lumber", "catalog.category.lumber", "ruler"},
    {"board", "catalog.category.board", "layers-outline"},
    {"cylinder", "catalog.category.cylinder", "circle-outline"},
    {"diyMaterial", "catalog.category.diyMaterial", "toolbox-outline"},
    {"printerParts", "catalog.category.printerParts", "printer-3d"},
    {"parts", "catalog.category.parts", "puzzle-outline"},
}};

inline constexpr const char* STANDARD_PANEL_CATEGORY_KEY = "tevro4.standardPanel.category";

bool isStandardPanelCategory(std::string_view id);
// The stored category when it is one of the six, else "lumber".
std::string readStandardPanelCategory(const LocalStorage* storage);
void writeStandardPanelCategory(LocalStorage* storage, const std::string& category);

bool isPrinterPartsSet(std::string_view setId);
// Only the printer tab for a printer set, else the five others in tab order.
std::vector<std::string> visibleStandardPanelCategories(bool printerSetActive);

enum class StandardTabLayout { Full, TextOnly, IconOnly };
// 320 px and more: full, 230 px and more: text only, less: icons; nothing for
// a width of 0 or less.
std::optional<StandardTabLayout> standardTabLayoutForWidth(int widthPx);

// One group of the panel: the sizes of one name, in size order.
struct StandardNameGroup {
    std::string name;
    std::vector<Standard> items;
};
// Groups in the order their names first appear; each group's items stably sorted by size.
std::vector<StandardNameGroup> groupStandardsByName(const std::vector<Standard>& standards);

// A printer part's outline from the pattern dialog (lengths in metres).
struct FreeformOutline {
    std::string label;
    double widthM = 0;
    double heightM = 0;
    double thicknessM = 0;
    std::string svgPath;
    double aspectRatio = 1;
    friend bool operator==(const FreeformOutline&, const FreeformOutline&) = default;
};

// First-size values entered for a printer part; lengths in metres.
struct ExtrudeInitValues {
    std::optional<double> holeDiameter;
    std::optional<double> topDiameter;
    std::optional<double> panelSizeY;
    std::optional<std::string> text;
    std::optional<FreeformOutline> freeform;
    friend bool operator==(const ExtrudeInitValues&, const ExtrudeInitValues&) = default;
};

// The standard with its entered values in effect.
Standard applyExtrudeInitValues(const Standard& standard, const std::optional<ExtrudeInitValues>& values);

enum class ExtrudeInputKind { Number, Text };
std::optional<ExtrudeInputKind> extrudeInitInputKind(std::string_view shape);
// The value the first-size dialog starts with for that standard and its values.
double extrudeInitNumber(const Standard& standard, const ExtrudeInitValues& values);
std::string extrudeInitText(const Standard& standard, const ExtrudeInitValues& values);
// The values with the dialog's number or text written where the shape keeps it.
ExtrudeInitValues withExtrudeInitNumber(ExtrudeInitValues values, std::string_view shape, double number);
ExtrudeInitValues withExtrudeInitText(ExtrudeInitValues values, std::string text);

// The row text: T × W × L for lumber, WF × T × L for boards, ΦW × L for round stock, ...
std::string formatStandardSizeLabel(const Standard& standard);

// The selected objects a replace reaches: the primary one first, then the
// others in document order.
std::vector<ObjectRecord> standardReplaceTargets(const std::vector<ObjectRecord>& documentOrder,
                                                 const std::vector<std::string>& selectedIds,
                                                 const std::optional<std::string>& primaryId);

// The Apply button's tooltip.
std::string standardReplaceTooltip(const std::optional<Standard>& picked, bool primaryExists,
                                   const std::vector<ObjectRecord>& targets);

}  // namespace tevro
