// What the generated table does not need to say: the palette and the ids.
#include "core/paint/paintCatalogs.h"

#include <algorithm>
#include <cmath>

#include <openssl/rand.h>

#include "core/records/newUuid.h"

namespace tevro {
namespace {

struct PaletteHue {
    const char* key;
    std::array<unsigned, 8> shades;  // 0xRRGGBB, shade 200 first
};

// Position i here names column i of every hue's shades, so the two orders must change together.
constexpr std::array<int, 8> PALETTE_SHADES = {200, 300, 400, 500, 600, 700, 800, 900};

constexpr std::array<PaletteHue, 22> PALETTE_HUES = {{
    {"slate", {0xe2e8f0, 0xcbd5e1, 0x94a3b8, 0x64748b, 0x475569, 0x334155, 0x1e293b, 0x0f172a}},
    {"gray", {0xe5e7eb, 0xd1d5db, 0x9ca3af, 0x6b7280, 0x4b5563, 0x374151, 0x1f2937, 0x111827}},
    {"zinc", {0xe4e4e7, 0xd4d4d8, 0xa1a1aa, 0x71717a, 0x52525b, 0x3f3f46, 0x27272a, 0x18181b}},
    {"neutral", {0xe5e5e5, 0xd4d4d4, 0xa3a3a3, 0x737373, 0x525252, 0x404040, 0x262626, 0x171717}},
    {"stone", {0xe7e5e4, 0xd6d3d1, 0xa8a29e, 0x78716c, 0x57534e, 0x44403c, 0x292524, 0x1c1917}},
    {"red", {0xfecaca, 0xfca5a5, 0xf87171, 0xef4444, 0xdc2626, 0xb91c1c, 0x991b1b, 0x7f1d1d}},
    {"orange", {0xfed7aa, 0xfdba74, 0xfb923c, 0xf97316, 0xea580c, 0xc2410c, 0x9a3412, 0x7c2d12}},
    {"amber", {0xfde68a, 0xfcd34d, 0xfbbf24, 0xf59e0b, 0xd97706, 0xb45309, 0x92400e, 0x78350f}},
    {"yellow", {0xfef08a, 0xfde047, 0xfacc15, 0xeab308, 0xca8a04, 0xa16207, 0x854d0e, 0x713f12}},
    {"lime", {0xd9f99d, 0xbef264, 0xa3e635, 0x84cc16, 0x65a30d, 0x4d7c0f, 0x3f6212, 0x365314}},
    {"green", {0xbbf7d0, 0x86efac, 0x4ade80, 0x22c55e, 0x16a34a, 0x15803d, 0x166534, 0x14532d}},
    {"emerald", {0xa7f3d0, 0x6ee7b7, 0x34d399, 0x10b981, 0x059669, 0x047857, 0x065f46, 0x064e3b}},
    {"teal", {0x99f6e4, 0x5eead4, 0x2dd4bf, 0x14b8a6, 0x0d9488, 0x0f766e, 0x115e59, 0x134e4a}},
    {"cyan", {0xa5f3fc, 0x67e8f9, 0x22d3ee, 0x06b6d4, 0x0891b2, 0x0e7490, 0x155e75, 0x164e63}},
    {"sky", {0xbae6fd, 0x7dd3fc, 0x38bdf8, 0x0ea5e9, 0x0284c7, 0x0369a1, 0x075985, 0x0c4a6e}},
    {"blue", {0xbfdbfe, 0x93c5fd, 0x60a5fa, 0x3b82f6, 0x2563eb, 0x1d4ed8, 0x1e40af, 0x1e3a8a}},
    {"indigo", {0xc7d2fe, 0xa5b4fc, 0x818cf8, 0x6366f1, 0x4f46e5, 0x4338ca, 0x3730a3, 0x312e81}},
    {"violet", {0xddd6fe, 0xc4b5fd, 0xa78bfa, 0x8b5cf6, 0x7c3aed, 0x6d28d9, 0x5b21b6, 0x4c1d95}},
    {"purple", {0xe9d5ff, 0xd8b4fe, 0xc084fc, 0xa855f7, 0x9333ea, 0x7e22ce, 0x6b21a8, 0x581c87}},
    {"fuchsia", {0xf5d0fe, 0xf0abfc, 0xe879f9, 0xd946ef, 0xc026d3, 0xa21caf, 0x86198f, 0x701a75}},
    {"pink", {0xfbcfe8, 0xf9a8d4, 0xf472b6, 0xec4899, 0xdb2777, 0xbe185d, 0x9d174d, 0x831843}},
    {"rose", {0xfecdd3, 0xfda4af, 0xfb7185, 0xf43f5e, 0xe11d48, 0xbe123c, 0x9f1239, 0x881337}},
}};

std::vector<PaletteSwatch> buildPalette() {
    std::vector<PaletteSwatch> swatches = {{"white", "mono", 1, 1, 1}, {"black", "mono", 0, 0, 0}};
    for (const PaletteHue& hue : PALETTE_HUES) {
        for (std::size_t i = 0; i < PALETTE_SHADES.size(); ++i) {
            const unsigned rgb = hue.shades[i];
            // Splits 0xRRGGBB into bytes, red from the top. For "red-500", 0xef4444 gives 239, 68
            // and 68, which become 0.9373, 0.2667 and 0.2667.
            swatches.push_back({std::string(hue.key) + "-" + std::to_string(PALETTE_SHADES[i]),
                                hue.key, paintByteChannel(int((rgb >> 16) & 0xFF)),
                                paintByteChannel(int((rgb >> 8) & 0xFF)),
                                paintByteChannel(int(rgb & 0xFF))});
        }
    }
    return swatches;
}

}  // namespace

// Filled during static initialisation, so another file's static initialiser must not count on it
// being ready.
const std::vector<PaletteSwatch> STANDARD_PALETTE = buildPalette();

// Doubling both sides of byte * 10000 / 255 makes the divisor 510, and adding half of it, 255,
// turns truncation into rounding to nearest. Byte 128 gives 2560255 / 510 = 5020, so 0.502; 0 and
// 255 give exactly 0 and 1. It expects 0 to 255, as division truncates toward zero and a negative
// byte would round wrongly.
double paintByteChannel(int byte) {
    // Integer rounding, halves up: byte * 10000 / 255 is never an exact half.
    const long tenThousandths = (long(byte) * 20000 + 255) / 510;
    return double(tenThousandths) / 10000;
}

std::vector<Paint> standardPalettePaints() {
    std::vector<Paint> paints;
    paints.reserve(STANDARD_PALETTE.size());
    for (const PaletteSwatch& swatch : STANDARD_PALETTE) {
        Paint paint;
        // Built from the key, so the id is the same on every call, and a shelf that already holds
        // this swatch refuses it as a duplicate.
        paint.id = "standard-" + swatch.key;
        paint.name = swatch.key;
        paint.color = {swatch.r, swatch.g, swatch.b};
        paint.finish = "wood";
        paint.specs = {PaintSpec{}};
        paints.push_back(std::move(paint));
    }
    return paints;
}

// The match is exact, byte for byte. "未分類" is itself a row, so it yields "uncategorized" rather
// than none. The returned view points at a string literal and outlives the argument.
std::optional<std::string_view> paintCategoryId(std::string_view category) {
    const auto it = std::find_if(PAINT_CATEGORY_IDS.begin(), PAINT_CATEGORY_IDS.end(),
                                 [&](const auto& entry) { return entry.first == category; });
    return it == PAINT_CATEGORY_IDS.end() ? std::nullopt : std::optional(it->second);
}

std::string newPaintId() {
    unsigned char bytes[16];
    // RAND_bytes returns 1 only on success; after any other result the buffer must not be used as
    // random data.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return newUuid();  // the seeded generator, when the system's gives nothing
    }
    // The high half of byte 6 holds the UUID version, so it becomes 4 while the low half stays
    // random: 0xAB turns into 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 mark the standard UUID variant and must be 10: 0xFF turns into
    // 0xBF, and the first digit of that group is 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        // High half first, so the text reads in byte order, in lower case.
        out += HEX[bytes[i] >> 4];
        out += HEX[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace tevro
