// Choosing the reader for an opened file and shaping a legacy import.
#include "core/project/parseProjectFile.h"

#include "core/project/parseProjectJson.h"
#include "core/project/projectFileNames.h"

namespace tevro {
namespace {

// Routes an opened file to the legacy XML importer or the JSON project reader and brings either
// outcome into one result type. On the legacy path readLegacy builds the document from the import,
// then adds the cut list, converted thumbnail, root name and base overrides. parseProjectFile runs
// both paths under one handler, so a standard exception becomes an error message in the result.
ProjectCutList legacyCutList(const std::vector<LegacyPartsPlacement>& placements) {
    ProjectCutList cutList;
    cutList.cutWidthMm = LEGACY_CUT_WIDTH_MM;
    for (const LegacyPartsPlacement& p : placements) {
        cutList.layouts.push_back({p.baseId, p.partsId, p.x, p.z, p.reverseTB, p.reverseLR});
    }
    return cutList;
}

ProjectFileReadResult readLegacy(std::string_view text, std::string_view fileName,
                                 const ProjectFileReadOptions& options) {
    ProjectFileReadResult out;
    LegacyImportReadResult read = importLegacyProjectXml(text, options.legacy);
    if (!read) {
        out.error = read.error;
        return out;
    }
    LegacyImportResult& imported = *read.result;
    out.warnings = imported.warnings;
    LoadedProject loaded;
    // The document is built while the import result is still whole; the base overrides are moved
    // out of it only further down.
    loaded.project = legacyProjectDocument(imported);
    if (!imported.legacyPartsPlacements.empty()) {
        loaded.project.cutList = legacyCutList(imported.legacyPartsPlacements);
    }
    if (imported.legacyThumbnailBase64 && options.legacyThumbnail) {
        std::string thumbnail = options.legacyThumbnail(*imported.legacyThumbnailBase64);
        // A thumbnail that cannot be converted is simply not set, and the design still opens.
        if (!thumbnail.empty()) {
            loaded.project.thumbnail = std::move(thumbnail);
        }
    }
    loaded.rootName = baseNameWithoutExt(fileName, options.untitledName);
    loaded.legacyBaseOverrides = std::move(imported.legacyBaseOverrides);
    out.loaded = std::move(loaded);
    return out;
}

}  // namespace

ProjectFileReadResult parseProjectFile(std::string_view text, std::string_view fileName,
                                       const ProjectFileReadOptions& options) {
    // The text comes from outside: a file that needs more memory than there is
    // (shared meshes copied into many parts, say) is a refused file, not a crash.
    try {
        if (isLegacyProjectFile(fileName, text)) {
            return readLegacy(text, fileName, options);
        }
        ProjectFileReadResult out;
        ProjectReadResult read = parseProjectJson(text);
        if (!read) {
            out.error = read.error;
            return out;
        }
        out.loaded = LoadedProject{std::move(*read.project), std::nullopt, {}};
        out.leftOut = std::move(read.leftOut);
        return out;
    } catch (const std::exception& e) {
        // A fresh result is filled here, so a file refused by an exception carries no half-built
        // project, only the message.
        ProjectFileReadResult out;
        out.error = std::string("the file could not be read: ") + e.what();
        return out;
    }
}

}  // namespace tevro
