// What the document model reads from the rest of the program: the interface
// language (for default names and the "auto" unit) and the unit settings. The
// settings layer installs its own sources at start-up; until then the model
// speaks Japanese and every unit setting is "auto".
#pragma once

#include <functional>
#include <string>

namespace tevro {

enum class UnitSetting { Auto, Metric, Imperial };

struct UnitSettings {
    UnitSetting lengthUnit = UnitSetting::Auto;
    UnitSetting weightUnit = UnitSetting::Auto;
    UnitSetting volumeUnit = UnitSetting::Auto;
};

struct ModelEnvironment {
    std::function<std::string()> interfaceLanguage;  // "ja", "en", "en-US", ...
    std::function<UnitSettings()> unitSettings;
};

// Empty members fall back to Japanese and "auto".
void setModelEnvironment(ModelEnvironment environment);

std::string interfaceLanguage();
UnitSettings currentUnitSettings();

// "en" when the interface language begins with "en", else "ja".
std::string textLanguage();

}  // namespace tevro
