// The standard-set store's actions.
#include "core/catalog/StandardSetStore.h"

#include <algorithm>

#include "core/base/i18n/I18n.h"
#include "core/catalog/builtInStandardSets.h"
#include "core/catalog/standardIds.h"

namespace tevro {
namespace {

// Keeps the standard sets and the active id in one state that is changed through update(). An
// editing action looks its set up by id, returns silently when the request does not fit, edits a
// private copy and lets replaceSet swap that copy in. Built-in and user sets share one list, and
// the editable flag decides which of them accept edits. Choosing another active set also writes
// the preference, so the choice outlasts the run. At start-up the constructor comes first, then
// mergeUserStandardSets.
bool isExtrude(const Standard& s) { return s.targetType == "extrude"; }

// The result points into `set`, so callers hold the StandardSetPtr for as long as they use it.
const Standard* findIn(const StandardSet& set, const std::string& standardId) {
    for (const Standard& s : set.standards) {
        if (s.id == standardId) {
            return &s;
        }
    }
    return nullptr;
}

// Only a built-in id is accepted, because the user's sets are not in the store yet. A stored user
// id starts the run on the default but stays in storage, where restoreSets finds it later.
std::string initialActiveId(const LocalStorage* storage) {
    const std::string stored = readActiveSetPreference(storage);
    return isBuiltInStandardSetId(stored) ? stored : std::string(DEFAULT_STANDARD_SET_ID);
}

StandardSetStoreState initialState(const LocalStorage* storage) {
    StandardSetStoreState state;
    // builtInStandardSets() returns fresh copies, so moving out of them leaves the shared
    // constants intact.
    for (StandardSet& set : builtInStandardSets()) {
        state.sets.push_back(std::make_shared<const StandardSet>(std::move(set)));
    }
    state.activeSetId = initialActiveId(storage);
    return state;
}

}  // namespace

// The id comes back unchecked and may name a set that is gone, so initialActiveId and restoreSets
// test it before use.
std::string readActiveSetPreference(const LocalStorage* storage) {
    if (storage) {
        if (auto stored = storage->getItem(ACTIVE_STANDARD_SET_KEY); stored && !stored->empty()) {
            return *stored;
        }
    }
    return std::string(DEFAULT_STANDARD_SET_ID);
}

void writeActiveSetPreference(LocalStorage* storage, const std::string& setId) {
    if (storage) {
        storage->setItem(ACTIVE_STANDARD_SET_KEY, setId);  // a failed write keeps the run's value
    }
}

// The storage is not owned and must outlive the store, since later actions write through it.
StandardSetStore::StandardSetStore(LocalStorage* storage)
    : Store(initialState(storage)), _storage(storage) {}

StandardSetPtr StandardSetStore::getSet(const std::string& setId) const {
    for (const StandardSetPtr& set : state().sets) {
        if (set->id == setId) {
            return set;
        }
    }
    return nullptr;
}

// The returned pointer keeps the old set alive while an action swaps in its replacement.
StandardSetPtr StandardSetStore::editableSet(const std::string& setId) const {
    StandardSetPtr set = getSet(setId);
    return set && set->editable ? set : nullptr;
}

// The set keeps its place in the list. An id that matches nothing leaves the same sets, but
// update() still runs.
void StandardSetStore::replaceSet(const std::string& setId, StandardSet changed) {
    auto replacement = std::make_shared<const StandardSet>(std::move(changed));
    update([&](StandardSetStoreState& s) {
        std::vector<StandardSetPtr> sets = s.sets;
        for (StandardSetPtr& set : sets) {
            if (set->id == setId) {
                set = replacement;
            }
        }
        s.sets = std::move(sets);
    });
}

// Does not check the id; callers make sure with getSet that the set exists.
void StandardSetStore::activate(const std::string& setId) {
    writeActiveSetPreference(_storage, setId);
    update([&](StandardSetStoreState& s) { s.activeSetId = setId; });
}

void StandardSetStore::setActiveSet(const std::string& setId) {
    if (getSet(setId)) {
        activate(setId);
    }
}

// Replaces the whole list, built-in sets included, so the caller must pass every set that is to
// remain. An empty list changes nothing.
void StandardSetStore::restoreSets(std::vector<StandardSet> sets,
                                   const std::optional<std::string>& preferredId) {
    if (sets.empty()) {
        return;
    }
    // A preferredId that is not in the list does not fall back to the stored preference: with sets
    // A and B, preferredId C and stored B, A becomes active and is stored.
    const std::string wanted = preferredId ? *preferredId : readActiveSetPreference(_storage);
    const bool present = std::any_of(sets.begin(), sets.end(),
                                     [&](const StandardSet& set) { return set.id == wanted; });
    // Copied as text before the loop below moves the sets away.
    const std::string active = present ? wanted : sets.front().id;
    std::vector<StandardSetPtr> list;
    for (StandardSet& set : sets) {
        list.push_back(std::make_shared<const StandardSet>(std::move(set)));
    }
    writeActiveSetPreference(_storage, active);
    update([&](StandardSetStoreState& s) {
        s.sets = std::move(list);
        s.activeSetId = active;
    });
}

// An id already in the store is refused. The new set goes to the end, editable whatever its flag
// said and without its extrude standards, and does not become active.
void StandardSetStore::addSet(const StandardSet& set) {
    if (getSet(set.id)) {
        return;
    }
    StandardSet copy = cloneStandardSet(set);
    std::erase_if(copy.standards, isExtrude);
    copy.editable = true;
    auto added = std::make_shared<const StandardSet>(std::move(copy));
    update([&](StandardSetStoreState& s) {
        std::vector<StandardSetPtr> sets = s.sets;
        sets.push_back(added);
        s.sets = std::move(sets);
    });
}

void StandardSetStore::deleteSet(const std::string& setId) {
    const StandardSetPtr set = editableSet(setId);
    // The last set is never deleted, as rest.front() below needs one that remains.
    if (!set || state().sets.size() <= 1) {
        return;
    }
    std::vector<StandardSetPtr> rest;
    for (const StandardSetPtr& s : state().sets) {
        if (s->id != setId) {
            rest.push_back(s);
        }
    }
    std::string active = state().activeSetId;
    const bool wasActive = active == setId;
    if (wasActive) {
        // When the active set goes, the default of its region takes over if it is still listed,
        // else the first remaining set. Deleting an inactive set leaves the preference alone.
        const std::string fallback = defaultSetIdForRegion(set->region);
        const bool hasFallback = std::any_of(rest.begin(), rest.end(),
                                             [&](const StandardSetPtr& s) { return s->id == fallback; });
        active = hasFallback ? fallback : rest.front()->id;
        writeActiveSetPreference(_storage, active);
    }
    update([&](StandardSetStoreState& s) {
        s.sets = std::move(rest);
        s.activeSetId = active;
    });
}

// A blank name refuses the whole patch, so a version sent with it is dropped too. The version is
// taken as given, without trimming.
void StandardSetStore::updateSetMeta(const std::string& setId, const StandardSetMetaPatch& patch) {
    const StandardSetPtr set = editableSet(setId);
    if (!set) {
        return;
    }
    std::optional<std::string> name;
    if (patch.name) {
        const auto first = patch.name->find_first_not_of(" \t\n\r\f\v");
        if (first == std::string::npos) {
            return;
        }
        const auto last = patch.name->find_last_not_of(" \t\n\r\f\v");
        // For "  A B " first is 2 and last is 4, so the three characters "A B" are kept.
        name = patch.name->substr(first, last - first + 1);
    }
    StandardSet changed = *set;
    if (name) {
        changed.name = *name;
    }
    if (patch.version) {
        changed.version = *patch.version;
    }
    replaceSet(setId, std::move(changed));
}

void StandardSetStore::addStandard(const std::string& setId, const Standard& standard) {
    const StandardSetPtr set = editableSet(setId);
    // Ids need to be unique only within one set. The null test comes before findIn, which
    // dereferences the set.
    if (isExtrude(standard) || !set || findIn(*set, standard.id)) {
        return;
    }
    StandardSet changed = *set;
    changed.standards.push_back(standard);
    replaceSet(setId, std::move(changed));
}

void StandardSetStore::updateStandard(const std::string& setId, const Standard& standard) {
    const StandardSetPtr set = editableSet(setId);
    if (isExtrude(standard) || !set || !findIn(*set, standard.id)) {
        return;
    }
    StandardSet changed = *set;
    // The whole record is replaced at its old position, so the order of the list stays.
    for (Standard& s : changed.standards) {
        if (s.id == standard.id) {
            s = standard;
        }
    }
    replaceSet(setId, std::move(changed));
}

void StandardSetStore::deleteStandard(const std::string& setId, const std::string& standardId) {
    const StandardSetPtr set = editableSet(setId);
    const Standard* stored = set ? findIn(*set, standardId) : nullptr;
    // Only an id is passed in, so the type is checked on the stored standard.
    if (!stored || isExtrude(*stored)) {
        return;
    }
    StandardSet changed = *set;
    std::erase_if(changed.standards, [&](const Standard& s) { return s.id == standardId; });
    replaceSet(setId, std::move(changed));
}

// The copy goes to the end of the set, not next to its original, and differs from it only in id
// and name.
std::optional<std::string> StandardSetStore::duplicateStandard(const std::string& setId,
                                                               const std::string& standardId) {
    const StandardSetPtr set = editableSet(setId);
    const Standard* stored = set ? findIn(*set, standardId) : nullptr;
    if (!stored || isExtrude(*stored)) {
        return std::nullopt;
    }
    Standard copy = *stored;
    // A drawn id that the set already holds is drawn again.
    do {
        copy.id = newUserStandardId(copy.category, copy.targetType);
    } while (findIn(*set, copy.id));
    copy.name = t("catalog.duplicateNameTpl", {{"name", stored->name}});
    StandardSet changed = *set;
    changed.standards.push_back(copy);
    replaceSet(setId, std::move(changed));
    return copy.id;
}

// Returns a copy, which stays valid after the set is replaced. Extrude standards are found here as
// well.
std::optional<Standard> StandardSetStore::getStandard(const std::string& setId,
                                                      const std::string& standardId) const {
    const StandardSetPtr set = getSet(setId);
    const Standard* found = set ? findIn(*set, standardId) : nullptr;
    return found ? std::optional<Standard>(*found) : std::nullopt;
}

// Searches the active set alone; the result is empty when the active id names no set.
std::vector<Standard> StandardSetStore::getStandardsByCategory(const std::string& category) const {
    std::vector<Standard> out;
    if (const StandardSetPtr set = getActiveSet()) {
        for (const Standard& s : set->standards) {
            if (s.category == category) {
                out.push_back(s);
            }
        }
    }
    return out;
}

StandardSetPtr StandardSetStore::getActiveSet() const { return getSet(state().activeSetId); }

// An active set that already has the region stays, so a user's own set is not swapped for the
// default. Otherwise activate also overwrites the stored preference.
void StandardSetStore::syncActiveSetWithLanguage(const std::string& region) {
    const StandardSetPtr active = getActiveSet();
    if (active && active->region == region) {
        return;
    }
    const std::string fallback = defaultSetIdForRegion(region);
    if (getSet(fallback)) {
        activate(fallback);
    }
}

// The id is not reserved; it counts as used only once a set with it has been added.
std::string StandardSetStore::unusedSetId() const {
    std::string id;
    do {
        id = newUserSetId();
    } while (getSet(id));
    return id;
}

void mergeUserStandardSets(StandardSetStore& store, std::vector<StandardSet> loaded,
                           const std::string& interfaceRegion) {
    if (!loaded.empty()) {
        std::vector<StandardSet> merged;
        for (const StandardSetPtr& set : store.state().sets) {
            // User sets already in the store are left out, so merging a second time does not
            // double them.
            if (isBuiltInStandardSetId(set->id)) {
                merged.push_back(*set);
            }
        }
        for (StandardSet& set : loaded) {
            merged.push_back(std::move(set));
        }
        store.restoreSets(std::move(merged));
    }
    // Must follow restoreSets. Run earlier, it could switch to a region default and overwrite the
    // stored user id before that set was in the list.
    store.syncActiveSetWithLanguage(interfaceRegion);
}

}  // namespace tevro
