// Reading legacy standard-set XML on pugixml: the text alone, no external
// entities, nothing outside the document loaded.
#include "core/catalog/legacyStandardXml.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <pugixml.hpp>

#include "core/base/i18n/I18n.h"
#include "core/base/textScan.h"
#include "core/catalog/standardIds.h"
#include "core/catalog/validateStandard.h"

namespace tevro {
namespace {

// Turns the XML text into a StandardSet by first rewriting each entry as the JSON object a set
// file would hold, then passing that through validateStandard, so both formats meet one check.
// parseLegacyStandardXml leads: it parses, finds the root element, fills in the set's own fields
// and walks the SECTIONS table, whose rows tell readLegacyStandard what category, target type and
// size rule apply. An entry without a usable size is dropped uncounted, while one the check
// refuses adds to skippedInvalid.
struct Section {
    const char* element;
    const char* category;
    const char* targetType;
    bool cylinderAxes;  // X is the diameter: size X, X, Z
};

// The row order is the order of the standards in the finished set, whatever order the file has.
// RoundBoard shares the cylinder category but keeps its own X, Y and Z.
constexpr Section SECTIONS[] = {
    {"Lumber", "lumber", "lumber", false},      {"PineBoard", "board", "board", false},
    {"Plywood", "board", "board", false},       {"Cylinder", "cylinder", "cylinder", true},
    {"RoundBoard", "cylinder", "roundBoard", false},
};

std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isAsciiSpace(text[begin])) ++begin;
    while (end > begin && isAsciiSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A missing child reads as empty text in pugixml, so callers treat an absent element and an empty
// one alike.
std::string childText(pugi::xml_node node, const char* name) {
    return node.child(name).text().get();
}

// The leading whole number ("3.9" reads 3).
std::optional<double> leadingWholeNumber(std::string_view text) {
    text = trimmed(text);
    // One sign is allowed and digits must follow it directly: "-3.9" gives -3, while "+-5" or "-"
    // gives nothing.
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    const std::size_t digitsStart = i;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    if (i == digitsStart) {
        return std::nullopt;
    }
    // Summed as a double, so a long run of digits loses precision instead of overflowing an
    // integer.
    double value = 0;
    for (std::size_t k = digitsStart; k < i; ++k) {
        value = value * 10 + (text[k] - '0');
    }
    return text[0] == '-' ? -value : value;
}

// r, g, b and an optional alpha, as the legacy files wrote them.
void readDiffuse(std::string_view text, Json& out) {
    std::vector<std::optional<double>> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // After the last comma the count is larger than what remains, and substr cuts it to the
        // rest of the text. An unreadable part is still stored, as nothing, so later parts keep
        // their positions.
        parts.push_back(legacyLeadingNumber(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (parts.size() >= 3 && parts[0] && parts[1] && parts[2]) {
        out["diffuseColor"] = Json{{"r", *parts[0]}, {"g", *parts[1]}, {"b", *parts[2]}};
    }
    // Alpha is judged apart from the colour: "1,,3,0.5" sets no diffuseColor but an opacity of
    // 0.5. An alpha of 1 or more writes no opacity, and a negative one becomes 0.
    if (parts.size() >= 4 && parts[3] && *parts[3] < 1) {
        out["opacity"] = std::max(0.0, *parts[3]);
    }
}

// One `_2xStandard` as the JSON a set file would hold; nothing without a usable size.
std::optional<Json> readLegacyStandard(pugi::xml_node node, const Section& section) {
    const pugi::xml_node size = node.child("Size");
    if (!size) {
        return std::nullopt;
    }
    const auto x = legacyLeadingNumber(childText(size, "X"));
    const auto y = legacyLeadingNumber(childText(size, "Y"));
    const auto z = legacyLeadingNumber(childText(size, "Z"));
    // Only presence and finiteness are tested here; the sign of a size is left to
    // validateStandard. Y may be missing for a cylinder because it is not used there.
    const bool finite = x && z && std::isfinite(*x) && std::isfinite(*z) &&
                        (section.cylinderAxes || (y && std::isfinite(*y)));
    if (!finite) {
        return std::nullopt;
    }
    const std::string name = childText(node, "Text");
    Json out = Json::object();
    out["id"] = newUserStandardId(section.category, section.targetType);
    out["name"] = name.empty() ? "(名前なし)" : name;
    out["category"] = section.category;
    out["targetType"] = section.targetType;
    // A Cylinder with X 30 and Z 1000 becomes 30, 30, 1000, even if the file gives another Y.
    out["size"] = section.cylinderAxes ? Json{{"x", *x}, {"y", *x}, {"z", *z}}
                                       : Json{{"x", *x}, {"y", *y}, {"z", *z}};
    // Zero counts as no gravity and is left out, whereas a price of zero below is kept.
    if (const auto g = legacyLeadingNumber(childText(node, "SpecificGravity")); g && *g > 0) {
        out["specificGravity"] = *g;
    }
    if (const auto p = legacyLeadingNumber(childText(node, "UnitPrice")); p && *p >= 0) {
        out["unitPrice"] = *p;
    }
    if (const std::string brand = childText(node, "BrandName"); !brand.empty()) {
        out["brandName"] = brand;
    }
    if (const std::string remarks = childText(node, "Remarks"); !remarks.empty()) {
        out["remarks"] = remarks;
    }
    if (const auto texture = leadingWholeNumber(childText(node, "TextureNo")); texture && *texture >= 0) {
        out["textureId"] = *texture;
    }
    if (node.child("Diffuse")) {
        readDiffuse(childText(node, "Diffuse"), out);
    }
    return out;
}

}  // namespace

std::optional<double> legacyLeadingNumber(std::string_view text) {
    text = trimmed(text);
    const std::size_t length = decimalLength(text, LeadingSign::Allowed);
    if (length == 0) {
        return std::nullopt;
    }
    std::string_view literal = text.substr(0, length);
    // from_chars accepts a leading minus but not a plus, so the plus has to go first.
    if (literal.front() == '+') {
        literal.remove_prefix(1);
    }
    double value = 0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    // A number outside the range of double ends here and counts as unreadable.
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

ImportOutcome<LegacyStandardImport> parseLegacyStandardXml(std::string_view text) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        return {std::nullopt, "XML の解析に失敗しました"};
    }
    // The search covers the whole tree, so the element is found even when it is nested inside
    // another one.
    const pugi::xml_node root = document.find_node([](pugi::xml_node n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), "_2xStandardFile") == 0;
    });
    if (!root) {
        return {std::nullopt, "_2xStandardFile 要素が見つかりません"};
    }
    LegacyStandardImport result;
    StandardSet& set = result.set;
    set.id = newUserSetId();
    const std::string name = childText(root, "FileSetName");
    set.name = name.empty() ? "インポートした規格セット" : name;
    set.version = std::string(STANDARD_SET_FORMAT_VERSION);
    set.editable = true;
    set.region = localeForLanguage();
    for (const Section& section : SECTIONS) {
        // A section the file lacks gives a null node, whose children are an empty range, so no
        // test is needed.
        for (pugi::xml_node node : root.child(section.element).children("_2xStandard")) {
            const auto read = readLegacyStandard(node, section);
            if (!read) {
                continue;
            }
            if (auto standard = validateStandard(*read)) {
                set.standards.push_back(std::move(*standard));
            } else {
                ++result.skippedInvalid;
            }
        }
    }
    for ([[maybe_unused]] pugi::xml_node info : root.child("DiyMaterial").children("DiyMaterialInfo")) {
        ++result.skippedDiyMaterial;
    }
    return {std::move(result), {}};
}

}  // namespace tevro
