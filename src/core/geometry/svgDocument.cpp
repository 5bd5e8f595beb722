// The SVG reader behind the outline import: elements, the style cascade of
// presentation attributes, <style> rules and style attributes, transforms,
// nested <svg> viewports and <use> copies of elements of the same file.
#include "core/geometry/svgDocument.h"

#include "core/base/numberFormat.h"
#include "core/geometry/svgNumbers.h"

#include <pugixml.hpp>

#include <cctype>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace tevro {

namespace {

// Turns SVG text into a flat list of transformed subpaths, each drawn shape marked as filled or
// not. The first pass walks the whole parsed tree and records ids and style rules; the second
// descends from the root, carrying the transform and style gathered so far. Basic shapes are
// rewritten as path data, so one parser handles their curves and counts their segments. Both
// passes share one too-large flag, which ends the drawing and drops the paths already gathered.
// The recorded nodes point into the parsed document, so they are usable only within the same read
// call.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The element name without a namespace prefix ("svg:path" is a path).
std::string_view localName(const pugi::xml_node& node) {
    // The result is a view into the parsed document's own memory, so it must not be kept longer
    // than the document.
    std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The properties the import looks at; the rest of SVG styling changes no outline.
struct Style {
    // An empty optional means that neither the element nor an ancestor has set the property, which
    // isFilled treats differently from an explicit "none".
    std::optional<std::string> fill;
    std::optional<std::string> fillOpacity;
    bool hidden = false;
};

using Declarations = std::vector<std::pair<std::string, std::string>>;

// Splits at semicolons, then at the first colon of each piece; a piece without a colon is dropped.
// "Fill: #F00 !important; stroke" gives the single pair "fill" and "#F00". Names are lowercased
// here but values keep their case, so code that compares a value has to lowercase it.
Declarations parseDeclarations(std::string_view text) {
    Declarations out;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        // For the last piece end is npos, and substr then takes all that is left.
        const std::string_view item = text.substr(0, end);
        const std::size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            std::string_view value = trimSvgSpaces(item.substr(colon + 1));
            const std::size_t important = value.find("!important");
            if (important != std::string_view::npos) {
                value = trimSvgSpaces(value.substr(0, important));
            }
            out.emplace_back(lowered(trimSvgSpaces(item.substr(0, colon))), std::string(value));
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return out;
}

// Later calls overwrite earlier ones, so the order in which styleOf calls this is the cascade.
// Properties without a branch here are ignored.
void applyDeclaration(Style& style, const std::string& name, const std::string& value) {
    if (name == "fill") {
        style.fill = value;
    } else if (name == "fill-opacity") {
        style.fillOpacity = value;
    } else if (name == "display" && lowered(trimSvgSpaces(value)) == "none") {
        style.hidden = true;
    }
}

// One rule of a <style> sheet with simple selectors: "tag", ".class", "#id",
// "tag.class", "*". Rules with combinators never match.
struct CssRule {
    std::vector<std::string> selectors;
    Declarations declarations;
};

// Takes the text by value because comments are cut out of it in place. That has to be finished
// before the view below is taken, since erasing would shift the characters under it.
std::vector<CssRule> parseStyleSheet(std::string text) {
    for (std::size_t open = text.find("/*"); open != std::string::npos;
         open = text.find("/*", open)) {
        const std::size_t close = text.find("*/", open + 2);
        // A comment that is never closed removes the rest of the sheet. The search resumes at the
        // same index because the text after the comment has moved there.
        text.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
    }
    std::vector<CssRule> rules;
    std::string_view rest = text;
    while (true) {
        const std::size_t open = rest.find('{');
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = rest.find('}', open);
        CssRule rule;
        std::string_view selectors = rest.substr(0, open);
        while (!selectors.empty()) {
            const std::size_t comma = selectors.find(',');
            rule.selectors.emplace_back(trimSvgSpaces(selectors.substr(0, comma)));
            if (comma == std::string_view::npos) {
                break;
            }
            selectors.remove_prefix(comma + 1);
        }
        // A last rule without a closing brace still counts, with everything up to the end of the
        // sheet as its declarations.
        rule.declarations = parseDeclarations(rest.substr(
            open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
        rules.push_back(std::move(rule));
        if (close == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(close + 1);
    }
    return rules;
}

// Compares whole words, so "red" matches class="big red" but not class="bigred".
bool hasClass(const pugi::xml_node& node, std::string_view wanted) {
    std::string_view classes = node.attribute("class").value();
    while (!classes.empty()) {
        const std::size_t space = classes.find_first_of(" \t\n\r");
        if (classes.substr(0, space) == wanted) {
            return true;
        }
        if (space == std::string_view::npos) {
            break;
        }
        classes.remove_prefix(space + 1);
    }
    return false;
}

bool selectorMatches(std::string_view selector, const pugi::xml_node& node) {
    // Doubled commas in a selector list leave an empty selector, which is turned away here
    // together with combinators, attribute selectors and pseudo-classes.
    if (selector.empty() || selector.find_first_of(" >+~[:") != std::string_view::npos) {
        return false;
    }
    if (selector == "*") {
        return true;
    }
    // For "rect.big" the mark is at 4, the tag is "rect" and the rest is "big". For "#logo" the
    // tag is empty, so the element name is not checked. With no mark, the tag is the whole
    // selector.
    const std::size_t mark = selector.find_first_of(".#");
    const std::string_view tag = selector.substr(0, mark);
    if (!tag.empty() && tag != localName(node)) {
        return false;
    }
    if (mark == std::string_view::npos) {
        return true;
    }
    const std::string_view rest = selector.substr(mark + 1);
    return selector[mark] == '.' ? hasClass(node, rest) : rest == node.attribute("id").value();
}

// Every element of the document in document order, without recursion.
template <typename Visit>
void forEachElement(const pugi::xml_node& root, Visit visit) {
    // Depth is not limited in this pass, as budgetLeft guards only the drawing pass. Walking by
    // links instead of calls keeps a deeply nested file from using up the call stack.
    pugi::xml_node node = root;
    while (node) {
        if (node.type() == pugi::node_element) {
            visit(node);
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // With no child to enter, climb until an ancestor has a next sibling. The climb stops at
        // the root, so siblings of the root are not visited.
        while (node && node != root && !node.next_sibling()) {
            node = node.parent();
        }
        if (!node || node == root) {
            break;
        }
        node = node.next_sibling();
    }
}

// Seventeen significant digits are enough to carry a double through text and back unchanged, so
// the detour through path data costs a shape no precision.
std::string formatNumber(double v) {
    return formatGeneral(v, 17);
}

// Path data for the basic shapes, so that they go through the one path reader.
std::string ellipsePathData(double cx, double cy, double rx, double ry) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative radii.
    // Empty data makes the shape draw nothing.
    if (!(rx > 0) || !(ry > 0)) {
        return {};
    }
    // Four quarter arcs are used because an SVG arc that ends where it starts draws nothing, so a
    // full turn cannot be one arc. With centre 10,10 and both radii 5 the path visits 15,10, then
    // 10,15, 5,10, 10,5 and 15,10 again.
    const std::string r = formatNumber(rx) + " " + formatNumber(ry) + " 0 0 1 ";
    auto at = [](double x, double y) { return formatNumber(x) + "," + formatNumber(y) + " "; };
    return "M" + at(cx + rx, cy) + "A" + r + at(cx, cy + ry) + "A" + r + at(cx - rx, cy) + "A" + r +
           at(cx, cy - ry) + "A" + r + at(cx + rx, cy) + "Z";
}

std::string rectPathData(double x, double y, double w, double h, std::optional<double> rx,
                         std::optional<double> ry) {
    if (!(w > 0) || !(h > 0)) {
        return {};
    }
    // A radius given for one axis serves for both, and each is then capped at half its side. For a
    // 10 by 4 rectangle with only rx = 3, both start at 3 and end as cornerX = 3 and cornerY = 2.
    double cornerX = rx.value_or(ry.value_or(0));
    double cornerY = ry.value_or(rx.value_or(0));
    cornerX = std::min(std::max(cornerX, 0.0), w / 2);
    cornerY = std::min(std::max(cornerY, 0.0), h / 2);
    auto n = formatNumber;
    // A corner that is flat in either direction is no curve, so the plain four-sided form is used.
    if (cornerX == 0 || cornerY == 0) {
        return "M" + n(x) + "," + n(y) + " H" + n(x + w) + " V" + n(y + h) + " H" + n(x) + " Z";
    }
    const std::string a = " A" + n(cornerX) + " " + n(cornerY) + " 0 0 1 ";
    return "M" + n(x + cornerX) + "," + n(y) + " H" + n(x + w - cornerX) + a + n(x + w) + "," +
           n(y + cornerY) + " V" + n(y + h - cornerY) + a + n(x + w - cornerX) + "," + n(y + h) +
           " H" + n(x + cornerX) + a + n(x) + "," + n(y + h - cornerY) + " V" + n(y + cornerY) + a +
           n(x + cornerX) + "," + n(y) + " Z";
}

// The first pair becomes a move and later ones lines: "0,0 10,0 10,5" gives "M0,0 L10,0 L10,5 ",
// plus "Z" for a polygon. Reading stops at the first thing that is not a number, keeping the pairs
// before it.
std::string pointsPathData(std::string_view points, bool closed) {
    std::string data;
    NumberScanner scan(points);
    scan.skipSeparators();
    bool first = true;
    while (true) {
        const std::optional<double> x = scan.number();
        scan.skipSeparators();
        const std::optional<double> y = x ? scan.number() : std::nullopt;
        if (!y) {
            break;  // an odd last number is dropped, as SVG says
        }
        data += (first ? "M" : "L") + formatNumber(*x) + "," + formatNumber(*y) + " ";
        first = false;
        scan.skipSeparators();
    }
    if (closed && !data.empty()) {
        data += "Z";
    }
    return data;
}

constexpr std::size_t MAX_STYLE_RULES = 5000;

class DocumentReader {
  public:
    DocumentReader(double dpi, const SvgReadLimits& limits) : _dpi(dpi), _limits(limits) {}

    // Meant for one call per reader, since ids, rules, counters and paths pile up in the members.
    SvgReadResult read(std::string_view text) {
        SvgReadResult result;
        // Checked before parsing, so an oversized text costs no tree.
        if (text.size() > _limits.maxBytes) {
            result.error = SvgReadError::tooLarge;
            return result;
        }
        pugi::xml_document doc;
        // Default parsing: no DOCTYPE node, so declared entities stay unexpanded
        // text and nothing a DOCTYPE names is ever loaded.
        const pugi::xml_parse_result parsed =
            doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
        const pugi::xml_node root = doc.document_element();
        if (!parsed || !root || localName(root) != "svg") {
            result.error = SvgReadError::parseFailed;
            return result;
        }
        // Ids and rules are collected from the whole tree before anything is drawn, because a
        // <use> may point to a later element and a <style> may follow the shapes it styles.
        forEachElement(root, [&](const pugi::xml_node& node) {
            if (const char* id = node.attribute("id").value(); *id) {
                // emplace leaves an existing entry alone, so when an id occurs twice the first
                // element in document order wins.
                _byId.emplace(id, node);
            }
            if (localName(node) == "style") {
                std::string sheet;
                // The sheet may be split over several text and CDATA nodes, so their values are
                // joined before parsing.
                for (const pugi::xml_node& part : node.children()) {
                    sheet += part.value();
                }
                for (CssRule& rule : parseStyleSheet(std::move(sheet))) {
                    _rules.push_back(std::move(rule));
                }
                // Every element is matched against every rule: bound the product.
                if (_rules.size() > MAX_STYLE_RULES) {
                    _tooLarge = true;
                }
            }
        });
        if (const pugi::xml_attribute width = root.attribute("width")) {
            result.rootWidth = width.value();
        }
        if (const pugi::xml_attribute viewBox = root.attribute("viewBox")) {
            result.rootViewBox = viewBox.value();
        }
        if (!_tooLarge) {
            // The root's children are entered directly with an identity transform. Its viewBox is
            // returned as text instead of applied, so the coordinates stay in the root's user
            // units.
            visitChildren(root, Affine2{}, styleOf(root, Style{}), 0);
        }
        if (_tooLarge) {
            result.error = SvgReadError::tooLarge;
            return result;
        }
        result.paths = std::move(_paths);
        return result;
    }

  private:
    // Applies presentation attributes, then sheet rules in document order, then the style
    // attribute, so the later source wins. With fill="red", a matching rule "fill:none" and
    // style="fill:blue", the result is blue.
    Style styleOf(const pugi::xml_node& node, Style inherited) const {
        Style style = inherited;
        style.hidden = false;  // display does not inherit; a hidden parent skips the subtree
        for (const char* name : {"fill", "fill-opacity", "display"}) {
            if (const pugi::xml_attribute a = node.attribute(name)) {
                applyDeclaration(style, name, a.value());
            }
        }
        for (const CssRule& rule : _rules) {
            for (const std::string& selector : rule.selectors) {
                if (selectorMatches(selector, node)) {
                    for (const auto& [name, value] : rule.declarations) {
                        applyDeclaration(style, name, value);
                    }
                    // One matching selector is enough; going on would only apply the same
                    // declarations again.
                    break;
                }
            }
        }
        for (const auto& [name, value] : parseDeclarations(node.attribute("style").value())) {
            applyDeclaration(style, name, value);
        }
        return style;
    }

    // A missing attribute reads as an empty string, which holds no number, so it ends in the
    // fallback just like an unreadable value.
    double length(const pugi::xml_node& node, const char* name, double fallback = 0) const {
        return parseSvgLength(node.attribute(name).value(), _dpi).value_or(fallback);
    }

    // Keeps "not given" apart from zero, which rectPathData needs to let one corner radius stand
    // in for the other.
    std::optional<double> optionalLength(const pugi::xml_node& node, const char* name) const {
        const pugi::xml_attribute a = node.attribute(name);
        return a ? parseSvgLength(a.value(), _dpi) : std::nullopt;
    }

    // The element's own matrix goes on the right, so it acts on the points before the parent's. A
    // transform that cannot be parsed leaves the parent's in force.
    Affine2 ownTransform(const pugi::xml_node& node, const Affine2& parent) const {
        Affine2 m = parent;
        if (const pugi::xml_attribute t = node.attribute("transform")) {
            if (const std::optional<Affine2> own = parseSvgTransform(t.value())) {
                m = m * *own;
            }
        }
        return m;
    }

    // Has a side effect: each call within the depth limit counts one element, so call it once per
    // visited element. The flag stays set once raised, which makes the pending loops in
    // visitChildren stop too. With the default limits, depth 128 passes and 129 is refused.
    bool budgetLeft(int depth) {
        if (depth > _limits.maxDepth || ++_elements > _limits.maxElements) {
            _tooLarge = true;
        }
        return !_tooLarge;
    }

    void visitChildren(const pugi::xml_node& parent, const Affine2& m, const Style& style,
                       int depth) {
        for (const pugi::xml_node& child : parent.children()) {
            if (_tooLarge) {
                return;
            }
            if (child.type() == pugi::node_element) {
                visit(child, m, style, depth + 1);
            }
        }
    }

    void visit(const pugi::xml_node& node, const Affine2& parentTransform, const Style& parentStyle,
               int depth) {
        // Comes first so that copies made by <use> are charged each time. A small file whose
        // copies contain further copies would otherwise multiply without limit.
        if (!budgetLeft(depth)) {
            return;
        }
        const std::string_view name = localName(node);
        static const std::set<std::string_view> NOT_DRAWN = {
            "defs",           "symbol",         "clipPath",      "mask",   "pattern", "marker",
            "linearGradient", "radialGradient", "style",         "title",  "desc",    "metadata",
            "text",           "image",          "foreignObject", "script", "filter"};
        // Skips the subtree in place, but elements inside <defs> are already in _byId and can
        // still be drawn through a <use>.
        if (NOT_DRAWN.count(name)) {
            return;
        }
        const Style style = styleOf(node, parentStyle);
        if (style.hidden) {
            return;
        }
        Affine2 m = ownTransform(node, parentTransform);
        if (name == "g" || name == "a" || name == "switch") {
            visitChildren(node, m, style, depth);
        } else if (name == "svg") {
            visitChildren(node, m * nestedViewport(node), style, depth);
        } else if (name == "use") {
            visitUse(node, m, style, depth);
        } else {
            addShape(node, name, m, style);
        }
    }

    // A nested <svg>: placed at x, y, its viewBox scaled into its width and height.
    Affine2 nestedViewport(const pugi::xml_node& node) const {
        // The placement holds even if the viewBox is missing or has fewer than four numbers, in
        // which case it is the whole result.
        Affine2 m = Affine2::translate(length(node, "x"), length(node, "y"));
        NumberScanner scan(node.attribute("viewBox").value());
        double box[4] = {};
        for (double& v : box) {
            scan.skipSeparators();
            const std::optional<double> value = scan.number();
            if (!value) {
                return m;
            }
            v = *value;
        }
        const std::optional<double> w = optionalLength(node, "width");
        const std::optional<double> h = optionalLength(node, "height");
        // Moves the viewBox origin to zero, scales, then places. With x = 10, y = 0, width 100,
        // height 50 and viewBox "0 0 200 100" both scales are 0.5, so the inner point 200,100
        // lands on 110,50.
        if (box[2] > 0 && box[3] > 0 && w && h && *w > 0 && *h > 0) {
            m = m * Affine2::scale(*w / box[2], *h / box[3]) * Affine2::translate(-box[0], -box[1]);
        }
        return m;
    }

    // Only references into this file ("#id") are followed; anything else would
    // mean fetching, which the import never does.
    void visitUse(const pugi::xml_node& node, const Affine2& m, const Style& style, int depth) {
        std::string_view href = node.attribute("href").value();
        if (href.empty()) {
            href = node.attribute("xlink:href").value();
        }
        href = trimSvgSpaces(href);
        // At least one character must follow the "#" for there to be an id to look up.
        if (href.size() < 2 || href.front() != '#') {
            return;
        }
        const auto target = _byId.find(std::string(href.substr(1)));
        if (target == _byId.end()) {
            return;
        }
        const pugi::xml_node& referenced = target->second;
        // _inUse holds the targets being copied at this moment. If #a contains a <use> of #b and
        // #b one of #a, the second arrival at #a ends here instead of recursing.
        if (_inUse.count(referenced.internal_object())) {
            return;  // a <use> inside what it copies
        }
        // Catches a <use> that refers to one of its own ancestors, which may be reached by
        // ordinary descent and so not be in _inUse.
        for (pugi::xml_node up = node.parent(); up; up = up.parent()) {
            if (up == referenced) {
                return;
            }
        }
        _inUse.insert(referenced.internal_object());
        const Affine2 placed = m * Affine2::translate(length(node, "x"), length(node, "y"));
        // visit skips symbols, so a referenced one has its transform and style applied here and
        // its children entered directly.
        if (localName(referenced) == "symbol") {
            visitChildren(referenced, ownTransform(referenced, placed), styleOf(referenced, style),
                          depth);
        } else {
            visit(referenced, placed, style, depth + 1);
        }
        // Taken out again so that a later <use> can copy the same element; the set describes the
        // current chain, not everything seen.
        _inUse.erase(referenced.internal_object());
    }

    void addShape(const pugi::xml_node& node, std::string_view name, const Affine2& m,
                  const Style& style) {
        std::string data;
        if (name == "path") {
            data = node.attribute("d").value();
        } else if (name == "rect") {
            data = rectPathData(length(node, "x"), length(node, "y"), length(node, "width"),
                                length(node, "height"), optionalLength(node, "rx"),
                                optionalLength(node, "ry"));
        } else if (name == "circle") {
            const double r = length(node, "r");
            data = ellipsePathData(length(node, "cx"), length(node, "cy"), r, r);
        } else if (name == "ellipse") {
            data = ellipsePathData(length(node, "cx"), length(node, "cy"), length(node, "rx"),
                                   length(node, "ry"));
        } else if (name == "line") {
            data = "M" + formatNumber(length(node, "x1")) + "," + formatNumber(length(node, "y1")) +
                   " L" + formatNumber(length(node, "x2")) + "," + formatNumber(length(node, "y2"));
        } else if (name == "polyline" || name == "polygon") {
            data = pointsPathData(node.attribute("points").value(), name == "polygon");
        } else {
            return;
        }
        // Only what earlier shapes left of the segment limit is offered, so the limit covers the
        // drawing as a whole.
        const std::size_t budget = _limits.maxSegments - _segments;
        SvgPathData parsed = parseSvgPathData(data, budget);
        _segments += parsed.segmentCount;
        if (parsed.overLimit) {
            _tooLarge = true;
            return;
        }
        SvgDrawnPath drawn;
        drawn.filled = isFilled(style);
        for (const SvgSubpath& subpath : parsed.subpaths) {
            // Subpaths are transformed after parsing, because relative commands and arc radii have
            // meaning only in the shape's own coordinates.
            drawn.subpaths.push_back(transformSubpath(subpath, m));
        }
        // A shape whose data gave no subpaths is still added; importPattern leaves such entries
        // out when it picks the filled ones.
        _paths.push_back(std::move(drawn));
    }

    // No fill at all counts as filled, as SVG's initial fill is black, and so does a gradient
    // reference. An opacity of "0" or "0%" makes the shape unfilled, while an unreadable one is
    // ignored.
    static bool isFilled(const Style& style) {
        if (style.fill) {
            const std::string fill = lowered(trimSvgSpaces(*style.fill));
            if (fill == "none" || fill == "transparent") {
                return false;
            }
        }
        if (style.fillOpacity) {
            NumberScanner scan(trimSvgSpaces(*style.fillOpacity));
            const std::optional<double> opacity = scan.number();
            if (opacity && *opacity <= 0) {
                return false;
            }
        }
        return true;
    }

    double _dpi;
    SvgReadLimits _limits;
    std::unordered_map<std::string, pugi::xml_node> _byId;
    std::vector<CssRule> _rules;
    // Keyed by pugixml's internal node pointer, which identifies an element however many handles
    // refer to it.
    std::set<const void*> _inUse;
    std::vector<SvgDrawnPath> _paths;
    std::size_t _elements = 0;
    std::size_t _segments = 0;
    bool _tooLarge = false;
};

}  // namespace

// A new reader for each call keeps ids, rules and counters of one file out of the next.
SvgReadResult readSvgDocument(std::string_view text, double dpi, const SvgReadLimits& limits) {
    return DocumentReader(dpi, limits).read(text);
}

}  // namespace tevro
