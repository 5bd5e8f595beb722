// Readers of the value forms of legacy project XML.
#include "core/project/legacyValueForms.h"

#include <pugixml.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/base/textScan.h"

namespace tevro::legacy {

namespace {

// Turns the text and elements of legacy project XML into numbers, vectors, colours and mesh faces,
// mostly with an empty optional for a value that is missing or malformed. Delimited text goes
// through split, then its parts through leadingNumber, leadingInteger or exactNumber, which differ
// in how much trailing text they tolerate. Element readers fetch text with elementText and hand it
// to the same number readers. No state is kept between calls. split keeps empty parts and returns
// at least one part: "1,,2" gives three and "" gives one empty part, all of them views into the
// caller's text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<double> toDouble(std::string_view number) {
    // std::from_chars does not accept a leading plus sign, so it is dropped first.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
    }
    double value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    // A decimal outside the range of double is reported this way and gives nothing, so no infinity
    // is handed on.
    if (r.ec == std::errc::result_out_of_range) {
        return std::nullopt;
    }
    if (r.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Parts after the first N are ignored and each needed part may carry trailing text, so with N = 3
// "1,2,3mm,9" gives 1, 2, 3. One needed part without a number, as in "1,,3", voids the whole
// result.
template <std::size_t N>
std::optional<std::array<double, N>> leadingNumbers(std::string_view text) {
    const auto parts = split(text, ',');
    if (parts.size() < N) {
        return std::nullopt;
    }
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto v = leadingNumber(parts[i]);
        if (!v) {
            return std::nullopt;
        }
        out[i] = *v;
    }
    return out;
}

// Looks at direct children only, unlike inside. A missing child and a child without a leading
// number both come back as nothing.
std::optional<double> childNumber(pugi::xml_node element, const char* name) {
    const auto text = elementText(element.child(name));
    return text ? leadingNumber(*text) : std::nullopt;
}

}  // namespace

// Goes down to the first child, else on to the next sibling, else up until an ancestor has one.
// The starting node is not compared with the name itself, and a null node gives a null result.
pugi::xml_node inside(pugi::xml_node node, const char* name) {
    // Iterative, so that deeply nested files cannot exhaust the stack.
    pugi::xml_node current = node.first_child();
    while (current && current != node) {
        if (current.type() == pugi::node_element && std::strcmp(current.name(), name) == 0) {
            return current;
        }
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        // Climbing stops at the starting node, so the search cannot wander into that node's own
        // siblings.
        while (current != node && !current.next_sibling()) {
            current = current.parent();
        }
        if (current == node) {
            break;
        }
        current = current.next_sibling();
    }
    return {};
}

std::optional<std::string> elementText(pugi::xml_node element) {
    if (!element) {
        return std::nullopt;
    }
    std::string text;
    // Text interrupted by a CDATA section arrives as several nodes, so the pieces are joined. An
    // element without text gives an empty string, which callers can tell from the nothing of a
    // missing element.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

std::optional<std::string> textInside(pugi::xml_node node, const char* name) {
    return elementText(inside(node, name));
}

std::string trim(std::string_view text) {
    return std::string(trimAsciiSpace(text));
}

std::optional<double> leadingNumber(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    const std::size_t length = decimalLength(text, LeadingSign::Allowed);
    if (length == 0) {
        return std::nullopt;
    }
    return toDouble(text.substr(0, length));
}

std::optional<long long> leadingInteger(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts a minus but no plus. Digits must
    // follow at once, so "+-5" and "- 5" give nothing.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < text.size() && isAsciiDigit(text[digits])) {
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    long long value = 0;
    const auto r = std::from_chars(text.data(), text.data() + digits, value);
    // More digits than a long long can hold fail here. The sign is applied afterwards to a value
    // that fitted, so negating it cannot overflow.
    if (r.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> exactNumber(std::string_view text) {
    text = trimAsciiSpace(text);
    const std::size_t length = decimalLength(text, LeadingSign::Allowed);
    // A length short of the whole text means trailing characters, so "12px" is refused here
    // although leadingNumber takes it as 12.
    if (length == 0 || length != text.size()) {
        return std::nullopt;
    }
    return toDouble(text);
}

std::optional<Vec3> parseVectorText(std::string_view text) {
    const auto v = leadingNumbers<3>(text);
    if (!v) {
        return std::nullopt;
    }
    return Vec3{(*v)[0], (*v)[1], (*v)[2]};
}

std::optional<Quat> parseQuaternionText(std::string_view text) {
    const auto v = leadingNumbers<4>(text);
    if (!v) {
        return std::nullopt;
    }
    return Quat{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<ColorRgba> parseColorText(std::string_view text) {
    const auto rgb = leadingNumbers<3>(text);
    if (!rgb) {
        return std::nullopt;
    }
    ColorRgba color{(*rgb)[0], (*rgb)[1], (*rgb)[2], 1};
    const auto parts = split(text, ',');
    // A fourth part that is not numeric leaves alpha at 1 and the colour is still accepted.
    // Channels are not clamped: a 2 stays 2.
    if (parts.size() >= 4) {
        if (const auto a = leadingNumber(parts[3])) {
            color.a = *a;
        }
    }
    return color;
}

std::optional<ColorRgb> parseByteColorText(std::string_view text) {
    const auto parts = split(text, ',');
    if (parts.size() < 3) {
        return std::nullopt;
    }
    std::array<double, 3> channels{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto v = leadingInteger(parts[i]);
        // One channel outside the range refuses the whole colour instead of being clamped.
        // "255,51,0" becomes 1, 0.2 and 0.
        if (!v || *v < 0 || *v > 255) {
            return std::nullopt;
        }
        channels[i] = static_cast<double>(*v) / 255;
    }
    return ColorRgb{channels[0], channels[1], channels[2]};
}

std::optional<ColorRgba> parseHexColor(std::string_view text, bool allowShort) {
    text = trimAsciiSpace(text);
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    std::vector<int> digits;
    for (char c : text) {
        const int v = hexDigitValue(c);
        if (v < 0) {
            return std::nullopt;
        }
        digits.push_back(v);
    }
    // Two hex digits make one channel: 8 and 0 give 8 * 16 + 0 = 128, and 128 / 255 is about
    // 0.502.
    const auto pair = [&](std::size_t at) { return (digits[at] * 16 + digits[at + 1]) / 255.0; };
    if (digits.size() == 8) {
        // The alpha pair comes first in this form, so "#80FF0000" is full red with alpha about
        // 0.502.
        return ColorRgba{pair(2), pair(4), pair(6), pair(0)};
    }
    if (digits.size() == 6) {
        return ColorRgba{pair(0), pair(2), pair(4), 1};
    }
    if (digits.size() == 3 && allowShort) {
        // Multiplying by 17 repeats the digit, since d * 16 + d = d * 17: 8 gives 136, the same as
        // the pair 88.
        const auto doubled = [&](std::size_t at) { return digits[at] * 17 / 255.0; };
        return ColorRgba{doubled(0), doubled(1), doubled(2), 1};
    }
    return std::nullopt;
}

std::optional<std::vector<double>> parseNumberList(std::string_view text, std::size_t count) {
    const auto parts = split(text, ',');
    // Stricter than leadingNumbers, which ignores surplus parts. As split returns at least one
    // part, a count of 0 matches nothing, not even empty text.
    if (parts.size() != count) {
        return std::nullopt;
    }
    std::vector<double> values;
    values.reserve(count);
    for (std::string_view part : parts) {
        const auto v = exactNumber(part);
        if (!v) {
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
}

std::optional<ColorRgba> readColorElement(pugi::xml_node element) {
    if (!element) {
        return std::nullopt;
    }
    const auto r = childNumber(element, "R");
    const auto g = childNumber(element, "G");
    const auto b = childNumber(element, "B");
    if (!r || !g || !b) {
        return std::nullopt;
    }
    return ColorRgba{*r, *g, *b, childNumber(element, "A").value_or(1)};
}

std::optional<Vec3> readPointElement(pugi::xml_node element) {
    if (!element) {
        return std::nullopt;
    }
    const auto x = childNumber(element, "X");
    const auto y = childNumber(element, "Y");
    const auto z = childNumber(element, "Z");
    if (!x || !y || !z) {
        return std::nullopt;
    }
    return Vec3{*x, *y, *z};
}

// The comparison is case-sensitive. Missing text is neither true nor false, so this is not the
// negation of isFalseText and a caller can tell a stated false from an absent flag.
bool isTrueText(const std::optional<std::string>& text) {
    return text && trimAsciiSpace(*text) == "true";
}

bool isFalseText(const std::optional<std::string>& text) {
    return text && trimAsciiSpace(*text) == "false";
}

std::vector<Vec3> parseVertexList(std::string_view text) {
    std::vector<Vec3> vertices;
    if (trimAsciiSpace(text).empty()) {
        return vertices;
    }
    for (std::string_view part : split(text, '/')) {
        // An empty part, such as the one after a trailing slash, fails to parse and is dropped
        // without spoiling the others.
        if (const auto v = parseVectorText(part)) {
            vertices.push_back(*v);
        }
    }
    return vertices;
}

namespace {

std::optional<std::vector<int>> parseIndices(std::string_view text) {
    std::vector<int> indices;
    for (std::string_view part : split(text, ',')) {
        const auto v = leadingInteger(part);
        // The upper bound must hold before the long long is narrowed to int. One bad index refuses
        // the whole list, as does the empty part after a trailing comma, because skipping it would
        // change the polygon's outline.
        if (!v || *v < 0 || *v > INT_MAX) {
            return std::nullopt;
        }
        indices.push_back(static_cast<int>(*v));
    }
    if (indices.size() < 3) {
        return std::nullopt;
    }
    return indices;
}

// The fourth part holds the indices and the sixth, if present, the normals:
// "a#b#c#0,1,2#d#0,0,1/0,0,1/0,0,1" is a triangle with three normals. Unusable normals cost only
// the normals, unusable indices the face.
std::optional<LegacyFace> parseFace(std::string_view text) {
    const auto parts = split(text, '#');
    if (parts.size() < 4) {
        return std::nullopt;
    }
    auto indices = parseIndices(parts[3]);
    if (!indices) {
        return std::nullopt;
    }
    LegacyFace face{std::move(*indices), std::nullopt};
    if (parts.size() >= 6) {
        const std::string_view normalsText = trimAsciiSpace(parts[5]);
        if (!normalsText.empty() && normalsText != "null") {
            std::vector<Vec3> normals;
            bool numeric = true;
            for (std::string_view n : split(normalsText, '/')) {
                const auto v = parseVectorText(n);
                if (!v) {
                    numeric = false;
                    break;
                }
                normals.push_back(*v);
            }
            // Normals pair with indices by position, so a list of another length is discarded:
            // three normals for a four-cornered face leave vertexNormals empty.
            if (numeric && normals.size() == face.indices.size()) {
                face.vertexNormals = std::move(normals);
            }
        }
    }
    return face;
}

}  // namespace

std::vector<LegacyFace> readFaceLists(pugi::xml_node element) {
    std::vector<LegacyFace> faces;
    // Both list names are handled in one pass, so faces keep their file order even when the two
    // kinds alternate. Text nodes have an empty name and are passed over.
    for (pugi::xml_node list = element.first_child(); list; list = list.next_sibling()) {
        if (std::strcmp(list.name(), "MeshFaceInfo") != 0 &&
            std::strcmp(list.name(), "FaceInfoList") != 0) {
            continue;
        }
        for (pugi::xml_node info = list.child("FInfo"); info; info = info.next_sibling("FInfo")) {
            if (auto face = parseFace(elementText(info).value_or(""))) {
                faces.push_back(std::move(*face));
            }
        }
    }
    return faces;
}

std::vector<PolygonFace> toPolygonFaces(const std::vector<LegacyFace>& faces) {
    std::vector<PolygonFace> out;
    out.reserve(faces.size());
    for (const LegacyFace& face : faces) {
        PolygonFace polygon;
        polygon.indices.assign(face.indices.begin(), face.indices.end());
        polygon.vertexNormals = face.vertexNormals;
        out.push_back(std::move(polygon));
    }
    return out;
}

}  // namespace tevro::legacy
