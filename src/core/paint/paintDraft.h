// The paint editor's form and its rules, apart from the widgets: a new
// draft per language, a draft from a paint, the save conditions, the search
// query, the colour texts, and the record a save makes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/paint/Paint.h"

namespace tevro {

struct PaintDraft {
    std::string name;
    ColorRgb color{1, 1, 1};
    std::string finish = "flat";
    std::string maker;
    std::string url;
    std::string notes;
    std::vector<PaintSpec> specs{PaintSpec{}};
    bool operator==(const PaintDraft&) const = default;
};

// English ("en…"): one US cup, 10 ft², 8; any other language 200 ml, 1 m², 1000.
PaintDraft newPaintDraft(std::string_view language);
// Name, colour, finish, texts and specs (one all-zero spec when it has none).
PaintDraft paintDraftFromPaint(const Paint& paint);

std::string trimmedText(std::string_view text);
bool draftHasSpecValue(const PaintDraft& draft);
bool draftCanSave(const PaintDraft& draft);
// Another shelf paint (a different id) carries exactly the trimmed name.
bool draftNameConflicts(const PaintDraft& draft, const std::vector<Paint>& shelf,
                        const std::optional<std::string>& editedId);
// None for a blank name; else "maker name" or the name alone.
std::optional<std::string> paintSearchQuery(std::string_view name, std::string_view maker);

// "#rrggbb", lower case, each channel × 255 rounded and clamped.
std::string paintColorToHex(const ColorRgb& color);
// Six hex digits with or without "#", any case, each byte / 255 unrounded;
// anything else grey.
ColorRgb paintHexToColor(std::string_view hex);

// The record a save makes: id, trimmed name, colour, finish, the trimmed
// texts that are not empty, and the specs with non-finite numbers as 0.
Paint paintFromDraft(const PaintDraft& draft, const std::string& id);
// Whether saving an edit changes what painted parts show.
bool draftChangesLook(const PaintDraft& draft, const Paint& edited);

// The maker catalogue a new paint may start from: US paints in English.
const PaintShelf& paintTemplateCatalog(std::string_view language);

}  // namespace tevro
