/*
 * Turns strings into quads textured from glyph atlases, away from the interface thread. A text
 * object carries its string and options; syncing it queues a copy as a job, which the engine's
 * worker lays out and posts back to the interface thread. Request numbers let a late result be
 * recognised and dropped. The job queue and the atlas table have separate mutexes, so loading a
 * font does not hold up a caller that is queueing work. Creating a text only fills in its options,
 * so nothing can be drawn until a sync has delivered a layout.
 */
#include "core/geometry/sdfText.h"

#include <algorithm>
#include <cmath>

#include "core/records/units.h"

namespace tevro {

// A "local:" id without a resolved file falls through to the table, where it matches nothing and
// so gets the first entry. The bold pointer is tested before its first character, so both a null
// and an empty bold file lead to the regular one.
std::string resolveText3dFontUrl(std::string_view fontId, bool bold,
                                 std::string_view localFontUrl) {
    if (fontId.substr(0, std::string_view(LOCAL_FONT_PREFIX).size()) == LOCAL_FONT_PREFIX &&
        !localFontUrl.empty()) {
        return std::string(localFontUrl);
    }
    const Text3dFont* entry = &TEXT3D_FONTS[0];
    for (const Text3dFont& font : TEXT3D_FONTS) {
        if (fontId == font.id) {
            entry = &font;
        }
    }
    return bold && entry->bold && *entry->bold ? entry->bold : entry->regular;
}

// The font file is fixed here: changing options.bold afterwards does not pick another file for
// this text, though it still decides which file lay() falls back to.
std::shared_ptr<SdfText> createSdfText(std::string_view text, SdfTextOptions options,
                                       const Text3dFontChoice& choice) {
    auto object = std::make_shared<SdfText>();
    object->text = std::string(text);
    if (options.font.empty()) {
        options.font = resolveText3dFontUrl(choice.fontFamily, options.bold, choice.localFontUrl);
    }
    // The negated test also catches NaN, so a negative or NaN width means no wrapping.
    if (!(options.maxWidth > 0)) {
        options.maxWidth = 0;
    }
    object->options = std::move(options);
    return object;
}

// With the "bottom" anchor the whole line box stands on the anchor, so the baseline sits above it
// by the descender depth plus half the leading.
SdfTextOptions dimensionValueTextOptions() {
    SdfTextOptions options;
    options.fontSize = 0.015;
    options.color = 0x333333;
    options.anchorX = "center";
    options.anchorY = "bottom";
    return options;
}

// The prefix is joined to the number with nothing between them, so a caller that wants a space
// must include it in the prefix.
std::shared_ptr<SdfText> createDimensionValueText(double lengthM, std::string_view prefix,
                                                  SdfTextOptions options,
                                                  DimensionValueFormat format,
                                                  const Text3dFontChoice& choice) {
    LengthFormat length;
    length.withUnit = resolveLengthUnit() == UnitSystem::Imperial;
    length.decimals = format.decimals;
    length.trimTrailingZeros = format.trimTrailingZeros;
    return createSdfText(std::string(prefix) + formatLength(lengthM, length), std::move(options),
                         choice);
}

// Copies the text and options into the job, so later edits wait for the next sync. The object must
// be owned by a shared_ptr: otherwise weak_from_this() is empty and the worker skips the job.
// _request is written here without a lock and compared in the posted function, so call this on the
// interface thread.
void SdfText::sync(SdfTextEngine& engine) {
    std::uint64_t request = 0;
    {
        std::lock_guard lock(engine._mutex);
        request = ++engine._nextRequest;
    }
    _request = request;
    engine.submit({weak_from_this(), request, text, options});
}

SdfTextEngine::SdfTextEngine(AssetSource& assets, Post post)
    : _assets(assets), _post(std::move(post)), _worker([this] { run(); }) {}

// Jobs still queued are dropped, while a layout already in progress is finished and posted before
// the join returns. The posted function holds no reference to the engine, so it may run after the
// engine is gone.
SdfTextEngine::~SdfTextEngine() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _worker.join();
}

// The lock is held through the load, so two callers never load the same file twice. A failed load
// is stored as null too, and that file is not tried again by this engine.
std::shared_ptr<SdfGlyphAtlas> SdfTextEngine::atlasFor(const std::string& fontUrl) {
    std::lock_guard lock(_fontsMutex);
    auto it = _atlases.find(fontUrl);
    if (it != _atlases.end()) {
        return it->second;
    }
    std::shared_ptr<SdfGlyphAtlas> atlas;
    if (std::optional<std::vector<std::uint8_t>> bytes = _assets.read(fontUrl)) {
        // In a CJK collection take the Japanese face.
        OutlineFont::LoadResult result = OutlineFont::fromBytes(std::move(*bytes), "JP");
        if (result.font) {
            atlas = std::make_shared<SdfGlyphAtlas>(std::move(result.font));
        }
    }
    _atlases.emplace(fontUrl, atlas);
    return atlas;
}

void SdfTextEngine::submit(Job job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

// Stopping is checked before the queue, which is why shutdown does not wait for the remaining
// jobs. The lock covers only taking a job, so syncs can queue more while a layout runs.
void SdfTextEngine::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) {
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        if (job.target.expired()) {
            continue;
        }
        // Held by shared_ptr because std::function may copy its callable; copies then share one
        // mesh. The function moves the layout out, so it must run only once.
        auto layout = std::make_shared<SdfTextLayout>(lay(job));
        _post([target = job.target, request = job.request, layout] {
            std::shared_ptr<SdfText> text = target.lock();
            // A newer sync of the same text wins over this one.
            if (!text || text->_request != request) {
                return;
            }
            // The layout and its generation are set before onSync, so the callback already sees
            // the new state.
            text->_layout = std::move(*layout);
            ++text->_layoutGeneration;
            if (text->onSync) {
                text->onSync();
            }
        });
    }
}

namespace {

// A glyph together with the atlas it came from, since one line can mix the chosen font and the
// fallback.
struct PlacedGlyph {
    SdfGlyph glyph;
    std::shared_ptr<SdfGlyphAtlas> atlas;
    double x = 0;  // pen position in metres within its line
    bool isSpace = false;
};

// The width is also the pen position for the next glyph, and it includes trailing spaces.
struct Line {
    std::vector<PlacedGlyph> glyphs;
    double width = 0;
};

// The no-break space is left out, so words joined by it stay on one line.
bool isBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

}  // namespace

// Works in three passes: break the characters into lines, place the block around its anchor, then
// emit quads sorted by page. Font measures are per unit of font size and become metres when
// multiplied by size.
SdfTextLayout SdfTextEngine::lay(const Job& job) {
    SdfTextLayout out;
    const SdfTextOptions& o = job.options;
    std::shared_ptr<SdfGlyphAtlas> primary = atlasFor(o.font);
    // Characters the chosen font lacks come from the built-in font.
    const std::string fallbackUrl = resolveText3dFontUrl(DEFAULT_TEXT3D_FONT_ID, o.bold);
    std::shared_ptr<SdfGlyphAtlas> fallback =
        fallbackUrl == o.font ? nullptr : atlasFor(fallbackUrl);
    // When the chosen font fails to load, the built-in one takes its place as primary and no
    // fallback remains.
    if (!primary) {
        primary = fallback;
        fallback = nullptr;
    }
    const double size = o.fontSize;
    // Without a font or a positive size the whole text, line breaks included, is reported as
    // missing and the mesh stays empty.
    if (!primary || !(size > 0)) {
        out.missing = decodeUtf8(job.text);
        return out;
    }
    out.atlas = primary;
    out.fallbackAtlas = fallback;
    const OutlineFont& metrics = *primary->font();
    const double lineHeight = (metrics.lineHeight() > 0 ? metrics.lineHeight() : 1.2) * size;
    const double ascender = metrics.ascender() * size;
    const double descender = metrics.descender() * size;

    std::vector<Line> lines(1);
    for (char32_t c : decodeUtf8(job.text)) {
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        PlacedGlyph placed;
        placed.isSpace = isBreakSpace(c);
        std::optional<SdfGlyph> g = primary->glyph(c);
        placed.atlas = primary;
        if (!g && fallback) {
            g = fallback->glyph(c);
            placed.atlas = fallback;
        }
        // A character in neither font takes no width, so its neighbours close up.
        if (!g) {
            out.missing.push_back(c);
            continue;
        }
        placed.glyph = *g;
        const double advance = g->advance * size;
        Line* line = &lines.back();
        // A space never starts a new line, so trailing spaces may run past maxWidth. The first
        // glyph of a line is placed even when it is wider than maxWidth.
        if (o.maxWidth > 0 && !line->glyphs.empty() && line->width + advance > o.maxWidth &&
            !placed.isSpace) {
            // Break after the last space when there is one, else before this glyph.
            auto space = std::find_if(line->glyphs.rbegin(), line->glyphs.rend(),
                                      [](const PlacedGlyph& p) { return p.isSpace; });
            Line next;
            // With every advance 1 and maxWidth 5, the "e" of "ab cde" does not fit. The last
            // space is at x = 2, so "c" and "d" shift by 3 to x = 0 and 1, the space is erased,
            // the old line shrinks to width 2 and "e" lands at x = 2 on the new line.
            if (space != line->glyphs.rend()) {
                auto from = space.base();  // first glyph after the space
                const double shift = from != line->glyphs.end() ? from->x : line->width;
                for (auto it = from; it != line->glyphs.end(); ++it) {
                    PlacedGlyph moved = *it;
                    moved.x -= shift;
                    next.glyphs.push_back(moved);
                }
                next.width = line->width - shift;
                line->glyphs.erase(std::prev(from), line->glyphs.end());
                line->width = line->glyphs.empty() ? 0
                                                   : line->glyphs.back().x +
                                                         line->glyphs.back().glyph.advance * size;
            }
            lines.push_back(std::move(next));
            // push_back may reallocate lines, so the old pointer must not be used after it.
            line = &lines.back();
        }
        placed.x = line->width;
        line->width += advance;
        line->glyphs.push_back(placed);
    }

    double blockWidth = 0;
    for (const Line& line : lines) {
        blockWidth = std::max(blockWidth, line.width);
    }
    const double blockHeight = lineHeight * lines.size();
    // Spreads the spare line height evenly above and below the glyphs. The descender is negative
    // below the baseline: a line height of 1.2, ascender 0.9 and descender -0.1 leave 0.1 on each
    // side.
    const double halfLeading = (lineHeight - (ascender - descender)) / 2;
    // The offset comes from the widest line, so the lines share a left edge whatever the anchor.
    // Unknown anchor names count as centred in both directions.
    const double offsetX = o.anchorX == "left"    ? 0
                           : o.anchorX == "right" ? -blockWidth
                                                  : -blockWidth / 2;
    const double offsetY = o.anchorY == "top"        ? 0
                           : o.anchorY == "bottom"   ? blockHeight
                           : o.anchorY == "baseline" ? halfLeading + ascender
                                                     : blockHeight / 2;

    // Quads grouped by atlas page; fallback glyphs get pages after the primary ones.
    struct Quad {
        int page;
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    std::vector<Quad> quads;
    const int fallbackPageBase = int(SdfTextLayout::FALLBACK_PAGE_BASE);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const double baseline = -(li * lineHeight + halfLeading + ascender) + offsetY;
        for (const PlacedGlyph& p : lines[li].glyphs) {
            if (p.glyph.blank) {
                continue;
            }
            const double x = p.x + offsetX;
            const SdfGlyph& g = p.glyph;
            // Page 2 of the fallback becomes 65538, which keeps it apart from page 2 of the
            // primary font.
            const int page = g.page + (p.atlas == primary ? 0 : fallbackPageBase);
            quads.push_back({page, float(x + g.left * size), float(baseline + g.bottom * size),
                             float(x + g.right * size), float(baseline + g.top * size), g.u0, g.v0,
                             g.u1, g.v1});
            ++out.glyphCount;
        }
    }
    // Sorting brings each page's quads together, so the loop below opens one group per page. Being
    // stable, it keeps reading order within a page.
    std::stable_sort(quads.begin(), quads.end(),
                     [](const Quad& a, const Quad& b) { return a.page < b.page; });
    MeshData& mesh = out.mesh;
    bool first = true;
    for (const Quad& q : quads) {
        const auto base = std::uint32_t(mesh.vertexCount());
        mesh.positions.insert(mesh.positions.end(),
                              {q.x0, q.y0, 0, q.x1, q.y0, 0, q.x1, q.y1, 0, q.x0, q.y1, 0});
        // v counts down from the page's first row, as the atlas is stored.
        mesh.uvs.insert(mesh.uvs.end(), {q.u0, q.v1, q.u1, q.v1, q.u1, q.v0, q.u0, q.v0});
        mesh.normals.insert(mesh.normals.end(), {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
        if (mesh.groups.empty() || std::uint32_t(q.page) != mesh.groups.back().materialIndex) {
            // The group opens with a count of 0 at the current end of the indices; each quad then
            // adds its six.
            mesh.groups.push_back({std::uint32_t(mesh.indices.size()), 0, std::uint32_t(q.page)});
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
        mesh.groups.back().count += 6;
        // Bounds start from the first quad, because starting from zero would stretch them to the
        // anchor. With nothing drawn they stay 0.
        if (first) {
            out.minX = q.x0;
            out.maxX = q.x1;
            out.minY = q.y0;
            out.maxY = q.y1;
            first = false;
        }
        out.minX = std::min<double>(out.minX, q.x0);
        out.maxX = std::max<double>(out.maxX, q.x1);
        out.minY = std::min<double>(out.minY, q.y0);
        out.maxY = std::max<double>(out.maxY, q.y1);
    }
    return out;
}

}  // namespace tevro
