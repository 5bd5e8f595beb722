// Reading any file the user opens as a design: a ".tevro4" project, a plain
// JSON project or a legacy ".tevro" design, into what the document stores take.
// Nothing is changed by reading; a refused file comes back with its message.
#pragma once

#include "core/project/ProjectFile.h"
#include "core/project/importLegacyProjectXml.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// An opened file before the stores take it.
struct LoadedProject {
    ProjectFile project;
    // The name the root folder takes; set only for legacy files.
    std::optional<std::string> rootName;
    std::vector<LegacyBaseOverride> legacyBaseOverrides;
};

struct ProjectFileReadOptions {
    LegacyImportOptions legacy;
    // A legacy thumbnail (base64 of a deflated BMP) to a data URL; "" when it
    // cannot be converted. Without it legacy designs open without a thumbnail.
    std::function<std::string(std::string_view base64)> legacyThumbnail;
    // The root folder's name for a legacy file whose name gives none.
    std::string untitledName;
};

struct ProjectFileReadResult {
    std::optional<LoadedProject> loaded;
    // What the legacy import could not take over; shown at once, never a failure.
    std::vector<std::string> warnings;
    // Entries of a project that did not read and were left out ("objects[3]: ...").
    // A design opened with any is not bound to its file, so that the next save
    // cannot make the loss final.
    std::vector<std::string> leftOut{};
    std::string error;  // for the user, set when the file was refused
    explicit operator bool() const { return loaded.has_value(); }
};

// The kerf a legacy cut list was laid out with.
inline constexpr double LEGACY_CUT_WIDTH_MM = 3;

// Legacy when the name ends ".tevro" or the text is XML; otherwise the project
// reader with all its checks.
ProjectFileReadResult parseProjectFile(std::string_view text, std::string_view fileName,
                                       const ProjectFileReadOptions& options = {});

}  // namespace tevro
