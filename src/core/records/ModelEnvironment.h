// What the document model reads from the rest of the program: the interface
// language (for default names and the "auto" unit), the unit settings and the
// loaded stock standards with the active set's region. The
// settings layer installs its own sources at start-up; until then the model
// speaks Japanese and every unit setting is "auto".
#pragma once

#include "core/base/prefs/UnitMode.h"
#include "core/records/PartModel.h"
#include "core/records/Standard.h"

#include <functional>
#include <optional>
#include <string>

namespace tevro {

struct UnitSettings {
    UnitMode lengthUnit = UnitMode::Auto;
    UnitMode weightUnit = UnitMode::Auto;
    UnitMode volumeUnit = UnitMode::Auto;
};

struct ModelEnvironment {
    std::function<std::string()> interfaceLanguage;  // "ja", "en", "en-US", ...
    std::function<UnitSettings()> unitSettings;
    // A standard of the loaded standard sets by set id and standard id.
    std::function<std::optional<Standard>(const std::string&, const std::string&)> findStandard;
    // A part model by its model name ("Brick/Brick (Common).dmesh", "User/<id>.dmesh").
    PartModelResolver resolvePartModel = {};
    // The region of the active standard set ("ja-JP", "en-US"), empty without one.
    std::function<std::string()> activeStandardRegion = {};
};

// Empty members fall back to Japanese and "auto".
void setModelEnvironment(ModelEnvironment environment);

std::string interfaceLanguage();
UnitSettings currentUnitSettings();
std::optional<Standard> findStandard(const std::string& setId, const std::string& standardId);
std::optional<PartModel> resolvePartModel(const std::string& modelName);
// "ja-JP" while there is no active set or it names no region.
std::string activeStandardRegion();

// "en" when the interface language begins with "en", else "ja".
std::string textLanguage();

}  // namespace tevro
