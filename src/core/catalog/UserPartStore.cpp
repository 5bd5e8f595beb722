// The user-part library and the catalogue views that include it.
#include "core/catalog/UserPartStore.h"

#include "core/base/i18n/I18n.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace tevro {

namespace {

// Holds the user's parts and ties each to a model name built from prefix, id and suffix, which can
// be taken apart again to find the part. The merged catalogue is built anew from the store's
// current parts on each call, behind the built-in categories. A lookup by model name first decides
// from the form of the name whether to ask the store or the built-in catalogue.
constexpr std::string_view USER_PREFIX = "User/";
constexpr std::string_view USER_SUFFIX = ".dmesh";

// Digits come out lowest first, so each goes in front: 71 gives "z", then "1z". The do loop makes
// 0 yield "0" instead of an empty text.
std::string base36(unsigned long long value) {
    static constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    do {
        out.insert(out.begin(), DIGITS[value % 36]);
        value /= 36;
    } while (value != 0);
    return out;
}

// A text of blanks only ends with a equal to b and gives an empty result.
std::string trimmedBlanks(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t a = 0;
    std::size_t b = text.size();
    while (a < b && blank(text[a])) {
        ++a;
    }
    while (b > a && blank(text[b - 1])) {
        --b;
    }
    return text.substr(a, b - a);
}

// Returns a reference into the part, which must outlive its use.
const std::string& shownLabel(const UserPart& part) {
    return part.label.empty() ? part.sourceFileName : part.label;
}

}  // namespace

std::string newUserPartId() {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Seeded once and shared by all calls; ids made in the same millisecond differ only by this
    // draw.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<unsigned long long> pick(0, 16777214);
    return "up_" + base36(static_cast<unsigned long long>(now)) + "_" + base36(pick(random));
}

std::string userPartModelName(std::string_view id) {
    return std::string(USER_PREFIX) + std::string(id) + std::string(USER_SUFFIX);
}

bool isUserPartModelName(std::string_view modelName) {
    // The length test comes first so that prefix and suffix cannot overlap and the subtraction
    // cannot wrap. "User/.dmesh", 11 characters, passes with an empty id.
    return modelName.size() >= USER_PREFIX.size() + USER_SUFFIX.size() &&
           modelName.substr(0, USER_PREFIX.size()) == USER_PREFIX &&
           modelName.substr(modelName.size() - USER_SUFFIX.size()) == USER_SUFFIX;
}

std::optional<std::string> userPartIdFromModelName(std::string_view modelName) {
    if (!isUserPartModelName(modelName)) {
        return std::nullopt;
    }
    // "User/up_1.dmesh" has 15 characters; 15 - 5 - 6 leaves the 4 of "up_1".
    return std::string(modelName.substr(
        USER_PREFIX.size(), modelName.size() - USER_PREFIX.size() - USER_SUFFIX.size()));
}

void UserPartStore::restoreParts(std::vector<UserPart> parts) {
    // Stable, so parts with equal times keep their given order.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const UserPart& a, const UserPart& b) { return a.createdAt < b.createdAt; });
    update([&](UserPartStoreState& s) { s.parts = std::move(parts); });
}

void UserPartStore::addPart(UserPart part) {
    update([&](UserPartStoreState& s) {
        const auto it = std::find_if(s.parts.begin(), s.parts.end(),
                                     [&](const UserPart& p) { return p.id == part.id; });
        if (it != s.parts.end()) {
            *it = std::move(part);
        } else {
            // Appended whatever its createdAt; only restoreParts sorts.
            s.parts.push_back(std::move(part));
        }
    });
}

void UserPartStore::removePart(const std::string& id) {
    const auto& parts = state().parts;
    // Tested first so that an unknown id causes no update.
    if (std::none_of(parts.begin(), parts.end(), [&](const UserPart& p) { return p.id == id; })) {
        return;
    }
    update([&](UserPartStoreState& s) {
        std::erase_if(s.parts, [&](const UserPart& p) { return p.id == id; });
    });
}

// The pointer leads into the store's list and holds only until the next change to the parts.
const UserPart* UserPartStore::getPart(const std::string& id) const {
    for (const UserPart& part : state().parts) {
        if (part.id == id) {
            return &part;
        }
    }
    return nullptr;
}

DmeshCatalog dmeshCatalogWithUserParts(const UserPartStore& store) {
    const DmeshCatalog& base = dmeshCatalogForLanguage();
    const auto& parts = store.state().parts;
    if (parts.empty()) {
        return base;
    }
    DmeshCatalog catalog = base;
    // The search below starts behind the built-in categories, so a user part never lands in one of
    // them.
    const std::size_t builtIn = catalog.categories.size();
    for (const UserPart& part : parts) {
        // "Gears" and "Gears " share a category; a blank one goes under the translated default
        // name.
        std::string key = trimmedBlanks(part.category);
        if (key.empty()) {
            key = t("parts.userCategory");
        }
        const std::string id = std::string(USER_PART_CATEGORY_PREFIX) + key;
        auto it = std::find_if(catalog.categories.begin() + static_cast<std::ptrdiff_t>(builtIn),
                               catalog.categories.end(),
                               [&](const DmeshCatalogCategory& c) { return c.id == id; });
        if (it == catalog.categories.end()) {
            catalog.categories.push_back({id, key, {}});
            // push_back may move the categories, so the iterator is taken again.
            it = catalog.categories.end() - 1;
        }
        it->entries.push_back({userPartModelName(part.id), shownLabel(part)});
    }
    return catalog;
}

std::optional<DmeshCatalogEntry> findDmeshCatalogEntry(const UserPartStore& store,
                                                       std::string_view modelName) {
    if (const auto id = userPartIdFromModelName(modelName)) {
        // A name of the user form is never looked up in the built-in catalogue, even when its part
        // is gone.
        const UserPart* part = id->empty() ? nullptr : store.getPart(*id);
        if (!part) {
            return std::nullopt;
        }
        return DmeshCatalogEntry{std::string(modelName), shownLabel(*part)};
    }
    for (const DmeshCatalogCategory& category : dmeshCatalogForLanguage().categories) {
        for (const DmeshCatalogEntry& entry : category.entries) {
            if (entry.modelName == modelName) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

}  // namespace tevro
