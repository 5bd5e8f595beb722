// Reading MQO texts line by line with a cursor; only a line's first token
// decides, so headers, other chunks and closing braces fall through.
#include "core/catalog/parseMqo.h"
#include "core/catalog/dmeshDataOps.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace tevro {

namespace mqo {

// Turns an MQO text into a DmeshData mesh. The text is first cut into lines of tokens, and
// MqoReader then walks them with one shared cursor, _at, that moves only forward. Its read() loop
// hands control to a chunk method, which consumes the lines it knows and returns, so the loop
// resumes wherever the cursor was left. Faces and vertices of several objects gather in one mesh,
// and the result is an error when either list ends up empty.
constexpr std::string_view BOM = "\xEF\xBB\xBF";
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

using Tokens = std::vector<std::string_view>;

// Line ends are not listed because linesOf has already cut the text there.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Runs of separators give no empty tokens. With atParentheses set, "V(0 1" becomes "V", "0", "1";
// without it, "V(0" and "1".
Tokens splitAt(std::string_view line, bool atParentheses) {
    Tokens tokens;
    std::size_t i = 0;
    const auto separates = [atParentheses](char c) {
        return isBlank(c) || (atParentheses && (c == '(' || c == ')'));
    };
    while (i < line.size()) {
        while (i < line.size() && separates(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !separates(line[i])) {
            ++i;
        }
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

// Non-empty lines split at CR LF, CR or LF, as their white-space tokens.
std::vector<Tokens> linesOf(std::string_view text) {
    std::vector<Tokens> lines;
    std::size_t start = 0;
    // Equality is allowed so that an empty last line is still a valid substr; the loop ends
    // because start becomes end + 1, one past the size.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        Tokens tokens = splitAt(text.substr(start, end - start), false);
        if (!tokens.empty()) {
            lines.push_back(std::move(tokens));
        }
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
    return lines;
}

// The whole token as a finite number, else not-a-number.
double numberOf(std::string_view token) {
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
    }
    double value = NOT_A_NUMBER;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The finite test is needed as well, since from_chars reads words such as "inf" and "nan" as
    // numbers.
    if (error != std::errc{} || end != token.data() + token.size() || !std::isfinite(value)) {
        return NOT_A_NUMBER;
    }
    return value;
}

// The leading integer of the token ("12.5" reads 12), else not-a-number.
double integerOf(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    const std::size_t digitsFrom = i;
    // Summing in a double keeps a very long run of digits from overflowing an integer; it grows to
    // infinity instead and is turned into not-a-number below.
    double value = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
        value = value * 10 + (token[i] - '0');
        ++i;
    }
    if (i == digitsFrom || !std::isfinite(value)) {
        return NOT_A_NUMBER;
    }
    return negative ? -value : value;
}

// Tokens after the third are ignored, but one unreadable coordinate among the first three rejects
// the whole point.
std::optional<Vec3> pointOf(const Tokens& tokens) {
    if (tokens.size() < 3) {
        return std::nullopt;
    }
    const double x = numberOf(tokens[0]);
    const double y = numberOf(tokens[1]);
    const double z = numberOf(tokens[2]);
    if (std::isnan(x) || std::isnan(y) || std::isnan(z)) {
        return std::nullopt;
    }
    return Vec3{x, y, z};
}

// A chunk's count as the loops use it; not-a-number for none.
double countOf(const Tokens& line) {
    return line.size() > 1 ? numberOf(line[1]) : NOT_A_NUMBER;
}

class MqoReader {
  public:
    // The tokens are views into text, so the text must outlive the reader.
    explicit MqoReader(std::string_view text) : _lines(linesOf(text)) {}

    MqoParse read() {
        while (_at < _lines.size()) {
            const Tokens& line = _lines[_at++];
            // The name is compared with its quotes, as the tokens keep them. This case has to come
            // before the plain "Object" case, which would otherwise add the snap points to the
            // mesh.
            if (line[0] == "Material") {
                readFirstMaterial(line);
            } else if (line[0] == "Object" && line.size() > 1 && line[1] == "\"Snap\"") {
                readSnapObject();
            } else if (line[0] == "Object") {
                readObject();
            }
        }
        // Negative indices, and ones past the end after dropped vertex lines.
        dropFacesOutsideVertices(_mesh);
        // Checked after the faces have been dropped, so a mesh that loses every face that way is
        // reported as empty too.
        if (_mesh.vertices.empty() || _mesh.faces.empty()) {
            return {std::nullopt, std::string(MQO_EMPTY_ERROR)};
        }
        if (!_snaps.empty()) {
            _mesh.snapVertices = std::move(_snaps);
        }
        return {std::move(_mesh), {}};
    }

  private:
    bool more() const { return _at < _lines.size(); }

    void readFirstMaterial(const Tokens& line) {
        // The comparison is negated so that a count of not-a-number, for which every comparison is
        // false, also returns here.
        if (line.size() < 2 || !(integerOf(line[1]) > 0) || !more()) {
            return;
        }
        // The original text of the material line, split again at parentheses.
        Tokens tokens;
        for (std::string_view token : _lines[_at++]) {
            for (std::string_view part : splitAt(token, true)) {
                tokens.push_back(part);
            }
        }
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // Needs three values after the word; a fourth one, as in "col(1 0 0 1)", is not read.
            // If one of the three is unreadable, the colour stays as it was.
            if (tokens[i] == "col" && i + 3 < tokens.size()) {
                const double r = numberOf(tokens[i + 1]);
                const double g = numberOf(tokens[i + 2]);
                const double b = numberOf(tokens[i + 3]);
                if (!std::isnan(r) && !std::isnan(g) && !std::isnan(b)) {
                    _mesh.color = ColorRgb{r, g, b};
                }
            } else if (tokens[i] == "spc" && i + 1 < tokens.size()) {
                const double specular = numberOf(tokens[i + 1]);
                if (!std::isnan(specular)) {
                    _mesh.specular = specular;
                }
            }
        }
    }

    // Reads the next `count` lines through `take`, then skips the closing brace.
    template <typename Take>
    void readChunkLines(double count, Take take, bool skipBrace) {
        // The count stays a double, so no cast can overflow: a count of 0 or less takes no lines,
        // 2.5 takes three, and a huge one stops at the end of the text.
        for (double i = 0; i < count && more(); ++i) {
            take(_lines[_at++]);
        }
        if (skipBrace && more()) {
            ++_at;
        }
    }

    // Takes the first vertex chunk and returns; what remains of the object falls through the loop
    // in read(). Its faces are therefore not added to the mesh.
    void readSnapObject() {
        while (more()) {
            const Tokens& line = _lines[_at++];
            if (line[0] == "}") {
                return;
            }
            if (line[0] == "vertex") {
                const double count = countOf(line);
                if (!std::isnan(count)) {
                    readChunkLines(count, [this](const Tokens& row) {
                        if (auto point = pointOf(row)) {
                            _snaps.push_back(*point);
                        }
                    }, true);
                }
                return;
            }
        }
    }

    void readObject() {
        // Face indices count from 0 within their own object, while the mesh has one shared vertex
        // list. If earlier objects gave 8 vertices, index 0 of this one becomes 8. It must be
        // taken before this object's vertices are added.
        const double base = static_cast<double>(_mesh.vertices.size());
        bool vertexRead = false;
        bool faceRead = false;
        while (more() && !(vertexRead && faceRead)) {
            const Tokens& line = _lines[_at++];
            if (line[0] == "}") {
                return;
            }
            const double count = countOf(line);
            if (line[0] == "vertex" && !std::isnan(count)) {
                vertexRead = true;
                // A line that is no point is dropped, so later vertices move up
                // one place, as the format's reader has always done.
                readChunkLines(count, [this](const Tokens& row) {
                    if (auto point = pointOf(row)) {
                        _mesh.vertices.push_back(*point);
                    }
                }, true);
            } else if (line[0] == "face" && !std::isnan(count)) {
                faceRead = true;
                // The closing brace is not skipped here. Once the vertices have been read too, the
                // loop ends and the brace falls through read().
                readChunkLines(count, [this, base](const Tokens& row) { addFace(row, base); }, false);
            }
        }
    }

    // For "4 V(0 1 2 3)" the tokens are 4, V, 0, 1, 2, 3. The corners are collected as 3, 2, 1, 0
    // and give the triangles 3 2 1 and 3 1 0. A row that fails a check adds nothing.
    void addFace(const Tokens& row, double base) {
        Tokens tokens;
        for (std::string_view token : row) {
            for (std::string_view part : splitAt(token, true)) {
                tokens.push_back(part);
            }
        }
        if (tokens.empty()) {
            return;  // a line of parentheses only
        }
        const double corners = integerOf(tokens[0]);
        if (std::isnan(corners) || corners < 3) {
            return;
        }
        std::size_t v = 1;
        while (v < tokens.size() && tokens[v] != "V") {
            ++v;
        }
        // Guarantees that all the corners stand after the "V", which keeps the index v + k - i
        // below within the tokens and the cast to an unsigned size in range.
        if (v == tokens.size() || corners > static_cast<double>(tokens.size() - v - 1)) {
            return;
        }
        const auto k = static_cast<std::size_t>(corners);
        std::vector<double> indices;
        indices.reserve(k);
        for (std::size_t i = 0; i < k; ++i) {
            const double index = integerOf(tokens[v + k - i]);
            if (std::isnan(index)) {
                // Triangles are added only after this loop, so one unreadable index drops the face
                // as a whole.
                return;
            }
            indices.push_back(index + base);
        }
        for (std::size_t j = 1; j + 1 < k; ++j) {
            PolygonFace face;
            face.indices = {indices[0], indices[j], indices[j + 1]};
            _mesh.faces.push_back(std::move(face));
        }
    }

    std::vector<Tokens> _lines;
    std::size_t _at = 0;
    DmeshData _mesh;
    std::vector<Vec3> _snaps;
};

}  // namespace mqo

MqoParse parseMqo(std::string_view text) {
    // The mark would otherwise stick to the first token of the text and keep it from matching a
    // chunk name.
    if (text.substr(0, mqo::BOM.size()) == mqo::BOM) {
        text.remove_prefix(mqo::BOM.size());
    }
    return mqo::MqoReader(text).read();
}

}  // namespace tevro
