// Reading .dmesh texts: every line trimmed (a byte-order mark included), blank
// lines skipped, unknown "X {" sections dropped whole.
#include "core/catalog/parseDmesh.h"
#include "core/catalog/dmeshDataOps.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tevro {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// A fixed ASCII set, used both for trimming lines and for splitting tokens, so the result does not
// depend on the locale.
bool isDmeshBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Returns a view into the caller's text. The loop repeats until a pass removes nothing, because a
// mark can hide blanks and the other way round: for mark, tab, "Face {", the first pass drops the
// mark, the second the tab, and the third finds nothing more.
std::string_view trimmedLine(std::string_view line) {
    for (;;) {
        const std::size_t before = line.size();
        while (!line.empty() && isDmeshBlank(line.front())) {
            line.remove_prefix(1);
        }
        while (!line.empty() && isDmeshBlank(line.back())) {
            line.remove_suffix(1);
        }
        if (line.substr(0, BOM.size()) == BOM) {
            line.remove_prefix(BOM.size());
        }
        if (line.size() >= BOM.size() && line.substr(line.size() - BOM.size()) == BOM) {
            line.remove_suffix(BOM.size());
        }
        if (line.size() == before) {
            return line;
        }
    }
}

std::vector<std::string_view> tokensOf(std::string_view row) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && isDmeshBlank(row[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < row.size() && !isDmeshBlank(row[i])) {
            ++i;
        }
        if (i > start) {
            tokens.push_back(row.substr(start, i - start));
        }
    }
    return tokens;
}

// The longest leading decimal number ("12ab" reads 12), else not-a-number.
double numberOf(std::string_view token) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    // The number is scanned by hand so that strtod sees plain decimals only. "0x10" reads 0, while
    // "inf" and "." have no digits in the right place and give not-a-number; ".5" and "5." are
    // accepted.
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) {
        ++i;
        ++digits;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    std::size_t end = i;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < token.size() && (token[j] == '+' || token[j] == '-')) {
            ++j;
        }
        const std::size_t expStart = j;
        while (j < token.size() && std::isdigit(static_cast<unsigned char>(token[j]))) {
            ++j;
        }
        // An exponent counts only if digits follow it: "1e3x" reads 1000, but "2e" and "2e+" read
        // 2.
        if (j > expStart) {
            end = j;
        }
    }
    // Copied because strtod needs a terminating zero, which a view into the text does not have.
    const std::string text(token.substr(0, end));
    return std::strtod(text.c_str(), nullptr);
}

// The longest leading, optionally signed, decimal integer.
std::optional<double> indexOf(std::string_view token) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        ++i;
    }
    // Scanning ends at the first non-digit, so "7/2" reads 7 and "1.5" reads 1, while "x7" gives
    // nothing. Negative or too large values are returned as they are; parseDmesh calls
    // dropFacesOutsideVertices at the end.
    const std::size_t start = i;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) {
        ++i;
    }
    if (i == start) {
        return std::nullopt;
    }
    const std::string text(token.substr(0, i));
    return std::strtod(text.c_str(), nullptr);
}

// Needs three finite numbers at the front of the row and ignores further tokens. The finite check
// turns away both unreadable tokens and overflow such as "1e999", which strtod returns as
// infinity.
std::optional<Vec3> vectorOf(std::string_view row) {
    const auto tokens = tokensOf(row);
    if (tokens.size() < 3) {
        return std::nullopt;
    }
    const Vec3 v{numberOf(tokens[0]), numberOf(tokens[1]), numberOf(tokens[2])};
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        return std::nullopt;
    }
    return v;
}

// Rows that do not read are left out without a gap, so the result can be shorter than the list of
// rows.
std::vector<Vec3> vectorsOf(const std::vector<std::string_view>& rows) {
    std::vector<Vec3> out;
    for (std::string_view row : rows) {
        if (auto v = vectorOf(row)) {
            out.push_back(*v);
        }
    }
    return out;
}

// Takes the first row with four or five tokens and passes over others. With five, the first token
// is skipped: in "a 0.1 0.2 0.3 1" the colour is 0.1 0.2 0.3. The last token is not read in either
// form.
std::optional<ColorRgb> colorOf(const std::vector<std::string_view>& rows) {
    for (std::string_view row : rows) {
        const auto tokens = tokensOf(row);
        if (tokens.size() == 4 || tokens.size() == 5) {
            const std::size_t first = tokens.size() == 5 ? 1 : 0;
            return ColorRgb{numberOf(tokens[first]), numberOf(tokens[first + 1]),
                            numberOf(tokens[first + 2])};
        }
    }
    return std::nullopt;
}

void addFaces(DmeshData& out, const std::vector<std::string_view>& rows) {
    for (std::string_view row : rows) {
        const auto tokens = tokensOf(row);
        if (tokens.size() < 3) {
            continue;
        }
        PolygonFace face;
        bool valid = true;
        // One unreadable token discards the whole face, as leaving out just that corner would
        // change its shape. Faces with more than three corners are kept as they are, not split.
        for (std::string_view token : tokens) {
            const auto index = indexOf(token);
            if (!index) {
                valid = false;
                break;
            }
            face.indices.push_back(*index);
        }
        if (valid) {
            out.faces.push_back(std::move(face));
        }
    }
}

void applyMaker(DmeshData& out, const std::vector<std::string_view>& rows) {
    // All three are cleared first, so a repeated section replaces the earlier one entirely and a
    // short row cannot leave old values behind. Only the first row is read, one token per field:
    // "A B" sets makerName and brandName and leaves makerUrl empty.
    out.makerName.reset();
    out.brandName.reset();
    out.makerUrl.reset();
    if (rows.empty()) {
        return;
    }
    const auto tokens = tokensOf(rows.front());
    std::array<std::optional<std::string>*, 3> fields{&out.makerName, &out.brandName,
                                                      &out.makerUrl};
    for (std::size_t i = 0; i < fields.size() && i < tokens.size(); ++i) {
        *fields[i] = std::string(tokens[i]);
    }
}

void applyInfo(DmeshData& out, const std::vector<std::string_view>& rows) {
    out.weight.reset();
    out.price.reset();
    if (rows.empty()) {
        return;
    }
    const auto tokens = tokensOf(rows.front());
    if (!tokens.empty()) {
        out.weight = numberOf(tokens[0]);
    }
    if (tokens.size() > 1) {
        out.price = numberOf(tokens[1]);
    }
}

std::optional<Vec3> firstVector(const std::vector<std::string_view>& rows) {
    return rows.empty() ? std::nullopt : vectorOf(rows.front());
}

// Vertex and Face add to what earlier sections gave, so a mesh may be spread over several of them;
// every other section replaces its value, and an empty one mostly clears it. Strings are copied
// here because rows are views into the text being parsed. A new section needs a branch here and an
// entry in READ_SECTIONS.
void applySection(DmeshData& out, std::string_view name, const std::vector<std::string_view>& rows) {
    if (name == "Vertex") {
        for (const Vec3& v : vectorsOf(rows)) {
            out.vertices.push_back(v);
        }
    } else if (name == "Face") {
        addFaces(out, rows);
    } else if (name == "Info") {
        applyInfo(out, rows);
    } else if (name == "Size") {
        out.size = firstVector(rows);
    } else if (name == "Color") {
        out.color = colorOf(rows);
    } else if (name == "Specular") {
        out.specular.reset();
        if (!rows.empty()) {
            const auto tokens = tokensOf(rows.front());
            if (!tokens.empty()) {
                out.specular = numberOf(tokens[0]);
            }
        }
    } else if (name == "Snap") {
        out.snapVertices = vectorsOf(rows);
    } else if (name == "AABB") {
        out.aabbVertices = vectorsOf(rows);
    } else if (name == "Maker") {
        applyMaker(out, rows);
    } else if (name == "Remarks") {
        std::string joined;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Rows arrive trimmed and without blank ones, so the joined remarks keep their line
            // breaks but neither indentation nor empty lines.
            joined += (i ? "\n" : "") + std::string(rows[i]);
        }
        out.remarks = std::move(joined);
    } else if (name == "SubParts") {
        out.subPartsNames.reset();
        if (!rows.empty()) {
            // Each row is one name and is not split, so names may contain spaces.
            out.subPartsNames = std::vector<std::string>(rows.begin(), rows.end());
        }
    } else if (name == "Offset") {
        out.offset = firstVector(rows);
    }
}

constexpr std::array<std::string_view, 12> READ_SECTIONS{
    "Info", "Size", "Color", "Specular", "Vertex", "Face",
    "Snap", "AABB", "Maker", "Remarks", "SubParts", "Offset"};

// The section name when the line is exactly "<name> {" of a read section.
std::optional<std::string_view> readOpener(std::string_view line) {
    for (std::string_view name : READ_SECTIONS) {
        // Exactly one space must stand before the brace: "Face {" is 4 + 2 characters and matches,
        // while "Face  {" does not and is then dropped as an unknown section. The returned view
        // points into READ_SECTIONS, not into the line.
        if (line.size() == name.size() + 2 && line.substr(0, name.size()) == name &&
            line.substr(name.size()) == " {") {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace

DmeshParse parseDmesh(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty text or one ending in a line break
    // yields a last empty line, which the loop below skips.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        lines.push_back(trimmedLine(line));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    DmeshData out;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string_view line = lines[i++];
        if (line.empty()) {
            continue;
        }
        const auto section = readOpener(line);
        // Outside a section, a line that opens nothing is ignored. Calling back() is valid because
        // empty lines were skipped just above.
        if (!section && line.back() != '{') {
            continue;
        }
        std::vector<std::string_view> rows;
        // Sections do not nest: the first line that is only "}" closes the section, and an opener
        // inside it is taken as a row. Unknown sections are collected the same way, so their rows
        // cannot be mistaken for openers. If the brace is missing, the section runs to the end of
        // the text and is still applied.
        while (i < lines.size() && lines[i] != "}") {
            if (!lines[i].empty()) {
                rows.push_back(lines[i]);
            }
            ++i;
        }
        if (i < lines.size()) {
            ++i;  // the closing brace
        }
        if (section) {
            applySection(out, *section, rows);
        }
    }
    // Has to wait until all sections are read, since a Face section may come before the Vertex
    // section it refers to. The check for an empty mesh follows it, so a text whose faces were all
    // dropped is reported as empty.
    dropFacesOutsideVertices(out);
    if (out.vertices.empty() || out.faces.empty()) {
        return {std::nullopt, std::string(DMESH_EMPTY_ERROR)};
    }
    return {std::move(out), {}};
}

}  // namespace tevro
