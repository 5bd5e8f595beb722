// The built-in, read-only paints: the DIY catalogue, the US and the legacy
// maker paints (their rows live in paintCatalogs.json beside this file; the
// build turns it into the table these constants are made from), the standard
// palette, the DIY categories' label ids, and ids for the user's new paints.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/paint/Paint.h"

namespace tevro {

extern const PaintShelf DIY_PAINT_CATALOG;
extern const PaintShelf US_MAKER_PAINTS;
extern const PaintShelf LEGACY_MAKER_PAINTS;

struct PaletteSwatch {
    std::string key;     // "white", "red-500"
    std::string hueKey;  // "mono", "red"
    double r = 0;
    double g = 0;
    double b = 0;
};

// White and black, then 22 hues of eight shades each: 178 swatches.
extern const std::vector<PaletteSwatch> STANDARD_PALETTE;

// One paint per swatch, id "standard-<key>", finish "wood" and one all-zero spec.
std::vector<Paint> standardPalettePaints();

// A colour byte as a channel: byte / 255 rounded to 4 decimals.
double paintByteChannel(int byte);

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 11> PAINT_CATEGORY_IDS =
    {{{"木材用ステイン", "woodStain"},
      {"ワックス系", "wax"},
      {"ミルクペイント", "milkPaint"},
      {"ソリッドカラー", "solidColor"},
      {"アイアン塗料", "ironPaint"},
      {"屋外木部用", "outdoorWood"},
      {"錆止め", "rustPrevention"},
      {"コンクリート・床用", "concreteFloor"},
      {"アクセントカラー", "accentColor"},
      {"特殊用途", "specialPurpose"},
      {"未分類", "uncategorized"}}};

inline constexpr std::string_view UNCATEGORIZED_PAINT_CATEGORY = "未分類";

// The label id of a DIY category; none for any other text.
std::optional<std::string_view> paintCategoryId(std::string_view category);

// A random version 4 UUID: never the id of a catalogue paint.
std::string newPaintId();

}  // namespace tevro
