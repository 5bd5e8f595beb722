// The embedded part models, read once on first use, and the resolver that
// turns a model name into a part model: embedded ones by name, user parts from
// the store at each call.
#pragma once

#include "core/catalog/DmeshData.h"
#include "core/records/PartModel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

class AssetSource;
class UserPartStore;

// The asset path of a model name: "/mesh/" + the name.
std::string dmeshAssetPath(std::string_view modelName);
// The text after the first "assets/mesh/" (the whole path when absent).
std::string dmeshModelNameFromAssetPath(std::string_view assetPath);
// The 77 embedded model names: the catalogue's models and their sub-parts.
const std::vector<std::string>& dmeshAssetModelNames();

using DmeshTable = std::map<std::string, std::shared_ptr<const DmeshData>>;

// Where the embedded models are read from; set at start-up, read on first use.
void setDmeshAssetSource(AssetSource* assets);
// Every embedded model that reads, by model name; the first call reads them all.
const DmeshTable& loadDmeshAssets();
// The same from a given source, read anew (for tests and tools).
DmeshTable readDmeshAssets(AssetSource& assets);

using DmeshResolver = std::function<std::shared_ptr<const DmeshData>(const std::string&)>;
// Loads the embedded models; the store is asked at each call.
DmeshResolver createDmeshResolver(const UserPartStore& store);

// What the document model places of a resolved model, with its catalogue label.
PartModel toPartModel(const DmeshData& data, std::optional<std::string> label);
// The resolver the model environment installs: models with their labels. The
// embedded models are read on its first call.
PartModelResolver createPartModelResolver(const UserPartStore& store);

}  // namespace tevro
