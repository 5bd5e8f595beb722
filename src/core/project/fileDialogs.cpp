// The dialog table and the start-folder rules.
#include "core/project/fileDialogs.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace tevro {

namespace {

// The dialog table holds spans and views into these arrays, so they need static lifetime.
// Extensions are written without the leading dot.
constexpr std::string_view PROJECT_EXTENSIONS[] = {"tevro4"};
constexpr std::string_view PROJECT_OPEN_EXTENSIONS[] = {"tevro4", "tevro", "json"};
constexpr std::string_view STANDARD_SET_OPEN_EXTENSIONS[] = {"tevro_std.json", "tevro_std",
                                                             "stdtevro", "json"};
constexpr std::string_view STANDARD_SET_SAVE_EXTENSIONS[] = {"tevro_std.json", "json"};
constexpr std::string_view PAINT_SHELF_EXTENSIONS[] = {"tevro_paint.json", "json"};
constexpr std::string_view PDF_EXTENSIONS[] = {"pdf"};

using K = FileDialogKind;
using P = DirPurpose;

// Values follow the field order of FileDialogSpec. Where a save row has its own extensions, its
// suffix is a dot plus the first of them, such as "pdf" and ".pdf"; reordering such an array means
// changing the suffix too.
constexpr FileDialogSpec FILE_DIALOGS[] = {
    {"saveProjectDialog", K::Save, P::Project, "dialog.fileSaveAsTitle",
     "dialog.fileFilterProject", PROJECT_EXTENSIONS, ".tevro4"},
    {"openProjectDialog", K::Open, P::Project, "dialog.fileOpenProjectTitle",
     "dialog.fileFilterProjectLegacy", PROJECT_OPEN_EXTENSIONS, ""},
    {"openImageDialog", K::Open, P::Import, "dialog.fileOpenImageTitle", "dialog.fileFilterImage",
     IMAGE_FILE_EXTENSIONS, ""},
    {"openSvgDialog", K::Open, P::Import, "dialog.fileOpenSvgTitle", "dialog.fileFilterSvg",
     SVG_FILE_EXTENSIONS, ""},
    {"openMeshBytes", K::Open, P::Import, "dialog.fileOpen3dModelTitle",
     "dialog.fileFilter3dModel", MESH_FILE_EXTENSIONS, ""},
    {"importStandardSetFile", K::Open, P::AppData, "dialog.fileImportStandardSetTitle",
     "dialog.fileFilterStandardSet", STANDARD_SET_OPEN_EXTENSIONS, ""},
    {"importPaintShelfFile", K::Open, P::AppData, "dialog.fileImportPaintShelfTitle",
     "dialog.fileFilterPaintShelf", PAINT_SHELF_EXTENSIONS, ""},
    {"exportStandardSetFile", K::Save, P::AppData, "dialog.fileExportStandardSetTitle",
     "dialog.fileFilterStandardSetJson", STANDARD_SET_SAVE_EXTENSIONS, ".tevro_std.json"},
    {"exportPaintShelfFile", K::Save, P::AppData, "dialog.fileExportPaintShelfTitle",
     "dialog.fileFilterPaintShelfJson", PAINT_SHELF_EXTENSIONS, ".tevro_paint.json"},
    {"savePdfFile", K::Save, P::Export, "dialog.fileSavePdfTitle", "dialog.fileFilterPdf",
     PDF_EXTENSIONS, ".pdf"},
    // The caller gives the filter name and the extensions of these two.
    {"saveBinaryBytes", K::Save, P::Export, "dialog.fileSaveAsTitle", "", {}, ""},
    {"saveTextFile", K::Save, P::Export, "dialog.fileSaveAsTitle", "", {}, ""},
    {"pickFolder", K::Folder, P::Import, "dialog.folderSelectTitle", "", {}, ""},
};

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

// The enum value is used as an index, so DirPurpose and DIR_PURPOSE_TEXTS must keep the same
// order: AppData is 3 and gives "appData". A new purpose needs an entry in both.
std::string_view dirPurposeText(DirPurpose purpose) {
    return DIR_PURPOSE_TEXTS[static_cast<std::size_t>(purpose)];
}

std::string lastDirKey(DirPurpose purpose) {
    return std::string(LAST_DIR_KEY_PREFIX) + std::string(dirPurposeText(purpose));
}

std::optional<std::string> resolveDefaultDir(std::string_view defaultDirMode,
                                             std::string_view customDefaultDir,
                                             const std::optional<std::string>& lastDir,
                                             const std::optional<std::string>& documentsDir) {
    if (defaultDirMode == "custom" && !customDefaultDir.empty()) {
        return std::string(customDefaultDir);
    }
    // Excluding "custom" here matters when no custom folder is set: that case goes on to the
    // documents folder and ignores the remembered one. Testing for the two other modes, not for
    // "last", is what lets an unknown text count as "last".
    const bool last = defaultDirMode != "appDir" && defaultDirMode != "custom";
    if (last && lastDir && !lastDir->empty()) {
        return lastDir;
    }
    return documentsDir;
}

// The file name should be relative, since joining with an absolute path would discard the folder.
std::string defaultPathFor(const std::optional<std::string>& folder, std::string_view fileName) {
    if (!folder || folder->empty()) {
        return std::string(fileName);
    }
    // A folder that already ends in a separator, such as "C:\", is extended as plain text, giving
    // "C:\a.pdf" with the separator kept as written.
    if (isSeparator(folder->back())) {
        return *folder + std::string(fileName);
    }
    // Joined with the platform's separator, as the dialog expects its paths.
    return (std::filesystem::path(*folder) / std::filesystem::path(fileName)).string();
}

std::optional<std::string> folderToRemember(std::string_view filePath) {
    const auto slash = filePath.find_last_of("/\\");
    // A slash at index 0, as in "/a.tevro4", leaves nothing before it and so gives no folder. Past
    // this test the folder has at least one character.
    if (slash == std::string_view::npos || slash == 0) {
        return std::nullopt;
    }
    std::string folder(filePath.substr(0, slash));
    // For "C:\a.tevro4" the last separator is at index 2, which leaves "C:". Adding back the
    // character found there gives "C:\", and "C:/a.tevro4" likewise gives "C:/".
    if (folder.size() == 2 && folder[1] == ':') {
        folder += filePath[slash];  // "C:" alone names the drive's current folder
    }
    return folder;
}

// The span refers to the static table, so callers may keep it for as long as the program runs.
std::span<const FileDialogSpec> fileDialogSpecs() {
    return FILE_DIALOGS;
}

// Finds the row by exact, case-sensitive name. The reference points into the static table and
// stays valid; an unknown name throws, so no caller gets a substitute dialog.
const FileDialogSpec& fileDialogSpec(std::string_view function) {
    const auto it = std::find_if(std::begin(FILE_DIALOGS), std::end(FILE_DIALOGS),
                                 [&](const FileDialogSpec& d) { return d.function == function; });
    if (it == std::end(FILE_DIALOGS)) {
        throw std::invalid_argument("no file dialog named " + std::string(function));
    }
    return *it;
}

// The dot is added here, so extensions come without one: "plan" with {"dxf", "svg"} gives
// "plan.dxf". The name is used as it is, without looking for an extension it may already have.
std::optional<std::string> nameWithFirstExtension(std::string_view name,
                                                  std::span<const std::string> extensions) {
    if (extensions.empty()) {
        return std::nullopt;
    }
    return std::string(name) + "." + extensions.front();
}

// The wording is fixed here, unlike the dialog titles, which are interface-text keys.
std::string emptyExtensionsMessage(std::string_view function) {
    return std::string(function) + ": extensions が空です";
}

}  // namespace tevro
