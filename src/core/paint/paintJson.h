// Paints and shelves as plain JSON, and the shelf file's text. What comes from
// a file is checked member by member: a paint without a text id or a usable
// colour is dropped with a warning, anything else malformed reads as a safe
// value, so one bad paint can break neither the others, the render nor the totals.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/orderedJson.h"

#include "core/paint/Paint.h"

namespace tevro {

using PaintJson = OrderedJson;
using PaintWarn = std::function<void(const std::string&)>;

inline constexpr std::string_view PAINT_SHELF_SCHEMA = "tevro-paint-shelf";
inline constexpr int PAINT_SHELF_VERSION = 1;

// Members in the order id, name, color, finish, maker, url, notes, specs,
// category, then whatever else the paint brought.
PaintJson paintToJson(const Paint& paint);
PaintJson paintShelfToJson(const PaintShelf& shelf);

// None, with why in `problem`, for a paint without a text id or a usable colour.
// An unknown finish reads "flat", specs that are not a list read as none, a
// spec number that is not finite or below 0 reads 0.
std::optional<Paint> paintFromJson(const PaintJson& value, std::string* problem = nullptr);
// The shelf object of a file (its `paints` a list); unusable paints are dropped,
// each told to `warn`.
PaintShelf paintShelfFromJson(const PaintJson& shelf, const PaintWarn& warn);

// {schema, version, shelf} with 2-space indentation.
std::string paintShelfFileText(const PaintShelf& shelf);
// The shelf with the user shelf's id, name and isPreset.
PaintShelf withUserShelfIdentity(PaintShelf shelf);

// A shelf file's text taken apart, before its paints are read.
struct PaintShelfFileReading {
    enum class Problem { None, Unreadable, SchemaMismatch, NoShelf };
    Problem problem = Problem::None;
    std::string error;                 // Unreadable: the parser's words
    std::optional<PaintJson> schema;   // the file's, when it has one
    std::optional<std::string> version;  // set when it is not 1: the file's, as text
    PaintJson shelf;                   // None: the shelf object
};
PaintShelfFileReading readPaintShelfFileText(std::string_view text);
// How the file's schema reads in a message.
std::string schemaText(const PaintJson& schema);

}  // namespace tevro
