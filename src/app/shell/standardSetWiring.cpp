// Joining the standard-set store to the root, the model and legacy imports.
#include "app/shell/standardSetWiring.h"

#include "core/base/i18n/I18n.h"

namespace tevro {

// The seams keep the addresses of the store and the folder, so both must outlive every call made
// through them.
void wireStandardSets(AppSeams& seams, StandardSetStore& store, const StandardSetFolder& folder) {
    StandardSetStore* sets = &store;
    const StandardSetFolder* files = &folder;
    seams.loadUserStandardSets = [sets, files](std::function<void(const std::string&)> done) {
        LoadedStandardSets loaded = files->loadUserStandardSets();
        // Exactly one of the two paths calls done, before this function returns; an empty text
        // means success.
        if (!loaded.error.empty()) {
            return done(loaded.error);  // the store keeps the built-in sets
        }
        mergeUserStandardSets(*sets, std::move(loaded.sets), localeForLanguage());
        done({});
    };
    seams.syncActiveSetWithLanguage = [sets](const std::string& region) {
        sets->syncActiveSetWithLanguage(region);
    };
}

// The look-up runs at call time, so it also finds sets merged after the function was handed out.
// The store must outlive it.
std::function<std::optional<Standard>(const std::string&, const std::string&)> standardFinder(
    const StandardSetStore& store) {
    const StandardSetStore* sets = &store;
    return [sets](const std::string& setId, const std::string& standardId) {
        return sets->getStandard(setId, standardId);
    };
}

// Asks for the active set on every call, so a later switch shows without wiring anything again.
std::function<std::string()> activeRegionReader(const StandardSetStore& store) {
    const StandardSetStore* sets = &store;
    return [sets] {
        const StandardSetPtr active = sets->getActiveSet();
        return active ? active->region : std::string();
    };
}

// Describes the set active at this moment; call it again after a switch.
std::optional<legacy::ActiveStandardSet> activeStandardSetOf(const StandardSetStore& store) {
    const StandardSetPtr active = store.getActiveSet();
    if (!active) {
        return std::nullopt;
    }
    return legacy::ActiveStandardSet{active->id, active->standards};
}

}  // namespace tevro
