// What the pattern import dialog holds between its controls: the imported
// outline, the file name, the size basis and value, the thickness and the
// name, and the result they make together.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/geometry/svgOutlineImport.h"

namespace tevro {

// The thickness buttons, in millimetres.
inline constexpr std::array<int, 7> PATTERN_THICKNESS_PRESETS_MM{4, 6, 9, 12, 15, 18, 24};

struct PatternImportResult {
    std::string svgPath;
    double aspectRatio = 1;
    double widthM = 0;
    double heightM = 0;
    double thicknessM = 0;
    std::string label;
    friend bool operator==(const PatternImportResult&, const PatternImportResult&) = default;
};

enum class SizeBasis { Width, Height };

class PatternImportState {
  public:
    // Back to the empty state: no file, by width, 100 mm, 12 mm thick, no name.
    void reset();
    // A picked file and its text: the name field takes the name without ".svg";
    // an ok import sets the width from its estimate (100 mm outside 1..2000 mm).
    void pickedFile(const std::string& fileName, const std::string& svgText);
    void setError(std::string error) { _error = std::move(error); }
    // Keeps the finished size: the field takes the other dimension's value.
    void setBasis(SizeBasis basis);
    void setSize(double metres) { _size = metres; }
    void setThickness(double metres) { _thickness = metres; }
    void setName(std::string name) { _name = std::move(name); }

    const std::optional<SvgImportResult>& imported() const { return _import; }
    const std::string& fileName() const { return _fileName; }
    const std::string& error() const { return _error; }
    SizeBasis basis() const { return _basis; }
    double size() const { return _size; }
    double thickness() const { return _thickness; }
    const std::string& name() const { return _name; }
    double widthM() const;
    double heightM() const;
    // Whether the preset button of `mm` shows as chosen.
    bool isPresetActive(int mm) const;
    // None until an ok import with an outline.
    std::optional<PatternImportResult> result() const;
    bool canImport() const;

  private:
    double aspect() const;

    std::optional<SvgImportResult> _import;
    std::string _fileName;
    std::string _error;
    SizeBasis _basis = SizeBasis::Width;
    double _size = 0.1;
    double _thickness = 0.012;
    std::string _name;
};

}  // namespace tevro
