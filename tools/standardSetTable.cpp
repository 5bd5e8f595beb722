// Build-time generator: turns the reviewable data file of the built-in
// standard sets into the C++ table the program links. Sizes and thicknesses
// are written in millimetres there and moved to metres here by shifting the
// decimal point in the text, so 2438.4 mm becomes exactly the literal 2.4384.
//
// Usage: tevro_standard_set_table_gen <builtInStandardSets.json> <out.cpp>
#include <charconv>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "jsonTableMain.h"

namespace {

using tevro::tools::fail;
using tevro::tools::Json;
using tevro::tools::quoted;

// "2438.4" (millimetres) -> "2.4384" (metres), digit for digit.
std::string mmToMetres(const std::string& mm) {
    // Signs, exponents and a second point are refused because the steps below only move characters
    // about. The empty check also catches a missing length in a size, as in "38xx2400".
    if (mm.empty() || mm.find_first_not_of("0123456789.") != std::string::npos ||
        mm.find('.') != mm.rfind('.')) {
        fail("not a plain decimal length: \"" + mm + "\"");
    }
    const auto point = mm.find('.');
    std::string whole = point == std::string::npos ? mm : mm.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : mm.substr(point + 1);
    // Four digits leave at least one in front of the new point: "18" becomes "0018" and then
    // "0.018".
    while (whole.size() < 4) {
        whole.insert(whole.begin(), '0');
    }
    // The point moves three digits to the left: "2438" and "4" give "2" + "." + "438" + "4", with
    // no floating-point arithmetic that could round.
    std::string out = whole.substr(0, whole.size() - 3) + "." + whole.substr(whole.size() - 3) +
                      fraction;
    // Extra leading zeros must go, but one stays before the point. Otherwise "08000" would end as
    // "08", which C++ reads as a malformed octal literal.
    while (out.size() > 1 && out.front() == '0' && out[1] != '.') {
        out.erase(out.begin());
    }
    // The text still holds its point, so this loop stops there and cannot eat zeros of the whole
    // part: "10000" goes from "10.000" to "10." and then to "10".
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

// Shortest text that reads back as the same double. A whole value gets no decimal point: 600 is
// written as "600".
std::string number(const Json& value) {
    if (!value.is_number()) {
        fail("expected a number, got " + value.dump());
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
    return std::string(buffer, result.ptr);
}

// Several target types share a category, so the data gives only the target. A new target type must
// be added here, or the run stops.
std::string categoryFor(const std::string& target) {
    if (target == "lumber" || target == "board") return target;
    if (target == "cylinder" || target == "roundBoard") return "cylinder";
    if (target == "extrude") return "printerParts";
    if (target == "tube" || target == "waveBoard" || target == "wireMesh" ||
        target == "steelProfile")
        return "diyMaterial";
    fail("unknown target type " + target);
}

// Splits "38x89x2438.4" into "0.038", "0.089" and "2.4384". The parts are C++ number text, ready
// to be written unquoted.
std::vector<std::string> splitSize(const std::string& size) {
    std::vector<std::string> parts;
    std::stringstream in(size);
    std::string part;
    while (std::getline(in, part, 'x')) {
        parts.push_back(mmToMetres(part));
    }
    if (parts.size() != 3) {
        fail("a size needs three lengths: " + size);
    }
    return parts;
}

// The list a key stands in decides how its value is written: plain number, millimetre string
// turned into metres, or quoted text. The key itself is written as the member name after "s.", so
// it must match a member of Standard.
const char* const NUMBER_FIELDS[] = {"specificGravity", "specular"};
const char* const LENGTH_FIELDS[] = {"tubeThickness", "waveThickness", "steelThickness",
                                     "extrudeHoleDiameter", "extrudeTopDiameter"};
const char* const TEXT_FIELDS[] = {"tubeSubType", "waveSubType", "wireMeshSubType",
                                   "steelShape", "steelMaterial", "extrudeShape", "extrudeText"};
// textureId and diffuseColor have their own code in writeFields; target, name and rows are
// accepted there but write nothing.
const char* const KNOWN_GROUP_KEYS[] = {"target", "name", "textureId", "diffuseColor", "rows"};

bool isKnownKey(const std::string& key) {
    for (const char* k : NUMBER_FIELDS) if (key == k) return true;
    for (const char* k : LENGTH_FIELDS) if (key == k) return true;
    for (const char* k : TEXT_FIELDS) if (key == k) return true;
    for (const char* k : KNOWN_GROUP_KEYS) if (key == k) return true;
    return false;
}

// The assignments of one row's optional fields, from its group and its own overrides.
void writeFields(std::ostream& out, const Json& fields) {
    // All keys are checked before anything is written, so a misspelt field stops the build instead
    // of being silently left out.
    for (const auto& [key, value] : fields.items()) {
        if (!isKnownKey(key)) {
            fail("unknown field " + key);
        }
    }
    for (const char* k : NUMBER_FIELDS) {
        if (fields.contains(k)) out << "    s." << k << " = " << number(fields[k]) << ";\n";
    }
    for (const char* k : LENGTH_FIELDS) {
        if (fields.contains(k))
            out << "    s." << k << " = " << mmToMetres(fields[k].get<std::string>()) << ";\n";
    }
    for (const char* k : TEXT_FIELDS) {
        if (fields.contains(k))
            out << "    s." << k << " = " << quoted(fields[k].get<std::string>()) << ";\n";
    }
    if (fields.contains("textureId")) {
        out << "    s.textureId = " << fields["textureId"].get<int>() << ";\n";
    }
    if (fields.contains("diffuseColor")) {
        const Json& c = fields["diffuseColor"];
        out << "    s.diffuseColor = ColorRgb{" << number(c.at(0)) << ", " << number(c.at(1))
            << ", " << number(c.at(2)) << "};\n";
    }
}

// Opens a block in the generated code that the caller must close with "}" after its assignments.
// The block lets each row reuse the name s, and ends that reference before the next add can
// reallocate the list.
void writeStandardStart(std::ostream& out, const std::string& target, const std::string& id,
                        const std::string& name, const std::string& size) {
    const auto xyz = splitSize(size);
    out << "  {\n    Standard& s = add(list, " << quoted(target) << ", " << quoted(categoryFor(target))
        << ", " << quoted(id) << ", " << quoted(name) << ", {" << xyz[0] << ", " << xyz[1] << ", "
        << xyz[2] << "});\n";
}

// `constant` becomes part of a function name here and the name of the final constant in generate,
// so it must be valid in a C++ identifier and differ between sets.
void writeSetHead(std::ostream& out, const Json& set) {
    out << "StandardSet head" << set["constant"].get<std::string>() << "() {\n  StandardSet set;\n"
        << "  set.id = " << quoted(set["id"]) << ";\n  set.name = " << quoted(set["name"])
        << ";\n  set.version = " << quoted(set["version"]) << ";\n  set.editable = false;\n"
        << "  set.region = " << quoted(set["region"]) << ";\n";
    if (set.contains("currency")) out << "  set.currency = " << quoted(set["currency"]) << ";\n";
    if (set.contains("remarks")) out << "  set.remarks = " << quoted(set["remarks"]) << ";\n";
    out << "  return set;\n}\n\n";
}

void writeBasicSet(std::ostream& out, const Json& set) {
    writeSetHead(out, set);
    const std::string constant = set["constant"];
    out << "StandardSet make" << constant << "() {\n  StandardSet set = head" << constant
        << "();\n  std::vector<Standard>& list = set.standards;\n";
    for (const Json& group : set["groups"]) {
        // What remains after these erasures is the set of fields that every row of the group
        // shares.
        Json shared = group;
        shared.erase("rows");
        shared.erase("target");
        shared.erase("name");
        for (const Json& row : group["rows"]) {
            writeStandardStart(out, group["target"], row.at(0), group["name"], row.at(1));
            // A fresh copy for each row keeps one row's overrides out of the next. A row is id,
            // size, price, remarks and, optionally, an object of overrides; a shared textureId of
            // 3 with an override of 5 gives 5.
            Json fields = shared;
            if (row.size() > 4) {
                fields.update(row.at(4));
            }
            writeFields(out, fields);
            out << "    s.unitPrice = " << number(row.at(2)) << ";\n";
            out << "    s.remarks = " << quoted(row.at(3)) << ";\n  }\n";
        }
    }
    out << "  return set;\n}\n\n";
}

void writePrinterParts(std::ostream& out, const Json& parts) {
    const Json& color = parts["diffuseColor255"];
    out << "std::vector<Standard> makePrinterParts() {\n  std::vector<Standard> list;\n";
    for (const Json& row : parts["rows"]) {
        writeStandardStart(out, "extrude", row["id"], row["ja"], row["size"]);
        Json fields = row;
        // These keys are not fields, and writeFields would stop at them as unknown.
        for (const char* k : {"id", "ja", "en", "size"}) fields.erase(k);
        fields["specificGravity"] = parts["specificGravity"];
        writeFields(out, fields);
        // Written after the fields, so this common colour wins over one in the row. The ".0" makes
        // the generated division a floating one; 128 / 255 in integers would be 0.
        out << "    s.diffuseColor = ColorRgb{" << color.at(0).get<int>() << ".0 / 255, "
            << color.at(1).get<int>() << ".0 / 255, " << color.at(2).get<int>() << ".0 / 255};\n  }\n";
    }
    out << "  return list;\n}\n\n";
    out << "std::vector<std::pair<std::string, std::string>> makePrinterPartNamesEn() {\n  return {\n";
    for (const Json& row : parts["rows"]) {
        out << "    {" << quoted(row["id"]) << ", " << quoted(row["en"]) << "},\n";
    }
    out << "  };\n}\n\n";
    for (const Json& set : parts["sets"]) {
        writeSetHead(out, set);
        const std::string constant = set["constant"];
        out << "StandardSet make" << constant << "() {\n  StandardSet set = head" << constant
            << "();\n  set.standards = makePrinterParts();\n";
        // Names are matched by position: both generated lists come from the same rows in the same
        // order, so neither loop may skip or reorder a row alone. With another value the names
        // from "ja" stay.
        if (set["names"] == "en") {
            out << "  const auto names = makePrinterPartNamesEn();\n"
                << "  for (std::size_t i = 0; i < set.standards.size(); ++i) {\n"
                << "    set.standards[i].name = names[i].second;\n  }\n";
        }
        out << "  return set;\n}\n\n";
    }
}

void generate(const Json& data, std::ostream& out) {
    out << "// Generated by tools/standardSetTable.cpp from "
           "src/core/catalog/builtInStandardSets.json; edit that file.\n"
        << "#include \"core/catalog/builtInStandardSets.h\"\n\nnamespace tevro {\nnamespace {\n\n"
        << "Standard& add(std::vector<Standard>& list, const char* target, const char* category,\n"
        << "              const char* id, const char* name, Vec3 size) {\n"
        << "  Standard& s = list.emplace_back();\n  s.targetType = target;\n"
        << "  s.category = category;\n  s.id = id;\n  s.name = name;\n  s.size = size;\n"
        << "  return s;\n}\n\n";
    for (const Json& set : data["basicSets"]) {
        writeBasicSet(out, set);
    }
    writePrinterParts(out, data["printerParts"]);
    out << "}  // namespace\n\n";
    // A second pass over the same sets, because the constants belong after the unnamed namespace
    // is closed. Each one calls its make function and reads no other constant, so their order does
    // not matter.
    for (const Json& set : data["basicSets"]) {
        const std::string c = set["constant"];
        out << "const StandardSet " << c << " = make" << c << "();\n";
    }
    out << "const std::vector<Standard> PRINTER_PARTS_STANDARDS = makePrinterParts();\n"
        << "const std::vector<std::pair<std::string, std::string>> PRINTER_PART_NAMES_EN =\n"
        << "    makePrinterPartNamesEn();\n";
    for (const Json& set : data["printerParts"]["sets"]) {
        const std::string c = set["constant"];
        out << "const StandardSet " << c << " = make" << c << "();\n";
    }
    out << "\n}  // namespace tevro\n";
}

}  // namespace

int main(int argc, char** argv) {
    return tevro::tools::runJsonTableMain(argc, argv, "builtInStandardSets.json", generate);
}
