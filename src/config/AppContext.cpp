// Builds the application context.
#include "config/AppContext.h"

#include <cmath>

namespace tevro {

// Starts from an all-zero, fully transparent buffer and paints only the pixels inside the tile, so
// the corners stay see-through.
WindowIcon makeDefaultWindowIcon() {
    constexpr int SIZE = 32;
    WindowIcon icon{SIZE, SIZE, std::vector<std::uint8_t>(SIZE * SIZE * 4, 0)};
    // A rounded wood-coloured tile with a light "T" across it.
    auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        auto* px = &icon.rgba[(y * SIZE + x) * 4];
        px[0] = r, px[1] = g, px[2] = b, px[3] = 255;
    };
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            // Distance beyond an inner square reaching 10 from the centre; up to 5.5 more is tile.
            // Pixel (0, 16) lies exactly 5.5 out and is painted, while (0, 0) is about 7.8 out and
            // skipped.
            const double dx = std::max(0.0, std::abs(x + 0.5 - 16.0) - 10.0);
            const double dy = std::max(0.0, std::abs(y + 0.5 - 16.0) - 10.0);
            if (std::hypot(dx, dy) > 5.5)
                continue;
            const bool bar =
                (y >= 8 && y < 12 && x >= 7 && x < 25) || (x >= 14 && x < 18 && y >= 8 && y < 25);
            if (bar)
                put(x, y, 250, 244, 232);
            else
                put(x, y, 176, 118, 64);
        }
    }
    return icon;
}

// Capability and scope keep their default member values. A bad version text throws before the
// assets are moved into the context.
AppContext generate_context(EmbeddedAssetTable assets) {
    AppContext context;
    context.config = makeAppConfig();
    context.package = makePackageInfo();
    context.defaultWindowIcon = makeDefaultWindowIcon();
    context.assets = std::move(assets);
    return context;
}

}  // namespace tevro
