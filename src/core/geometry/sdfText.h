// Distance-field text of the annotations: the font table and its resolution,
// the text object with its options, and the engine that lays texts out on a
// worker thread against one shared glyph atlas per font and reports back to
// the interface thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/geometry/AssetSource.h"
#include "core/geometry/MeshData.h"
#include "core/geometry/SdfGlyphAtlas.h"

namespace tevro {

struct Text3dFont {
    const char* id;
    const char* i18nKey;
    const char* regular;
    const char* bold;  // may be empty
};

inline constexpr Text3dFont TEXT3D_FONTS[] = {
    {"noto-sans-jp", "notoSansJp", "/fonts/NotoSansJP/NotoSansCJK-Medium.ttc",
     "/fonts/NotoSansJP/NotoSansCJK-Bold.ttc"},
};
inline constexpr const char* DEFAULT_TEXT3D_FONT_ID = "noto-sans-jp";
inline constexpr const char* LOCAL_FONT_PREFIX = "local:";

// The font file of a font id: a "local:" id gives the resolved local font when
// there is one; otherwise the table entry with that id (the first when none
// matches), its bold file when asked and present, else its regular one.
std::string resolveText3dFontUrl(std::string_view fontId, bool bold,
                                 std::string_view localFontUrl = {});

struct SdfTextOptions {
    double fontSize = 0.02;  // metres
    std::uint32_t color = 0x333333;
    std::string anchorX = "center";  // "left", "center", "right"
    std::string anchorY = "middle";  // "top", "middle", "bottom", "baseline"
    bool billboard = false;          // recorded only; callers face the camera
    double maxWidth = 0;             // metres; 0: no wrapping
    std::string font;                // a font file; empty: from the settings
    bool bold = false;
    bool italic = false;  // recorded only; callers slant
};

// The settings that pick the default font.
struct Text3dFontChoice {
    std::string fontFamily = DEFAULT_TEXT3D_FONT_ID;
    std::string localFontUrl;
};

// The laid-out text: one quad per drawn glyph in the text's plane (x right,
// y up, metres, anchored), uvs into the atlas (v down from a page's first
// row); one material group per page: the group's material index is the page of
// atlas, or FALLBACK_PAGE_BASE + the page of fallbackAtlas.
struct SdfTextLayout {
    static constexpr std::uint32_t FALLBACK_PAGE_BASE = 1u << 16;

    MeshData mesh;
    std::shared_ptr<SdfGlyphAtlas> atlas;
    std::shared_ptr<SdfGlyphAtlas> fallbackAtlas;
    int glyphCount = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::u32string missing;  // characters neither the font nor the fallback has
};

class SdfTextEngine;

class SdfText : public std::enable_shared_from_this<SdfText> {
  public:
    std::string text;
    SdfTextOptions options;

    // Starts the layout; when it is done (on the interface thread) layout() holds
    // it and onSync runs. A later sync supersedes an earlier one still running.
    void sync(SdfTextEngine& engine);
    const std::optional<SdfTextLayout>& layout() const { return _layout; }
    // Raised each time a layout arrives, so copies of it know to follow.
    std::uint64_t layoutGeneration() const { return _layoutGeneration; }
    std::function<void()> onSync;

  private:
    friend class SdfTextEngine;
    std::optional<SdfTextLayout> _layout;
    std::uint64_t _request = 0;
    std::uint64_t _layoutGeneration = 0;
};

std::shared_ptr<SdfText> createSdfText(std::string_view text, SdfTextOptions options = {},
                                       const Text3dFontChoice& choice = {});

// The look of dimension values: 0.015 m, 0x333333, centred above the anchor.
SdfTextOptions dimensionValueTextOptions();

struct DimensionValueFormat {
    int decimals = 1;
    bool trimTrailingZeros = false;
};

// The prefix and the length as the length unit in use writes it (the unit
// mark only in imperial), as distance-field text.
std::shared_ptr<SdfText> createDimensionValueText(
    double lengthM, std::string_view prefix = {},
    SdfTextOptions options = dimensionValueTextOptions(), DimensionValueFormat format = {},
    const Text3dFontChoice& choice = {});

class SdfTextEngine {
  public:
    // post runs a function on the interface thread (the program's event loop;
    // a queue in tests). It is called from the worker thread.
    using Post = std::function<void(std::function<void()>)>;

    SdfTextEngine(AssetSource& assets, Post post);
    ~SdfTextEngine();
    SdfTextEngine(const SdfTextEngine&) = delete;
    SdfTextEngine& operator=(const SdfTextEngine&) = delete;

    // The atlas of a font file, loading the font on first use; null when it
    // cannot be loaded. Called by the worker; the renderer reads pages from it.
    std::shared_ptr<SdfGlyphAtlas> atlasFor(const std::string& fontUrl);

  private:
    friend class SdfText;
    struct Job {
        std::weak_ptr<SdfText> target;
        std::uint64_t request;
        std::string text;
        SdfTextOptions options;
    };

    void submit(Job job);
    void run();
    SdfTextLayout lay(const Job& job);

    AssetSource& _assets;
    Post _post;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::mutex _fontsMutex;
    std::map<std::string, std::shared_ptr<SdfGlyphAtlas>> _atlases;
    std::uint64_t _nextRequest = 0;
    std::thread _worker;  // last: starts after everything above exists
};

}  // namespace tevro
