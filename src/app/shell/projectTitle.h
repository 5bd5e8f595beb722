// What the title bar reads from the document: the project name with " *" while
// unsaved, and the selection facts the menu items are enabled by.
#pragma once

#include <optional>
#include <string>

namespace tevro {

class EditorStore;
class ObjectStore;

// The bound file's name without its folders and before its last dot (unless
// that dot starts the name); "Untitled" without a path or with an empty name.
std::string projectTitleFromPath(const std::optional<std::string>& path, bool dirty);

struct MenuSelectionFacts {
    int selectedCount = 0;
    bool hasGrouped = false;  // a selected object has a group
    bool hasHidden = false;   // some object's own flag hides it
    int mergeableCount = 0;   // selected objects of types that can be merged
    bool hasMerged = false;   // a selected object is a merged one
};
MenuSelectionFacts menuSelectionFacts(const EditorStore& editor, const ObjectStore& objects);

}  // namespace tevro
