// Build-time generator: turns the reviewable data file of the built-in paint
// catalogues into the C++ table the program links. Hex colour bytes become
// channels rounded to 4 decimals here, so the program holds plain literals;
// the ids are made from the running numbers, categories, makers and names.
//
// Usage: tevro_paint_catalog_table_gen <paintCatalogs.json> <out.cpp>
#include <charconv>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>

#include "jsonTableMain.h"

namespace {

using tevro::tools::fail;
using tevro::tools::Json;
using tevro::tools::quoted;

// Shortest decimal text that reads back as the same double. ".0" is added when there is neither a
// point nor an exponent, so the table gets a floating literal: 1 becomes "1.0", 0.502 stays
// "0.502".
std::string number(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// Byte / 255 rounded to 4 decimals, halves up (never an exact half for a byte).
double channel(int byte) { return double((long(byte) * 20000 + 255) / 510) / 10000; }

std::string hexColor(const std::string& hex) {
    // Checked before the conversion because std::stoi stops quietly at the first bad character:
    // "1G" would otherwise pass as 1. A leading '#' is refused too.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
        fail("not a colour: " + hex);
    }
    std::string out = "ColorRgb{";
    for (int i = 0; i < 3; ++i) {
        // Each pair of digits is one byte. For "B07640" the first is 176: (176 * 20000 + 255) /
        // 510 is 6902 in whole numbers, which gives 0.6902.
        out += (i ? ", " : "") + number(channel(std::stoi(hex.substr(i * 2, 2), nullptr, 16)));
    }
    return out + "}";
}

// For colours that the data already holds as numbers: they are written unrounded, unlike those
// from hexColor. An entry that is not numeric makes get<double> throw, which stops the run as fail
// does.
std::string channelsColor(const Json& rgb) {
    if (!rgb.is_array() || rgb.size() != 3) fail("not a colour: " + rgb.dump());
    return "ColorRgb{" + number(rgb[0].get<double>()) + ", " + number(rgb[1].get<double>()) +
           ", " + number(rgb[2].get<double>()) + "}";
}

// Builds the braced list for the vector parameter of the generated add. C++ allows the comma left
// after the last entry, and an empty list gives "{}".
std::string specs(const Json& list) {
    std::string out = "{";
    for (const Json& s : list) {
        if (!s.is_array() || s.size() != 3) fail("not a spec: " + s.dump());
        out += "PaintSpec{" + number(s[0].get<double>()) + ", " + number(s[1].get<double>()) +
               ", " + number(s[2].get<double>()) + "}, ";
    }
    return out + "}";
}

// The width is a minimum, not a limit: 7 gives "007", 1000 gives "1000".
std::string threeDigits(int n) {
    std::ostringstream out;
    out << std::setw(3) << std::setfill('0') << n;
    return out.str();
}

// Returns the name already quoted, so callers must not quote it again. A new finish has to be
// added to this test before the data can use it.
std::string finish(const Json& value) {
    const std::string f = value.get<std::string>();
    if (f != "flat" && f != "smooth" && f != "rough" && f != "wood" && f != "transparent")
        fail("unknown finish " + f);
    return quoted(f);
}

// Writes one call of the generated add. `color`, `fin` and `specList` are C++ text already and go
// out as they are; the other strings are raw and get quoted here. A null `maker` becomes
// std::nullopt.
void writePaint(std::ostream& out, const std::string& id, const std::string& name,
                const std::string& color, const std::string& fin, const Json* maker,
                const std::string& url, const std::string& notes, const std::string& specList,
                const std::string& category) {
    out << "  add(s, " << quoted(id) << ", " << quoted(name) << ", " << color << ", " << fin << ", "
        << (maker ? "std::optional<std::string>(" + quoted(maker->get<std::string>()) + ")"
                  : std::string("std::nullopt"))
        << ",\n      " << quoted(url) << ",\n      " << quoted(notes) << ",\n      " << specList
        << ", " << quoted(category) << ");\n";
}

void writeDiy(std::ostream& out, const Json& categories) {
    out << "PaintShelf makeDiy() {\n  PaintShelf s = head(\"preset.diy\", \"DIY 塗料カタログ\", "
           "std::nullopt, \"2026-05-01T00:00:00Z\");\n";
    // The number runs on across categories: if the first holds two paints, the second starts at
    // 003. Inserting or removing a paint therefore changes the ids of those after it.
    int n = 0;
    for (const Json& c : categories) {
        const std::string category = c["category"];
        for (const Json& p : c["paints"]) {
            const std::string name = p[0];
            const std::string id = "preset-diy-" + threeDigits(++n) + "-" + category + "-" + name;
            writePaint(out, id, name, hexColor(p[1]), finish(c["finish"]), nullptr, "", "", "{}",
                       category);
        }
    }
    out << "  return s;\n}\n\n";
}

void writeUs(std::ostream& out, const Json& paints) {
    out << "PaintShelf makeUs() {\n  PaintShelf s = head(\"us-maker-paints\", \"US maker paints\", "
           "std::string(\"en-US\"), \"2026-05-12T00:00:00Z\");\n";
    for (const Json& p : paints) {
        writePaint(out, p["id"], p["name"], channelsColor(p["color"]), finish(p["finish"]),
                   &p["maker"], p["url"], p["notes"], specs(p["specs"]), p["category"]);
    }
    out << "  return s;\n}\n\n";
}

void writeLegacy(std::ostream& out, const Json& lines) {
    out << "PaintShelf makeLegacy() {\n  PaintShelf s = head(\"legacy-maker-paints\", "
           "\"旧版同梱メーカー塗料カタログ\", std::string(\"ja-JP\"), \"2026-05-01T00:00:00Z\");\n";
    int n = 0;
    for (const Json& line : lines) {
        const std::string maker = line["maker"];
        for (const Json& p : line["paints"]) {
            const std::string name = p[0];
            const std::string id = "legacy-maker-" + threeDigits(++n) + "-" + maker + "-" + name;
            // Only the name and colour come from the paint itself; the other values are repeated
            // from its line. The counter is not reset between lines.
            writePaint(out, id, name, hexColor(p[1]), finish(line["finish"]), &line["maker"],
                       line["url"], line["notes"], specs(line["specs"]), line["category"]);
        }
    }
    out << "  return s;\n}\n\n";
}

void generate(const Json& data, std::ostream& out) {
    out << "// Generated by tools/paintCatalogTable.cpp from src/core/paint/paintCatalogs.json;\n"
           "// edit that file.\n"
        << "#include \"core/paint/paintCatalogs.h\"\n\nnamespace tevro {\nnamespace {\n\n"
        << "PaintShelf head(const char* id, const char* name, std::optional<std::string> region,\n"
        << "                const char* date) {\n"
        << "  PaintShelf s;\n  s.id = id;\n  s.name = name;\n  s.isPreset = true;\n"
        << "  s.region = std::move(region);\n  s.createdAt = date;\n  s.updatedAt = date;\n"
        << "  return s;\n}\n\n"
        << "void add(PaintShelf& s, const char* id, const char* name, ColorRgb color,\n"
        << "         const char* finish, std::optional<std::string> maker, const char* url,\n"
        << "         const char* notes, std::vector<PaintSpec> specs, const char* category) {\n"
        << "  Paint& p = s.paints.emplace_back();\n  p.id = id;\n  p.name = name;\n"
        << "  p.color = color;\n  p.finish = finish;\n  p.maker = std::move(maker);\n"
        << "  p.url = url;\n  p.notes = notes;\n  p.specs = std::move(specs);\n"
        << "  p.category = category;\n}\n\n";
    // The generated head and add must come first, since the functions written here call them. at()
    // throws when a section is missing; the text is still only in memory then, so the output file
    // is left untouched.
    writeDiy(out, data.at("diy"));
    writeUs(out, data.at("us"));
    writeLegacy(out, data.at("legacy"));
    // The make functions stay local to the generated file, while the constants are defined in
    // tevro itself, each filled by calling its own function.
    out << "}  // namespace\n\n"
        << "const PaintShelf DIY_PAINT_CATALOG = makeDiy();\n"
        << "const PaintShelf US_MAKER_PAINTS = makeUs();\n"
        << "const PaintShelf LEGACY_MAKER_PAINTS = makeLegacy();\n"
        << "\n}  // namespace tevro\n";
}

}  // namespace

int main(int argc, char** argv) {
    return tevro::tools::runJsonTableMain(argc, argv, "paintCatalogs.json", generate);
}
