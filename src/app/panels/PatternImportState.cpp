// The pattern import's state and derived size.
#include "app/panels/PatternImportState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/base/i18n/I18n.h"
#include "core/base/textScan.h"

namespace tevro {
namespace {

// Keeps one entered size in metres and derives the other dimension from the outline's aspect,
// which is width divided by height. `pickedFile()` fills the import, name and starting size; the
// setters then adjust them. `result()` and `canImport()` compute their answers anew from the
// fields at each call, so no derived value can go stale.
constexpr double DEFAULT_SIZE_M = 0.1;
constexpr double MIN_ESTIMATE_MM = 1;
constexpr double MAX_ESTIMATE_MM = 2000;

// The ending is compared in lower case, so "Plan.SVG" becomes "Plan"; other names stay whole.
std::string withoutSvgEnding(const std::string& name) {
    if (name.size() < 4) {
        return name;
    }
    std::string ending = name.substr(name.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".svg" ? name.substr(0, name.size() - 4) : name;
}

}  // namespace

void PatternImportState::reset() { *this = PatternImportState(); }

void PatternImportState::pickedFile(const std::string& fileName, const std::string& svgText) {
    _error.clear();
    _fileName = fileName;
    _name = withoutSvgEnding(fileName);
    _import = importSvgPattern(svgText);
    // A failed import leaves basis and size as they were.
    if (_import->ok) {
        const auto e = _import->estimatedWidthMm;
        _basis = SizeBasis::Width;
        // An estimate of 250 mm gives 0.25 m.
        _size = e && *e >= MIN_ESTIMATE_MM && *e <= MAX_ESTIMATE_MM ? *e / 1000 : DEFAULT_SIZE_M;
    }
}

double PatternImportState::aspect() const { return _import ? _import->aspectRatio : 1; }

double PatternImportState::widthM() const {
    return _basis == SizeBasis::Width ? _size : _size * aspect();
}

double PatternImportState::heightM() const {
    if (_basis == SizeBasis::Height) {
        return _size;
    }
    // The check avoids dividing by an aspect of zero.
    return aspect() > 0 ? _size / aspect() : _size;
}

void PatternImportState::setBasis(SizeBasis basis) {
    // Must run before `_basis` changes, since both getters read it.
    _size = basis == SizeBasis::Width ? widthM() : heightM();
    _basis = basis;
}

bool PatternImportState::isPresetActive(int mm) const {
    // Tolerates rounding from the metre conversion.
    return std::abs(_thickness - mm / 1000.0) < 1e-9;
}

std::optional<PatternImportResult> PatternImportState::result() const {
    if (!_import || !_import->ok || !_import->svgPath) {
        return std::nullopt;
    }
    std::string label(trimAsciiSpace(_name));
    // A blank name falls back to the file name, ending included, then to the default label.
    if (label.empty()) {
        label = _fileName.empty() ? t("pattern.import.defaultLabel") : _fileName;
    }
    return PatternImportResult{*_import->svgPath, aspect(),   widthM(),
                               heightM(),         _thickness, label};
}

bool PatternImportState::canImport() const {
    // `result()` comes first: it ensures `_import` is set before it is read.
    return result().has_value() && !hasUnfixedDiagnostics(_import->diagnostics) && _size > 0 &&
           _thickness > 0;
}

}  // namespace tevro
