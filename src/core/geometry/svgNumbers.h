// Number reading shared by the SVG path data, transform and length readers:
// the SVG number grammar (so "1.5.5" is two numbers and "1e-3" one), without
// locale and without reading past the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tevro {

class NumberScanner {
  public:
    explicit NumberScanner(std::string_view text) : _text(text) {}

    bool atEnd() const { return _at >= _text.size(); }
    char peek() const { return atEnd() ? '\0' : _text[_at]; }
    char take() { return atEnd() ? '\0' : _text[_at++]; }
    std::size_t position() const { return _at; }

    void skipSpaces();
    // Spaces and at most one comma.
    void skipSeparators();
    // A number at the current position, or nullopt (position unchanged) when
    // none starts here. Values beyond double's range come back as infinities.
    std::optional<double> number();
    // An arc flag: a single "0" or "1", which may be glued to what follows.
    std::optional<bool> flag();

  private:
    std::string_view _text;
    std::size_t _at = 0;
};

// A whole attribute read as one number with an optional unit, converted to user
// units at `dpi` for absolute units (mm, cm, in, pt, pc, px); other units
// ("%", "em") keep the bare number. Nullopt when no number starts the text.
std::optional<double> parseSvgLength(std::string_view text, double dpi);

// The text without white space at either end.
std::string_view trimSvgSpaces(std::string_view text);

}  // namespace tevro
