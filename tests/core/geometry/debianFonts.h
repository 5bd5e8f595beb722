// Test helper: serves the two outline fonts and the distance-field font from
// where the Debian font packages install them, counting reads per path.
#pragma once

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "core/geometry/AssetSource.h"
#include "core/geometry/FontManager.h"

namespace tevro::test {

inline const std::map<std::string, std::string>& debianFontFiles() {
    static const std::map<std::string, std::string> files = {
        {FONT_JP_FILE.path, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
        {FONT_EN_FILE.path,
         "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf"},
        {"/fonts/NotoSansJP/NotoSansCJK-Medium.ttc",
         "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc"},
        {"/fonts/NotoSansJP/NotoSansCJK-Bold.ttc",
         "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
    };
    return files;
}

class DebianFontAssets : public AssetSource {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        std::lock_guard lock(mutex);
        ++reads[path];
        if (missing.count(path)) {
            return std::nullopt;
        }
        auto it = debianFontFiles().find(path);
        if (it == debianFontFiles().end()) {
            return std::nullopt;
        }
        std::ifstream in(it->second, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    int readsOf(const std::string& path) {
        std::lock_guard lock(mutex);
        return reads[path];
    }

    std::mutex mutex;
    std::map<std::string, int> reads;
    std::set<std::string> missing;
};

// The Japanese font, loaded once for all tests of the program.
inline std::shared_ptr<const OutlineFont> japaneseFont() {
    static std::shared_ptr<const OutlineFont> font = [] {
        DebianFontAssets assets;
        auto bytes = assets.read(FONT_JP_FILE.path);
        return std::shared_ptr<const OutlineFont>(
            OutlineFont::fromBytes(std::move(*bytes), FONT_JP_FILE.family).font);
    }();
    return font;
}

// The font manager reads Debian's font files, and has loaded them when this returns
// (the cut-list drawing's dimension texts need them before the first list is built).
inline void loadDebianFontsNow() {
    static DebianFontAssets fonts;
    FontManager::getInstance().setAssetSource(&fonts);
    if (std::shared_future<bool> loaded = FontManager::getInstance().Load(); loaded.valid()) {
        loaded.wait();
    }
}

}  // namespace tevro::test
