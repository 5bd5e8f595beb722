/*
 * Turns paints and shelves into ordered JSON and back, and wraps a shelf in the file's schema and
 * version. Reading takes two steps: readPaintShelfFileText checks the text and its outer object
 * and hands out the raw shelf, then paintShelfFromJson builds the paints one by one through
 * paintFromJson. Members with unknown names are gathered in `extra` on reading and written back
 * after the known ones, so a load followed by a save keeps them.
 */
#include "core/paint/paintJson.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/base/jsonNesting.h"
#include "core/geometry/paintedMaterial.h"

namespace tevro {
namespace {

// Names listed here stay out of `extra`. A member newly read and written by the functions below
// must be added too: otherwise its old value would also land in `extra` and overwrite the new one
// on saving. The same holds for SHELF_MEMBERS.
constexpr std::array<const char*, 9> PAINT_MEMBERS = {
    "id", "name", "color", "finish", "maker", "url", "notes", "specs", "category"};
constexpr std::array<const char*, 7> SHELF_MEMBERS = {
    "id", "name", "isPreset", "region", "createdAt", "updatedAt", "paints"};

PaintJson number(double value) {
    // Whole numbers below 2^53, where a double still holds every integer exactly, are stored as
    // integers and so print as 8 rather than 8.0. NaN fails the first test and infinity the
    // second, so both stay doubles.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

template <std::size_t N>
bool isKnown(const std::array<const char*, N>& names, const std::string& key) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return key == n; });
}

template <std::size_t N>
PaintJson extrasOf(const PaintJson& value, const std::array<const char*, N>& known) {
    PaintJson extra = PaintJson::object();
    for (const auto& [key, member] : value.items()) {
        if (!isKnown(known, key)) {
            extra[key] = member;
        }
    }
    return extra;
}

// The pointer leads into `value` and must not be used after that is changed or gone.
const PaintJson* member(const PaintJson& value, const char* key) {
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

// A member of another type reads as missing. Its name is still a known one, so extrasOf does not
// keep it either: a numeric "maker" is gone after the next save.
std::optional<std::string> textMember(const PaintJson& value, const char* key) {
    const PaintJson* m = member(value, key);
    return m && m->is_string() ? std::optional(m->get<std::string>()) : std::nullopt;
}

// A spec value: a finite number of at least 0, else 0.
double specNumber(const PaintJson& spec, const char* key) {
    const PaintJson* m = member(spec, key);
    if (!m || !m->is_number()) {
        return 0;
    }
    const double v = m->get<double>();
    return std::isfinite(v) && v > 0 ? v : 0;
}

// One missing or non-numeric channel refuses the whole colour, while a number out of range is
// pulled in: 1.2 reads as 1.
std::optional<ColorRgb> colorOf(const PaintJson* value) {
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    double channels[3];
    const char* names[3] = {"r", "g", "b"};
    for (int i = 0; i < 3; ++i) {
        const PaintJson* c = member(*value, names[i]);
        if (!c || !c->is_number() || !std::isfinite(c->get<double>())) {
            return std::nullopt;
        }
        channels[i] = std::clamp(c->get<double>(), 0.0, 1.0);
    }
    return ColorRgb{channels[0], channels[1], channels[2]};
}

std::vector<PaintSpec> specsOf(const PaintJson* value) {
    std::vector<PaintSpec> specs;
    if (!value || !value->is_array()) {
        return specs;
    }
    for (const PaintJson& s : *value) {
        // Entries that are not objects are left out, so the result can be shorter than the list.
        if (s.is_object()) {
            specs.push_back({specNumber(s, "capacity"), specNumber(s, "area"), specNumber(s, "price")});
        }
    }
    return specs;
}

}  // namespace

PaintJson paintToJson(const Paint& paint) {
    PaintJson out = PaintJson::object();
    out["id"] = paint.id;
    out["name"] = paint.name;
    out["color"] = {{"r", number(paint.color.r)}, {"g", number(paint.color.g)},
                    {"b", number(paint.color.b)}};
    out["finish"] = paint.finish;
    // The pairs point at the paint's own texts, so none is copied for the loop. A text without a
    // value leaves its member out instead of writing null.
    for (const auto& [key, text] : {std::pair{"maker", &paint.maker}, {"url", &paint.url},
                                    {"notes", &paint.notes}}) {
        if (*text) {
            out[key] = **text;
        }
    }
    PaintJson specs = PaintJson::array();
    for (const PaintSpec& s : paint.specs) {
        specs.push_back({{"capacity", number(s.capacity)},
                         {"area", number(s.area)},
                         {"price", number(s.price)}});
    }
    out["specs"] = std::move(specs);
    if (paint.category) {
        out["category"] = *paint.category;
    }
    // These assignments come last to keep the extra members behind the known ones. An equal key
    // would replace the value written above, so `extra` must hold no known name, which extrasOf
    // ensures for paints read from JSON.
    if (paint.extra.is_object()) {
        for (const auto& [key, value] : paint.extra.items()) {
            out[key] = value;
        }
    }
    return out;
}

PaintJson paintShelfToJson(const PaintShelf& shelf) {
    PaintJson out = PaintJson::object();
    out["id"] = shelf.id;
    out["name"] = shelf.name;
    out["isPreset"] = shelf.isPreset;
    if (shelf.region) {
        out["region"] = *shelf.region;
    }
    out["createdAt"] = shelf.createdAt;
    out["updatedAt"] = shelf.updatedAt;
    PaintJson paints = PaintJson::array();
    for (const Paint& p : shelf.paints) {
        paints.push_back(paintToJson(p));
    }
    out["paints"] = std::move(paints);
    if (shelf.extra.is_object()) {
        for (const auto& [key, value] : shelf.extra.items()) {
            out[key] = value;
        }
    }
    return out;
}

// The two required members are tested before the paint is filled in. On success `problem` is left
// untouched.
std::optional<Paint> paintFromJson(const PaintJson& value, std::string* problem) {
    const auto refuse = [&](const char* why) -> std::optional<Paint> {
        if (problem) {
            *problem = why;
        }
        return std::nullopt;
    };
    if (!value.is_object()) {
        return refuse("not an object");
    }
    Paint paint;
    std::optional<std::string> id = textMember(value, "id");
    if (!id) {
        return refuse("no text id");
    }
    std::optional<ColorRgb> color = colorOf(member(value, "color"));
    if (!color) {
        return refuse("no usable color");
    }
    paint.id = std::move(*id);
    paint.name = textMember(value, "name").value_or("");
    paint.color = *color;
    // The paint takes the finish name from the entry findPaintFinish returns, not the file's own
    // text.
    paint.finish = findPaintFinish(textMember(value, "finish").value_or("flat")).finish;
    paint.maker = textMember(value, "maker");
    paint.url = textMember(value, "url");
    paint.notes = textMember(value, "notes");
    paint.specs = specsOf(member(value, "specs"));
    paint.category = textMember(value, "category");
    paint.extra = extrasOf(value, PAINT_MEMBERS);
    return paint;
}

PaintShelf paintShelfFromJson(const PaintJson& value, const PaintWarn& warn) {
    PaintShelf shelf;
    if (!value.is_object()) {
        return shelf;
    }
    shelf.id = textMember(value, "id").value_or("");
    shelf.name = textMember(value, "name").value_or("");
    const PaintJson* preset = member(value, "isPreset");
    // Nothing but a JSON true counts; the text "true" or the number 1 reads as false.
    shelf.isPreset = preset && preset->is_boolean() && preset->get<bool>();
    shelf.region = textMember(value, "region");
    shelf.createdAt = textMember(value, "createdAt").value_or("");
    shelf.updatedAt = textMember(value, "updatedAt").value_or("");
    shelf.extra = extrasOf(value, SHELF_MEMBERS);
    const PaintJson* paints = member(value, "paints");
    // Without a list of paints the shelf still comes back with its own members, just empty.
    if (!paints || !paints->is_array()) {
        return shelf;
    }
    // Counts skipped entries too, so a warning names the zero-based place in the file's list: if
    // the second of three is unusable, it says "paint 1".
    std::size_t index = 0;
    for (const PaintJson& p : *paints) {
        std::string problem;
        if (std::optional<Paint> paint = paintFromJson(p, &problem)) {
            shelf.paints.push_back(std::move(*paint));
        } else if (warn) {
            warn("[paintPersistence] paint " + std::to_string(index) + " skipped: " + problem);
        }
        ++index;
    }
    return shelf;
}

std::string paintShelfFileText(const PaintShelf& shelf) {
    PaintJson file = PaintJson::object();
    file["schema"] = PAINT_SHELF_SCHEMA;
    file["version"] = PAINT_SHELF_VERSION;
    file["shelf"] = paintShelfToJson(shelf);
    return file.dump(2);
}

// The shelf is taken by value, so the caller's own keeps its identity. Region, times, paints and
// extra members pass through unchanged.
PaintShelf withUserShelfIdentity(PaintShelf shelf) {
    shelf.id = USER_SHELF_ID;
    shelf.name = USER_SHELF_NAME;
    shelf.isPreset = false;
    return shelf;
}

// The checks run from the outside in: nesting, syntax, schema, then the list of paints. The first
// that fails sets `problem` and ends the reading. A different version is recorded in `version` but
// is not a problem, leaving the decision to the caller.
PaintShelfFileReading readPaintShelfFileText(std::string_view text) {
    PaintShelfFileReading reading;
    // Copying and writing members recurse once per level: a deep `schema` or
    // `version` is refused while it is text.
    if (!jsonNestingWithin(text)) {
        reading.problem = PaintShelfFileReading::Problem::Unreadable;
        reading.error = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        return reading;
    }
    // With exceptions turned off, a syntax error yields a discarded value, tested next.
    PaintJson file = PaintJson::parse(text.begin(), text.end(), nullptr, false);
    if (file.is_discarded()) {
        reading.problem = PaintShelfFileReading::Problem::Unreadable;
        reading.error = "not JSON";
        return reading;
    }
    const PaintJson* schema = file.is_object() ? member(file, "schema") : nullptr;
    // Kept before the comparison so that a mismatch message can show what the file had; it stays
    // unset when the member is missing.
    if (schema) {
        reading.schema = *schema;
    }
    if (!schema || !schema->is_string() || schema->get<std::string>() != PAINT_SHELF_SCHEMA) {
        reading.problem = PaintShelfFileReading::Problem::SchemaMismatch;
        return reading;
    }
    const PaintJson* shelf = member(file, "shelf");
    const PaintJson* paints = shelf && shelf->is_object() ? member(*shelf, "paints") : nullptr;
    if (!paints || !paints->is_array()) {
        reading.problem = PaintShelfFileReading::Problem::NoShelf;
        return reading;
    }
    const PaintJson* version = member(file, "version");
    // Compared as a number, so 1.0 passes as 1. Otherwise the text is the bare string, the JSON of
    // another value (2 gives "2"), or "undefined" when there is none.
    if (!version || !version->is_number() || version->get<double>() != PAINT_SHELF_VERSION) {
        reading.version = version ? (version->is_string() ? version->get<std::string>()
                                                           : version->dump())
                                  : "undefined";
    }
    reading.shelf = *shelf;
    return reading;
}

std::string schemaText(const PaintJson& schema) {
    // A string is returned bare, since dump would put it in quotes.
    return schema.is_string() ? schema.get<std::string>() : schema.dump();
}

}  // namespace tevro
