/*
 * Carries a paint between its stored record and the editor's form, and answers the questions asked
 * before a save. A draft starts in newPaintDraft or paintDraftFromPaint and keeps its texts as
 * typed; trimming happens when a test reads them or paintFromDraft builds the record. draftCanSave
 * and draftNameConflicts are separate tests that paintFromDraft does not run, so a caller must ask
 * them first.
 */
#include "core/paint/paintDraft.h"

#include <algorithm>
#include <cmath>

#include "core/base/i18n/I18n.h"
#include "core/paint/paintCatalogs.h"

namespace tevro {
namespace {

constexpr double US_CUP_ML = 236.588;
constexpr double TEN_SQUARE_FEET_M2 = 0.9290304;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0; }

// Blank text becomes no value, the reverse of paintDraftFromPaint, which shows a missing text as
// "".
std::optional<std::string> nonEmpty(std::string_view text) {
    std::string trimmed = trimmedText(text);
    return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
}

// The -1 for other characters is what paintHexToColor's validity test looks for.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

PaintDraft newPaintDraft(std::string_view language) {
    PaintDraft draft;
    draft.specs = {localeForLanguage(language) == "en-US" ? PaintSpec{US_CUP_ML, TEN_SQUARE_FEET_M2, 8}
                                               : PaintSpec{200, 1, 1000}};
    return draft;
}

// A draft has no place for the id, category or extra members, so paintFromDraft takes the id as an
// argument and does not set the other two.
PaintDraft paintDraftFromPaint(const Paint& paint) {
    PaintDraft draft;
    draft.name = paint.name;
    draft.color = paint.color;
    draft.finish = paint.finish;
    draft.maker = paint.maker.value_or("");
    draft.url = paint.url.value_or("");
    draft.notes = paint.notes.value_or("");
    draft.specs = paint.specs.empty() ? std::vector<PaintSpec>{PaintSpec{}} : paint.specs;
    return draft;
}

std::string trimmedText(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool draftHasSpecValue(const PaintDraft& draft) {
    // One positive number in one spec is enough; NaN compares false and does not count.
    return std::any_of(draft.specs.begin(), draft.specs.end(), [](const PaintSpec& s) {
        return s.capacity > 0 || s.area > 0 || s.price > 0;
    });
}

bool draftCanSave(const PaintDraft& draft) {
    return !trimmedText(draft.name).empty() && draftHasSpecValue(draft);
}

bool draftNameConflicts(const PaintDraft& draft, const std::vector<Paint>& shelf,
                        const std::optional<std::string>& editedId) {
    const std::string name = trimmedText(draft.name);
    return std::any_of(shelf.begin(), shelf.end(), [&](const Paint& p) {
        // Without an edited id every shelf paint is compared. Case matters, and the shelf's names
        // are compared as stored.
        return (!editedId || p.id != *editedId) && p.name == name;
    });
}

std::optional<std::string> paintSearchQuery(std::string_view name, std::string_view maker) {
    const std::string n = trimmedText(name);
    if (n.empty()) {
        return std::nullopt;
    }
    const std::string m = trimmedText(maker);
    return m.empty() ? n : m + " " + n;
}

std::string paintColorToHex(const ColorRgb& color) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out = "#";
    for (double channel : {color.r, color.g, color.b}) {
        // Non-finite channels become 0 first, because converting NaN to int is undefined. Example:
        // 0.5 × 255 = 127.5 rounds to 128, whose halves 8 and 0 give "80".
        const double scaled = std::isfinite(channel) ? std::round(channel * 255) : 0;
        const int byte = int(std::clamp(scaled, 0.0, 255.0));
        out += HEX[byte >> 4];
        out += HEX[byte & 15];
    }
    return out;
}

ColorRgb paintHexToColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') {
        hex.remove_prefix(1);
    }
    // The length test guards the fixed indexes below. "80" then reads as (8 × 16 + 0) / 255, about
    // 0.502.
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) { return hexDigit(c) >= 0; })) {
        return {0.5, 0.5, 0.5};
    }
    const auto byte = [&](int i) { return (hexDigit(hex[i * 2]) * 16 + hexDigit(hex[i * 2 + 1])) / 255.0; };
    return {byte(0), byte(1), byte(2)};
}

Paint paintFromDraft(const PaintDraft& draft, const std::string& id) {
    Paint paint;
    paint.id = id;
    paint.name = trimmedText(draft.name);
    paint.color = draft.color;
    paint.finish = draft.finish;
    paint.maker = nonEmpty(draft.maker);
    paint.url = nonEmpty(draft.url);
    paint.notes = nonEmpty(draft.notes);
    for (const PaintSpec& s : draft.specs) {
        paint.specs.push_back({finiteOrZero(s.capacity), finiteOrZero(s.area), finiteOrZero(s.price)});
    }
    return paint;
}

bool draftChangesLook(const PaintDraft& draft, const Paint& edited) {
    // Colours are compared exactly: 0.5 sent through the hex text returns as 128/255 and counts as
    // a change.
    return draft.color != edited.color || draft.finish != edited.finish;
}

const PaintShelf& paintTemplateCatalog(std::string_view language) {
    // The same locale test as in newPaintDraft keeps the templates and the starting amounts in
    // step.
    return localeForLanguage(language) == "en-US" ? US_MAKER_PAINTS : LEGACY_MAKER_PAINTS;
}

}  // namespace tevro
