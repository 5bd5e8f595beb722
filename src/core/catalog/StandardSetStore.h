// Every standard set the program knows while it runs, and which one is active.
// Starts with the four built-in sets; the user's sets are merged in behind them
// at start-up. Actions refuse bad input silently; nothing here touches files,
// enters the undo history or marks the document changed. Each change puts new
// set objects in a new list and shares the unchanged ones (copy on write).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/catalog/StandardSet.h"

namespace tevro {

using StandardSetPtr = std::shared_ptr<const StandardSet>;

struct StandardSetStoreState {
    std::vector<StandardSetPtr> sets;
    std::string activeSetId;
};

inline constexpr const char* ACTIVE_STANDARD_SET_KEY = "tevro4.standard.activeSetId";

// The stored id when it is a non-empty text, else "preset.basic"; null storage
// reads nothing and writes nothing.
std::string readActiveSetPreference(const LocalStorage* storage);
void writeActiveSetPreference(LocalStorage* storage, const std::string& setId);

struct StandardSetMetaPatch {
    std::optional<std::string> name;
    std::optional<std::string> version;
};

class StandardSetStore : public Store<StandardSetStoreState> {
  public:
    // Reads the active-set preference, never writes it here.
    explicit StandardSetStore(LocalStorage* storage);

    void setActiveSet(const std::string& setId);
    void restoreSets(std::vector<StandardSet> sets,
                     const std::optional<std::string>& preferredId = std::nullopt);
    void addSet(const StandardSet& set);
    void deleteSet(const std::string& setId);
    void updateSetMeta(const std::string& setId, const StandardSetMetaPatch& patch);
    void addStandard(const std::string& setId, const Standard& standard);
    void updateStandard(const std::string& setId, const Standard& standard);
    void deleteStandard(const std::string& setId, const std::string& standardId);
    // The new standard's id, or nothing when refused.
    std::optional<std::string> duplicateStandard(const std::string& setId,
                                                 const std::string& standardId);

    std::optional<Standard> getStandard(const std::string& setId,
                                        const std::string& standardId) const;
    std::vector<Standard> getStandardsByCategory(const std::string& category) const;
    StandardSetPtr getActiveSet() const;
    StandardSetPtr getSet(const std::string& setId) const;
    void syncActiveSetWithLanguage(const std::string& region);

    // A new user set id that no set here has yet.
    std::string unusedSetId() const;

  private:
    // The editable set of that id, or null.
    StandardSetPtr editableSet(const std::string& setId) const;
    // Replaces the set of that id by `changed` in a new list.
    void replaceSet(const std::string& setId, StandardSet changed);
    void activate(const std::string& setId);

    LocalStorage* _storage;
};

// The start-up merge: with user sets loaded, the built-in sets as the store
// holds them followed by the loaded ones replace the list (the stored
// preference picks the active set); then the active set follows the region.
void mergeUserStandardSets(StandardSetStore& store, std::vector<StandardSet> loaded,
                           const std::string& interfaceRegion);

}  // namespace tevro
