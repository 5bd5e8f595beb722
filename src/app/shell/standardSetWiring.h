// The standard sets joined to the rest of the program: the root's start-up
// step and language listener, the model's look-up of a part's standard, and
// the active set that legacy designs match their stock sizes against.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/shell/AppSeams.h"
#include "core/catalog/StandardSetStore.h"
#include "core/catalog/standardSetFiles.h"
#include "core/project/legacyObjectConversion.h"

namespace tevro {

// Step 7 loads the user's sets, merges them behind the built-in ones and
// matches the active set to the interface language; a language change matches it again.
void wireStandardSets(AppSeams& seams, StandardSetStore& store, const StandardSetFolder& folder);

// A standard of any set the store holds, by set id and standard id.
std::function<std::optional<Standard>(const std::string&, const std::string&)> standardFinder(
    const StandardSetStore& store);

// The active set's region, empty without an active set; prices are shown in its currency.
std::function<std::string()> activeRegionReader(const StandardSetStore& store);

// The active set's id and standards, or nothing without an active set.
std::optional<legacy::ActiveStandardSet> activeStandardSetOf(const StandardSetStore& store);

}  // namespace tevro
