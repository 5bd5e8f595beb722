// The built-in catalogue of part models: 9 categories with Japanese labels,
// an English catalogue derived from it, and the labels of model names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tevro {

struct DmeshCatalogEntry {
    std::string modelName;
    std::string label;
    friend bool operator==(const DmeshCatalogEntry&, const DmeshCatalogEntry&) = default;
};

struct DmeshCatalogCategory {
    std::string id;
    std::string label;
    std::vector<DmeshCatalogEntry> entries;
    friend bool operator==(const DmeshCatalogCategory&, const DmeshCatalogCategory&) = default;
};

struct DmeshCatalog {
    std::string version;
    std::string comment;
    std::vector<DmeshCatalogCategory> categories;
    friend bool operator==(const DmeshCatalog&, const DmeshCatalog&) = default;
};

const DmeshCatalog& DMESH_CATALOG_JA();
const DmeshCatalog& DMESH_CATALOG_EN();
// The English catalogue when the interface language is "en", else the Japanese one.
const DmeshCatalog& dmeshCatalogForLanguage();

// The last path segment without ".dmesh" (any case), runs of white space made
// one blank, trimmed.
std::string dmeshLabelFromModelName(std::string_view modelName);

// Each catalogue model that places a companion: model name and sub-part name.
struct DmeshSubPartLink {
    std::string_view modelName;
    std::string_view subPartName;
};
const std::vector<DmeshSubPartLink>& DMESH_SUB_PART_LINKS();

// "Hinge/Hinge 25mm.dmesh" and "Hinge 25mm-Sub" give "Hinge/SubParts/Hinge 25mm-Sub.dmesh".
std::string dmeshSubPartModelName(std::string_view modelName, std::string_view subPartName);

}  // namespace tevro
