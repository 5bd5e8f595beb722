// The installed language and unit-setting sources.
#include "core/records/ModelEnvironment.h"

namespace tevro {

namespace {

// Keeps one set of callbacks for the whole program and answers queries through them, with a fixed
// answer where a callback is empty. The set is built on first use, so a query made before anything
// is installed finds empty callbacks. Results are not stored here: a query calls its source again.
ModelEnvironment& installed() {
    static ModelEnvironment environment;
    return environment;
}

}  // namespace

// Replaces the whole set, so a member left empty drops the source installed earlier.
void setModelEnvironment(ModelEnvironment environment) {
    installed() = std::move(environment);
}

std::string interfaceLanguage() {
    const auto& source = installed().interfaceLanguage;
    return source ? source() : std::string("ja");
}

UnitSettings currentUnitSettings() {
    const auto& source = installed().unitSettings;
    return source ? source() : UnitSettings{};
}

std::optional<Standard> findStandard(const std::string& setId, const std::string& standardId) {
    const auto& source = installed().findStandard;
    return source ? source(setId, standardId) : std::nullopt;
}

std::optional<PartModel> resolvePartModel(const std::string& modelName) {
    const auto& source = installed().resolvePartModel;
    return source ? source(modelName) : std::nullopt;
}

std::string activeStandardRegion() {
    const auto& source = installed().activeStandardRegion;
    std::string region = source ? source() : std::string();
    return region.empty() ? std::string("ja-JP") : region;
}

std::string textLanguage() {
    return interfaceLanguage().rfind("en", 0) == 0 ? "en" : "ja";
}

}  // namespace tevro
