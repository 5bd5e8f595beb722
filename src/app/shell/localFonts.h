// The fonts installed on the computer, for 3D text: listed with their family,
// full name, style and PostScript name, and found again by PostScript name.
// The font file's path is the font's address (what the text engine loads).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct LocalFontRecord {
    std::string family;
    std::string fullName;
    std::string style;
    std::string postScriptName;
};

struct LocalFontLookup {
    std::optional<std::string> url;  // none: no font has the name
    std::string error;               // not empty: the lookup failed
};

class LocalFontSource {
  public:
    virtual ~LocalFontSource() = default;
    // Every installed font, or why the list could not be made; answered on the
    // interface thread, later.
    using ListAnswer = std::function<void(std::vector<LocalFontRecord> fonts, std::string error)>;
    virtual void listFonts(ListAnswer done) = 0;
    virtual LocalFontLookup resolveUrl(const std::string& postScriptName) = 0;

    // The system's font list (fontconfig); null where the program has none.
    static LocalFontSource* system();
};

// Sorted by family, then full name, as the user's language compares text.
void sortLocalFonts(std::vector<LocalFontRecord>& fonts);
// The fonts whose family or full name holds the text, ignoring case; all for a blank text.
std::vector<LocalFontRecord> filterLocalFonts(const std::vector<LocalFontRecord>& fonts,
                                              const std::string& text);

}  // namespace tevro
