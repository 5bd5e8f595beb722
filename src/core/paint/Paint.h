// A paint as the program knows it: its name and maker, its finish and colour,
// and the can sizes it is sold in; and the shelves that hold paints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/orderedJson.h"

#include "core/records/ValueRecords.h"

// The finishes a paint may carry are the rows of PAINT_FINISHES there.
#include "core/geometry/paintedMaterial.h"

namespace tevro {

// One can size.
struct PaintSpec {
    double capacity = 0;  // millilitres
    double area = 0;      // square metres one can covers
    double price = 0;     // in the active region's currency; 0: no price given
    friend bool operator==(const PaintSpec&, const PaintSpec&) = default;
};

struct Paint {
    std::string id;
    std::string name;
    std::optional<std::string> maker;
    std::optional<std::string> url;
    std::optional<std::string> notes;
    std::string finish = "flat";
    ColorRgb color;
    std::vector<PaintSpec> specs;
    std::optional<std::string> category = std::nullopt;  // catalogue and imported paints only
    // Members a file held beyond these, kept until the paint is edited.
    OrderedJson extra = OrderedJson::object();
    friend bool operator==(const Paint&, const Paint&) = default;
};

// A named list of paints: the user's shelf, the project's snapshot or a catalogue.
struct PaintShelf {
    std::string id;
    std::string name;
    bool isPreset = false;
    std::optional<std::string> region;  // the market a maker catalogue's prices belong to
    std::string createdAt;
    std::string updatedAt;
    std::vector<Paint> paints;
    OrderedJson extra = OrderedJson::object();
    friend bool operator==(const PaintShelf&, const PaintShelf&) = default;
};

inline constexpr const char* USER_SHELF_ID = "user.shelf";
inline constexpr const char* USER_SHELF_NAME = "塗料棚";
inline constexpr const char* SNAPSHOT_SHELF_ID = "snapshot";

}  // namespace tevro
