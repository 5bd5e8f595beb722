// Helpers on a folder list: new ids and colours, the default root, ancestry and
// descendants, what folders pass down to their objects, and the repair of a
// list read from a project.
#pragma once

#include "core/records/LayerRecord.h"

#include <array>
#include <span>
#include <vector>

namespace tevro {

struct PaletteColor {
    int r, g, b;
};

// The folder colours, handed out in this order.
inline constexpr std::array<PaletteColor, 27> LAYER_PALETTE{{
    {79, 128, 255}, {255, 79, 79},   {79, 255, 79},   {79, 79, 255},   {255, 255, 79},
    {255, 79, 255}, {79, 255, 255},  {128, 128, 128}, {0, 0, 0},       {255, 102, 0},
    {0, 85, 0},     {0, 153, 153},   {204, 153, 102}, {153, 51, 0},    {153, 51, 255},
    {255, 153, 0},  {0, 0, 136},     {255, 153, 204}, {153, 153, 255}, {153, 0, 0},
    {102, 102, 0},  {255, 153, 153}, {153, 0, 51},    {153, 204, 0},   {153, 102, 0},
    {102, 0, 102},  {187, 187, 187},
}};

// Palette entry `index` modulo the palette's length, components 0..1.
ColorRgb layerPaletteColor(std::size_t index);

// Largest id + 1, or 1 for an empty list.
int nextLayerId(std::span<const LayerRecord> layers);
ColorRgb nextLayerColor(std::span<const LayerRecord> layers);
// The root alone: id 0, the untitled name, visible, unlocked, palette colour 0.
LayerRecord createDefaultLayer();

const LayerRecord* findLayer(std::span<const LayerRecord> layers, int id);
LayerRecord* findLayer(std::vector<LayerRecord>& layers, int id);

// True when a equals b or a is found walking up from b; the walk stops at a
// folder already seen, at a missing folder and at the root.
bool isLayerSelfOrAncestor(std::span<const LayerRecord> layers, int a, int b);
// The folders below the folder, breadth first, each once.
std::vector<int> collectDescendantLayerIds(std::span<const LayerRecord> layers, int id);

bool isObjectEffectivelyVisible(std::span<const LayerRecord> layers, int layerId, bool visible);
bool isObjectEffectivelyLocked(std::span<const LayerRecord> layers, int layerId, bool locked);
bool anyFolderColorMode(std::span<const LayerRecord> layers);

// A list from a project made whole: a root (put first when missing), parents
// that exist, no cycles, the grey of older files recoloured from the palette.
std::vector<LayerRecord> repairLayerList(std::vector<LayerRecord> layers);

}  // namespace tevro
