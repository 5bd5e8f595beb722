// Adding a part model of the catalogue: the main part and its companion
// sub-parts, named as one group, in one undo step.
#include "core/model/ObjectStore.h"

#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/recordFactories.h"
#include "core/model/partModelRecord.h"

#include <algorithm>

namespace tevro {

namespace {

// "Hinge/Hinge 25mm.dmesh" and "Hinge 25mm-Sub" give "Hinge/SubParts/Hinge 25mm-Sub.dmesh".
std::string subPartModelName(const std::string& modelName, const std::string& subPart) {
    const std::size_t slash = modelName.rfind('/');
    // The slash stays in the folder part. A model name without a folder gives "SubParts/..." with
    // nothing in front.
    const std::string folder = slash == std::string::npos ? "" : modelName.substr(0, slash + 1);
    return folder + "SubParts/" + subPart + ".dmesh";
}

// "A" for the main part, "B" ... "Z" for the sub-parts, then the position number.
std::string partLetter(std::size_t index) {
    // Index 25 still gives "Z"; index 26 gives "27", the position counted from one.
    if (index < 26) {
        return std::string(1, static_cast<char>('A' + index));
    }
    return std::to_string(index + 1);
}

}  // namespace

// Returns nullopt when the main part cannot be resolved, otherwise the ids of the parts added. A
// sub-part that fails is skipped with a warning and the rest still go in.
std::optional<std::vector<std::string>> ObjectStore::addPolygon(const std::string& modelName,
                                                                const Vec3& position) {
    const std::optional<PartModel> main = resolvePartModel(modelName);
    if (!main) {
        consoleWarn("addPolygon: .dmesh が解決できません (" + modelName + ")");
        return std::nullopt;
    }
    std::string label = main->label.value_or(polygonNameFromModelName(modelName));
    if (label.empty()) {
        label = t("objects.defaultPolygon");
    }
    // The main part is the first record, which is what gives it the letter "A" below.
    std::vector<ObjectRecord> records{partModelRecord(modelName, *main, position)};
    const Vec3 mainOffset = main->offset.value_or(Vec3{});
    for (const std::string& subPart : main->subPartsNames) {
        const std::string path = subPartModelName(modelName, subPart);
        const std::optional<PartModel> sub = resolvePartModel(path);
        if (!sub) {
            consoleWarn("addPolygon: サブパーツが解決できません (" + path + ")");
            continue;
        }
        const Vec3 offset = sub->offset.value_or(Vec3{});
        // Offsets count relative to the main part, which sits at the given position. With position
        // x 2, main offset 0.1 and sub-part offset 0.25, the sub-part lands at 2.15.
        records.push_back(partModelRecord(path, *sub,
                                     {position.x + offset.x - mainOffset.x,
                                      position.y + offset.y - mainOffset.y,
                                      position.z + offset.z - mainOffset.z}));
    }
    // Decided by the listed names, not by those resolved, so the main part is called "... A" even
    // if every sub-part was skipped.
    const bool grouped = !main->subPartsNames.empty();
    // All resolving is done by now, so a failed main part leaves no pending snapshot.
    saveSnapshot();
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ObjectRecord& record = records[i];
        record.name = label;
        if (grouped) {
            // Letters follow the records, so a skipped sub-part leaves no gap.
            record.partName = label + " " + partLetter(i);
        }
        if (std::string id = appendNew(std::move(record)); !id.empty()) {
            ids.push_back(std::move(id));
        }
    }
    commitPendingSnapshot();
    return ids;
}

}  // namespace tevro
