// Title text and menu facts.
#include "app/shell/projectTitle.h"

#include <algorithm>
#include <set>

#include "core/base/i18n/I18n.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"

namespace tevro {

// Derives the title text from the file path and the menu facts from the editor and object stores,
// changing neither. The facts come from one pass over the objects.
std::string projectTitleFromPath(const std::optional<std::string>& path, bool dirty) {
    std::string name;
    if (path) {
        const std::size_t slash = path->find_last_of("/\\");
        name = slash == std::string::npos ? *path : path->substr(slash + 1);
        const std::size_t dot = name.rfind('.');
        // "/a/shelf.v2.dat" becomes "shelf.v2", while ".dat" keeps its name because its dot is at
        // position 0.
        if (dot != std::string::npos && dot > 0) {
            name.resize(dot);
        }
    }
    // Also catches a path that ends in a separator.
    if (name.empty()) {
        name = t("common.untitled");
    }
    return dirty ? name + " *" : name;
}

MenuSelectionFacts menuSelectionFacts(const EditorStore& editor, const ObjectStore& objects) {
    MenuSelectionFacts facts;
    const auto& ids = editor.state().selectedObjectIds;
    // Counts the selected ids themselves, even one that matches no object in the store.
    facts.selectedCount = static_cast<int>(ids.size());
    const std::set<std::string> selected(ids.begin(), ids.end());
    for (const auto& model : objects.objects()) {
        const ObjectRecord& record = model->record();
        // Tested before the selection filter, so a hidden object counts although it is not
        // selected.
        if (!record.visible) {
            facts.hasHidden = true;
        }
        if (selected.count(model->id()) == 0) {
            continue;
        }
        if (record.groupId != 0) {
            facts.hasGrouped = true;
        }
        if (hasLengthAxis(model->type())) {
            ++facts.mergeableCount;
        }
        if (model->type() == ObjectType::Merged) {
            facts.hasMerged = true;
        }
    }
    return facts;
}

}  // namespace tevro
