// The SVG outline import: keep the filled shapes, sample them, union them
// even-odd, cap the vertex count, turn y up, and describe what was repaired.
#include "core/geometry/svgOutlineImport.h"

#include "core/base/i18n/I18n.h"
#include "core/base/numberFormat.h"
#include "core/geometry/svgDocument.h"
#include "core/geometry/svgNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tevro {

namespace {

// Turns SVG text into y-up outlines with bounds, an estimated width and a compact path text for
// storing. importPattern does the work in a fixed order: read, keep filled paths, sample, unite,
// simplify, flip, describe. A stage that fails returns at once with the warnings gathered so far
// and one error. A fresh import runs the same function again on its own path text, to make sure
// the stored form can be read back; reading a stored path skips that second run.
constexpr double SAME_POINT = 1e-9;
constexpr int MAX_CURVE_SEGMENTS = 512;
constexpr int STORED_ARC_POINTS = 32;
constexpr int SIMPLIFY_TRIES = 6;

// The false at the end marks the problem as not repaired, which is what hasUnfixedDiagnostics
// looks for; warnings carry true there.
SvgImportDiagnostic error(std::string kind, std::string key) {
    return {std::move(kind), "pattern.import.error." + std::move(key), {}, false};
}

SvgImportDiagnostic warning(std::string kind, std::string key) {
    return {std::move(kind), "pattern.import.warn." + std::move(key), {}, true};
}

// A file past the size, nesting or coordinate limits is refused as unreadable
// rather than half imported.
SvgImportDiagnostic refused() {
    return error("emptyResult", "parseFailed");
}

// The result carries no outlines, and its ok flag is not raised here; importPattern sets it as its
// last step.
SvgImportResult failed(std::vector<SvgImportDiagnostic> warnings, SvgImportDiagnostic failure) {
    SvgImportResult result;
    result.diagnostics = std::move(warnings);
    result.diagnostics.push_back(std::move(failure));
    return result;
}

bool near(const Point2& a, const Point2& b) {
    return std::fabs(a.x - b.x) <= SAME_POINT && std::fabs(a.y - b.y) <= SAME_POINT;
}

// Finiteness is tested as well as range, since the number reader can return infinities and a
// transform can turn those into NaN.
bool sane(const Point2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) &&
           std::fabs(p.x) <= SVG_IMPORT_MAX_COORDINATE &&
           std::fabs(p.y) <= SVG_IMPORT_MAX_COORDINATE;
}

// One point for the start, one per line and curveSegments for each curve or arc. Two lines and a
// cubic at 8 segments make 1 + 2 + 8 = 11. It lets the point limit be checked before anything is
// sampled.
std::size_t sampledPointCount(const SvgSubpath& subpath, int curveSegments) {
    std::size_t count = 1;
    for (const SvgSegment& s : subpath.segments) {
        count += s.kind == SvgSegmentKind::line ? 1 : static_cast<std::size_t>(curveSegments);
    }
    return count;
}

// Rounded to 4 decimals without trailing zeros; never "-0".
std::string compactNumber(double v) {
    std::string text = formatFixed(v, 4);
    // Zeros are stripped only after a decimal point, so a whole "100" would stay intact. "12.5000"
    // becomes "12.5", "3.0000" becomes "3", and -0.00001 goes from "-0.0000" through "-0" to "0".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}

std::string compactPoint(const Point2& p) {
    return compactNumber(p.x) + "," + compactNumber(p.y);
}

// Writes all paths as one text of absolute commands, in the y-down coordinates of the drawing.
// Returns nullopt if no subpath has a segment.
std::optional<std::string> compactPathText(const std::vector<const SvgDrawnPath*>& paths) {
    std::string text;
    auto command = [&](char letter, std::initializer_list<Point2> points) {
        if (!text.empty()) {
            text += ' ';
        }
        text += letter;
        for (const Point2& p : points) {
            text += ' ';
            text += compactPoint(p);
        }
    };
    for (const SvgDrawnPath* path : paths) {
        for (const SvgSubpath& subpath : path->subpaths) {
            if (subpath.segments.empty()) {
                continue;
            }
            command('M', {subpath.start});
            // A segment stores its end but not its start, so the running point is kept here for
            // segmentPoint.
            Point2 from = subpath.start;
            for (const SvgSegment& s : subpath.segments) {
                switch (s.kind) {
                    case SvgSegmentKind::cubic:
                        command('C', {s.control1, s.control2, s.end});
                        break;
                    case SvgSegmentKind::quadratic:
                        command('Q', {s.control1, s.end});
                        break;
                    case SvgSegmentKind::line:
                        command('L', {s.end});
                        break;
                    case SvgSegmentKind::arc:
                        // Arcs are stored as 32 straight pieces. Counting from 1 leaves out the
                        // start, which the previous command already wrote, and i = 32 gives the
                        // arc's end.
                        for (int i = 1; i <= STORED_ARC_POINTS; ++i) {
                            command('L', {segmentPoint(
                                             s, from, static_cast<double>(i) / STORED_ARC_POINTS)});
                        }
                        break;
                }
                from = s.end;
            }
            // Subpaths that were left open are closed as well, because the text describes filled
            // areas.
            text += " Z";
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

// y up: every y negated, outers counter-clockwise and holes clockwise again.
void turnUp(std::vector<Outline>& outlines) {
    auto flip = [](Loop2& loop, bool wantPositive) {
        for (Point2& p : loop) {
            p.y = -p.y;
        }
        // Negating y mirrors the loop and so reverses its winding. The area is measured after the
        // mirroring, and the order is reversed only if the sign is not the wanted one.
        if ((doubledSignedArea(loop) > 0) != wantPositive) {
            std::reverse(loop.begin(), loop.end());
        }
    };
    for (Outline& o : outlines) {
        flip(o.outer, true);
        for (Loop2& h : o.holes) {
            flip(h, false);
        }
    }
}

// Accepts the text only if the number uses all of it, so "12abc" and "12 " are refused; callers
// trim first.
std::optional<double> wholeNumber(std::string_view text) {
    NumberScanner scan(text);
    const std::optional<double> value = scan.number();
    return value && scan.atEnd() ? value : std::nullopt;
}

}  // namespace

std::string SvgImportDiagnostic::message() const {
    TextValues values;
    for (const auto& [name, value] : params) {
        values.emplace_back(name, TextValue(value));
    }
    return t(messageKey, values);
}

bool hasUnfixedDiagnostics(const std::vector<SvgImportDiagnostic>& diagnostics) {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const SvgImportDiagnostic& d) { return !d.autoFixed; });
}

// Divides the physical width by the width in user units. width="100mm" with viewBox "0 0 200 100"
// gives 100 * 1 / 200 = 0.5 mm per unit; without a viewBox one unit is 1 mm. Nullopt means the
// file states no physical size.
std::optional<double> millimetresPerUserUnit(const std::optional<std::string>& width,
                                             const std::optional<std::string>& viewBox) {
    if (!width) {
        return std::nullopt;
    }
    const std::string_view text = trimSvgSpaces(*width);
    // The unit is found from the end of the text, by stepping back over letters and percent signs.
    std::size_t unitAt = text.size();
    while (unitAt > 0 && (std::isalpha(static_cast<unsigned char>(text[unitAt - 1])) ||
                          text[unitAt - 1] == '%')) {
        --unitAt;
    }
    std::string unit(text.substr(unitAt));
    for (char& c : unit) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::optional<double> number = wholeNumber(trimSvgSpaces(text.substr(0, unitAt)));
    // Zero stands for a unit with no physical size here, such as "px", "%" or none, and leads to
    // nullopt below.
    double mmPerUnit = 0;
    if (unit == "mm") {
        mmPerUnit = 1;
    } else if (unit == "cm") {
        mmPerUnit = 10;
    } else if (unit == "in") {
        mmPerUnit = 25.4;
    } else if (unit == "pt") {
        mmPerUnit = 25.4 / 72;
    } else if (unit == "pc") {
        mmPerUnit = 25.4 / 6;
    }
    if (!number || !std::isfinite(*number) || !(*number > 0) || mmPerUnit == 0) {
        return std::nullopt;
    }
    double userWidth = *number;
    if (viewBox) {
        std::vector<double> values;
        std::string_view rest = *viewBox;
        while (!rest.empty()) {
            const std::size_t cut = rest.find_first_of(" ,\t\n\r");
            const std::string_view piece = rest.substr(0, cut);
            if (!piece.empty()) {
                // An unreadable piece becomes NaN instead of being dropped, so it keeps its place
                // in the count and the finite check then rejects the viewBox. The width itself
                // then serves as the user width.
                values.push_back(wholeNumber(piece).value_or(NAN));
            }
            if (cut == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(cut + 1);
        }
        if (values.size() == 4 &&
            std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }) &&
            values[2] > 0) {
            userWidth = values[2];
        }
    }
    return *number * mmPerUnit / userWidth;
}

namespace {

std::string storedPathDocument(std::string_view pathText);

// `checkStoredPath`: the part is rebuilt from the stored path, whose arcs have
// more points than the import sampled, so a drawing whose stored path would be
// refused (tangled past the limit, say) is refused here, not left to build as
// a plain box. The stored path's own reading skips it.
SvgImportResult importPattern(std::string_view svgText, const SvgImportOptions& options,
                              bool checkStoredPath) {
    // At least one segment per curve is needed for sampling, and the upper bound limits how many
    // points a single curve can ask for.
    const int curveSegments = std::clamp(options.curveSegments, 1, MAX_CURVE_SEGMENTS);
    std::vector<SvgImportDiagnostic> warnings;

    // 1. Parse.
    const SvgReadResult document = readSvgDocument(svgText, options.dpi);
    if (document.error == SvgReadError::parseFailed) {
        return failed(warnings, error("emptyResult", "parseFailed"));
    }
    if (document.error == SvgReadError::tooLarge) {
        return failed(warnings, refused());
    }
    if (document.paths.empty()) {
        return failed(warnings, error("emptyResult", "noPath"));
    }

    // 2. Filled paths only.
    std::vector<const SvgDrawnPath*> kept;
    std::size_t points = 0;
    for (const SvgDrawnPath& path : document.paths) {
        if (path.filled && !path.subpaths.empty()) {
            // These pointers lead into document.paths, which stays unchanged until the function
            // returns; compactPathText reads through them again near the end.
            kept.push_back(&path);
            for (const SvgSubpath& subpath : path.subpaths) {
                points += sampledPointCount(subpath, curveSegments);
            }
        }
    }
    // Shapes were found, but none of them is both filled and non-empty.
    if (kept.empty()) {
        return failed(warnings, error("strokeOnly", "strokeOnly"));
    }
    if (points > SVG_IMPORT_MAX_POINTS) {
        return failed(warnings, refused());
    }

    // 3 and 4. Sample into loops; note the ones the sampling had to close.
    std::vector<Loop2> loops;
    bool anyOpen = false;
    for (const SvgDrawnPath* path : kept) {
        for (const SvgSubpath& subpath : path->subpaths) {
            Loop2 loop = sampleSubpath(subpath, curveSegments);
            if (!std::all_of(loop.begin(), loop.end(), sane)) {
                return failed(warnings, refused());
            }
            // Openness must be judged before the closing point is removed below. Loops with fewer
            // than three points cannot enclose an area and are dropped without a warning.
            if (loop.size() >= 3 && !near(loop.front(), loop.back())) {
                anyOpen = true;
            }
            // Loops are closed implicitly, so a repeated first point would add an edge of no
            // length. A square sampled as five points is kept as four.
            if (loop.size() > 1 && near(loop.front(), loop.back())) {
                loop.pop_back();
            }
            if (loop.size() >= 3) {
                loops.push_back(std::move(loop));
            }
        }
    }
    if (loops.empty()) {
        return failed(warnings, error("emptyResult", "noValidLoop"));
    }
    if (anyOpen) {
        warnings.push_back(warning("openPath", "openPath"));
    }

    // 5. Even-odd union, refused for loops whose edges cross too often to unite
    // in reasonable time (stored paths included).
    if (outlineLoopsTooTangled(loops)) {
        return failed(warnings, refused());
    }
    std::vector<Outline> outlines = normalizeOutlineLoops(loops, FillRule::evenOdd);
    if (outlines.empty()) {
        return failed(warnings, error("emptyResult", "normalizeEmpty"));
    }
    std::size_t pieces = 0;
    for (const Outline& o : outlines) {
        // Compares the boundaries after the union with the loops that went in. A ring drawn with
        // two loops gives one outer and one hole, so nothing is reported; a figure eight drawn as
        // one loop gives two outers and a warning.
        pieces += 1 + o.holes.size();
    }
    if (pieces != loops.size()) {
        warnings.push_back(warning("selfIntersection", "selfIntersection"));
    }

    // 6. Vertex limit.
    const std::size_t before = outlineVertexCount(outlines);
    // A maxVertices of 0 turns the limit off.
    if (options.maxVertices > 0 && before > options.maxVertices) {
        const ShapesBounds b = computeShapesBounds(outlines);
        // The default tolerance follows the size of the drawing: bounds of 300 by 400 have a
        // diagonal of 500 and start at 0.25. Doubling then tries 0.5, 1, 2 and 4; if none of them
        // is enough, 8 is used without being counted.
        double epsilon = options.simplifyEpsilon.value_or(0.0005 * std::hypot(b.width, b.height));
        // The tolerance is found by counting alone; the union runs once, for the result.
        for (int attempt = 1; attempt < SIMPLIFY_TRIES; ++attempt, epsilon *= 2) {
            if (simplifiedVertexCount(outlines, epsilon) <= options.maxVertices) {
                break;
            }
        }
        // Empty when too coarse: the whole outline stays.
        std::vector<Outline> simplified = simplifyOutlines(outlines, epsilon);
        const std::size_t after = outlineVertexCount(simplified);
        // The result is taken only if it has fewer vertices, so the warning does not report a
        // reduction that did not happen.
        if (!simplified.empty() && after < before) {
            outlines = std::move(simplified);
            SvgImportDiagnostic simplifiedWarning = warning("tooManyVertices", "simplified");
            simplifiedWarning.params = {{"before", before}, {"after", after}};
            warnings.push_back(std::move(simplifiedWarning));
        }
    }

    // 7 and 8.
    turnUp(outlines);
    SvgImportResult result;
    result.bounds = computeShapesBounds(outlines);
    // A drawing with practically no height gets a ratio of 1 instead of a division by almost zero.
    result.aspectRatio =
        result.bounds.height > 1e-9 ? result.bounds.width / result.bounds.height : 1.0;
    result.vertexCount = outlineVertexCount(outlines);
    result.outlines = std::move(outlines);
    result.diagnostics = std::move(warnings);
    // Built from the original curves, not from the sampled and simplified outlines, and still y
    // down. Reading it back goes through importPattern, which turns it up again.
    result.svgPath = compactPathText(kept);
    if (checkStoredPath && result.svgPath) {
        SvgImportOptions whole = options;
        // The trial run only has to show that the path can be read, so simplifying is switched
        // off. Passing false below keeps it from starting a trial of its own.
        whole.maxVertices = 0;
        if (!importPattern(storedPathDocument(*result.svgPath), whole, false).ok) {
            return failed(std::move(result.diagnostics), refused());
        }
    }
    if (result.bounds.width > 0) {
        // Without a physical size one unit counts as 0.1 mm, so a drawing 250 units wide is
        // estimated at 25 mm.
        result.estimatedWidthMm =
            result.bounds.width *
            millimetresPerUserUnit(document.rootWidth, document.rootViewBox).value_or(0.1);
    }
    result.ok = true;
    return result;
}

std::string storedPathDocument(std::string_view pathText) {
    // The text goes inside a quoted attribute, where a raw quote would end the value and a raw "<"
    // would break the XML. Going character by character keeps the "&" of an inserted entity from
    // being escaped again.
    std::string escaped;
    escaped.reserve(pathText.size());
    for (const char c : pathText) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"" + escaped +
           "\" fill=\"black\" fill-rule=\"evenodd\"/></svg>";
}

}  // namespace

SvgImportResult importSvgPattern(std::string_view svgText, const SvgImportOptions& options) {
    return importPattern(svgText, options, true);
}

std::vector<Outline> parseSvgPathOutlines(std::string_view pathText, int curveSegments) {
    // A blank path gives no outlines, and the reader is not started for it.
    if (trimSvgSpaces(pathText).empty()) {
        return {};
    }
    SvgImportOptions options;
    options.curveSegments = curveSegments;
    // A stored path is rebuilt with all its vertices, so the limit is off.
    options.maxVertices = 0;
    SvgImportResult result = importPattern(storedPathDocument(pathText), options, false);
    // Diagnostics are dropped here, so callers see a failed path as an empty list.
    return result.ok ? std::move(result.outlines) : std::vector<Outline>{};
}

}  // namespace tevro
