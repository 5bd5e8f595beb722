// The user's own part models while the program runs: imported meshes and
// downloaded parts, addressed as "User/<id>.dmesh" like any catalogue model.
#pragma once

#include "core/base/Store.h"
#include "core/catalog/DmeshData.h"
#include "core/catalog/dmeshCatalog.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

struct UserPart {
    std::string id;
    std::string label;
    std::string category;
    std::optional<std::string> remarks;
    std::string sourceFormat;  // "stl", "obj", "gltf", "mqo" or "dmesh"
    std::string sourceFileName;
    std::string createdAt;  // ISO 8601, UTC with milliseconds
    DmeshData mesh;
    std::string thumbnailDataUrl;
    std::optional<bool> noOutline;
    friend bool operator==(const UserPart&, const UserPart&) = default;
};

inline constexpr std::string_view USER_PART_CATEGORY_PREFIX = "user:";

// "up_" + the time in milliseconds in base 36 + "_" + a random 0..16777214 in base 36.
std::string newUserPartId();
std::string userPartModelName(std::string_view id);
bool isUserPartModelName(std::string_view modelName);
// The id of a user model name (possibly empty), nothing for other names.
std::optional<std::string> userPartIdFromModelName(std::string_view modelName);

struct UserPartStoreState {
    std::vector<UserPart> parts;
};

class UserPartStore : public Store<UserPartStoreState> {
  public:
    UserPartStore() = default;

    // Sorted by createdAt (text order is time order for these texts).
    void restoreParts(std::vector<UserPart> parts);
    // A known id takes the old part's place; a new one is appended.
    void addPart(UserPart part);
    void removePart(const std::string& id);
    const UserPart* getPart(const std::string& id) const;
};

// The catalogue of the interface language followed by one category per user category.
DmeshCatalog dmeshCatalogWithUserParts(const UserPartStore& store);
// The label a model is shown and named under; nothing for sub-parts and unknown names.
std::optional<DmeshCatalogEntry> findDmeshCatalogEntry(const UserPartStore& store,
                                                       std::string_view modelName);

}  // namespace tevro
