// The token tables and the rules that lay the chosen hues over them.
#include "app/panels/themeTokens.h"

#include <algorithm>
#include <cctype>

namespace tevro {

// Each entry holds a name, its light value and its dark value. The palette rules and tokenValue
// find entries by name, so renaming one here means renaming it there too. Values may be short or
// long hex, with the alpha digits last; normalizedHex brings them to one form. The count is fixed
// by THEME_TOKEN_COUNT, and a shorter list would still compile with empty entries at its end.
const std::array<ColorToken, THEME_TOKEN_COUNT> THEME_TOKENS = {{
    {"bg-app", "#f5f5f5", "#1e1e1e"},
    {"bg-panel", "#fff", "#252526"},
    {"bg-toolbar", "#f5f5f5", "#2d2d2d"},
    {"bg-button", "#fff", "#3e3e3e"},
    {"bg-button-hover", "#e0e0e0", "#505050"},
    {"bg-input", "#fff", "#1e1e1e"},
    {"bg-hover", "#f0f0f0", "#2a2d2e"},
    {"fg-primary", "#222", "#e0e0e0"},
    {"fg-secondary", "#555", "#ccc"},
    {"fg-muted", "#888", "#888"},
    {"fg-heading", "#666", "#999"},
    {"fg-disabled", "#bbb", "#555"},
    {"border", "#d0d0d0", "#3e3e3e"},
    {"border-subtle", "#e0e0e0", "#2f2f2f"},
    {"border-input", "#c0c0c0", "#555"},
    {"accent", "#0078d4", "#0078d4"},
    {"accent-fg", "#fff", "#fff"},
    {"selected-bg", "#cde6f7", "#094771"},
    {"selected-fg", "#0a2540", "#fff"},
    {"accent2", "#ea580c", "#f97316"},
    {"accent2-bg", "#ffedd5", "#7c2d12"},
    {"accent2-fg", "#fff7ed", "#fff7ed"},
    {"statusbar-bg", "#0078d4", "#007acc"},
    {"statusbar-fg", "#fff", "#fff"},
    {"statusbar-selected", "#d4ecff", "#a0d8ef"},
    {"warn-muted", "#b08030", "#c0a060"},
    {"viewport-bg", "#e8e8e8", "#2d2d30"},
    {"viewport-vignette-center", "#0000", "#0000"},
    {"viewport-vignette-edge", "#0000002e", "#0006"},
    {"radial-face", "#ffffffb8", "#1c242eb8"},
    {"radial-hover", "#0a7d8cf0", "#2ad3c4f0"},
    {"radial-hover-fg", "#fff", "#06231f"},
    {"radial-glow", "#0a7d8c73", "#2ad3c480"},
    {"radial-hub", "#f8fafcd1", "#141a22d1"},
    {"radial-label", "#1e2a36", "#dbe6f0"},
    {"shadow", "#00000026", "#00000080"},
    {"severity-info-bg", "#0078d4", "#0078d4"},
    {"severity-info-fg", "#fff", "#fff"},
    {"severity-success-bg", "#107c10", "#13a10e"},
    {"severity-success-fg", "#fff", "#fff"},
    {"severity-warning-bg", "#f2a900", "#d18616"},
    {"severity-warning-fg", "#1e1e1e", "#1e1e1e"},
    {"severity-error-bg", "#d83b01", "#e74856"},
    {"severity-error-fg", "#fff", "#fff"},
    {"tooltip-bg", "#2d2d30", "#3c3c3c"},
    {"tooltip-fg", "#f5f5f5", "#f5f5f5"},
    {"scrollbar-thumb", "#0000002e", "#ffffff2e"},
    {"scrollbar-thumb-hover", "#00000052", "#ffffff52"},
    {"scrollbar-thumb-active", "#00000073", "#ffffff73"},
}};

// The nine shades of a hue stand in the order of SHADE_STEPS, and only their position links the
// two: the fifth colour is shade 500. All are written as six lower-case digits, the form
// normalizedHex produces, because layPalette copies them unchanged.
const std::array<HueScale, 12> COLOR_SCALE = {{
    {"blue",
     {"#eff6ff", "#dbeafe", "#bfdbfe", "#93c5fd", "#3b82f6", "#2563eb", "#1d4ed8", "#1e40af",
      "#1e3a8a"}},
    {"sky",
     {"#f0f9ff", "#e0f2fe", "#bae6fd", "#7dd3fc", "#0ea5e9", "#0284c7", "#0369a1", "#075985",
      "#0c4a6e"}},
    {"cyan",
     {"#ecfeff", "#cffafe", "#a5f3fc", "#67e8f9", "#06b6d4", "#0891b2", "#0e7490", "#155e75",
      "#164e63"}},
    {"indigo",
     {"#eef2ff", "#e0e7ff", "#c7d2fe", "#a5b4fc", "#6366f1", "#4f46e5", "#4338ca", "#3730a3",
      "#312e81"}},
    {"violet",
     {"#f5f3ff", "#ede9fe", "#ddd6fe", "#c4b5fd", "#8b5cf6", "#7c3aed", "#6d28d9", "#5b21b6",
      "#4c1d95"}},
    {"purple",
     {"#faf5ff", "#f3e8ff", "#e9d5ff", "#d8b4fe", "#a855f7", "#9333ea", "#7e22ce", "#6b21a8",
      "#581c87"}},
    {"fuchsia",
     {"#fdf4ff", "#fae8ff", "#f5d0fe", "#f0abfc", "#d946ef", "#c026d3", "#a21caf", "#86198f",
      "#701a75"}},
    {"pink",
     {"#fdf2f8", "#fce7f3", "#fbcfe8", "#f9a8d4", "#ec4899", "#db2777", "#be185d", "#9d174d",
      "#831843"}},
    {"rose",
     {"#fff1f2", "#ffe4e6", "#fecdd3", "#fda4af", "#f43f5e", "#e11d48", "#be123c", "#9f1239",
      "#881337"}},
    {"orange",
     {"#fff7ed", "#ffedd5", "#fed7aa", "#fdba74", "#f97316", "#ea580c", "#c2410c", "#9a3412",
      "#7c2d12"}},
    {"teal",
     {"#f0fdfa", "#ccfbf1", "#99f6e4", "#5eead4", "#14b8a6", "#0d9488", "#0f766e", "#115e59",
      "#134e4a"}},
    {"slate",
     {"#f8fafc", "#f1f5f9", "#e2e8f0", "#cbd5e1", "#64748b", "#475569", "#334155", "#1e293b",
      "#0f172a"}},
}};

namespace {

// There is no step 400, so asking for it finds nothing. Adding a step means adding a colour at the
// same place in every hue.
constexpr std::array<int, 9> SHADE_STEPS = {50, 100, 200, 300, 500, 600, 700, 800, 900};

// A palette rule: the token, its shade in light and dark, and the shades slate takes instead.
struct PaletteRule {
    // Must be a name from THEME_TOKENS; a rule whose name matches no token has no effect.
    const char* token;
    int light;
    int dark;
    int slateLight;
    int slateDark;
};

// What the primary hue recolours. For "selected-bg", blue takes shade 100 in light (#dbeafe) and
// 900 in dark (#1e3a8a), while slate takes 200 (#e2e8f0) and 800 (#1e293b). Tokens without a rule,
// such as "accent-fg", keep their table value whatever hue is chosen.
constexpr std::array<PaletteRule, 6> PRIMARY_RULES = {{
    {"accent", 600, 500, 600, 500},
    {"selected-bg", 100, 900, 200, 800},
    {"selected-fg", 900, 50, 900, 50},
    {"statusbar-bg", 600, 700, 600, 700},
    {"statusbar-selected", 100, 200, 200, 300},
    {"severity-info-bg", 600, 500, 600, 500},
}};

// What the accent hue recolours. It shares no token with PRIMARY_RULES, so neither hue can
// overwrite the other's colours.
constexpr std::array<PaletteRule, 3> ACCENT_RULES = {{
    {"accent2", 600, 500, 600, 500},
    {"accent2-bg", 100, 900, 200, 800},
    {"accent2-fg", 50, 50, 50, 50},
}};

// "#fff" -> "#ffffff", "#0006" -> "#00000066"; long forms in lower case.
std::string normalizedHex(std::string_view hex) {
    std::string out = "#";
    // The first character is dropped unread as the "#", so the input must not be empty: substr(1)
    // throws on an empty view.
    const std::string_view digits = hex.substr(1);
    if (digits.size() == 3 || digits.size() == 4) {
        for (char c : digits) {
            out += c;
            out += c;
        }
    } else {
        out += digits;
    }
    // The characters go through unsigned char because std::tolower is undefined for negative
    // values.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Lays one hue over the resolved tokens, rule by rule. The rules come as a begin and end pointer
// so that both tables, which differ in length, can share this function.
void layPalette(std::vector<ResolvedToken>& tokens, std::string_view hue, bool dark,
                const PaletteRule* begin, const PaletteRule* end) {
    const bool slate = hue == "slate";
    for (const PaletteRule* rule = begin; rule != end; ++rule) {
        const int shade = dark ? (slate ? rule->slateDark : rule->dark)
                               : (slate ? rule->slateLight : rule->light);
        const std::string value = colorScaleShade(hue, shade);
        // Every shade used in the rules is a valid step, so an empty value means the hue is
        // unknown. The token then keeps its colour from the table, which makes an empty or
        // unrecognised hue name the way to get the default look.
        if (value.empty()) {
            continue;
        }
        for (ResolvedToken& token : tokens) {
            if (token.name == rule->token) {
                token.value = value;
            }
        }
    }
}

}  // namespace

// Finds the place of the shade in SHADE_STEPS and reads the same place in the hue's row: 600 is at
// index 5, which for blue is #2563eb. An unknown shade or hue gives an empty string, which callers
// must check for.
std::string colorScaleShade(std::string_view hue, int shade) {
    const auto step = std::find(SHADE_STEPS.begin(), SHADE_STEPS.end(), shade);
    if (step == SHADE_STEPS.end()) {
        return {};
    }
    for (const HueScale& scale : COLOR_SCALE) {
        if (hue == scale.hue) {
            return scale.shades[static_cast<std::size_t>(step - SHADE_STEPS.begin())];
        }
    }
    return {};
}

// Starts from the complete table and then replaces single values, so the result holds every token,
// in table order, even when neither hue is known. The base has to be filled first, because
// layPalette changes existing tokens and adds none.
std::vector<ResolvedToken> resolveThemeTokens(Theme theme, std::string_view primary,
                                              std::string_view accent) {
    const bool dark = theme == Theme::Dark;
    std::vector<ResolvedToken> tokens;
    tokens.reserve(THEME_TOKENS.size());
    for (const ColorToken& token : THEME_TOKENS) {
        // Short and long forms become one here, so the values read alike whether they come from
        // the table or from a hue.
        tokens.push_back({token.name, normalizedHex(dark ? token.dark : token.light)});
    }
    layPalette(tokens, primary, dark, PRIMARY_RULES.data(),
               PRIMARY_RULES.data() + PRIMARY_RULES.size());
    layPalette(tokens, accent, dark, ACCENT_RULES.data(),
               ACCENT_RULES.data() + ACCENT_RULES.size());
    return tokens;
}

// An empty string means there is no token of that name, since a resolved value has at least its
// "#".
std::string tokenValue(const std::vector<ResolvedToken>& tokens, std::string_view name) {
    for (const ResolvedToken& token : tokens) {
        if (token.name == name) {
            return token.value;
        }
    }
    return {};
}

const char* logoForTheme(Theme theme) {
    return theme == Theme::Dark ? "/v4-main-logo-b.png" : "/v4-main-logo-w.png";
}

}  // namespace tevro
