// What every file dialog of the program is: its purpose (which remembered
// folder it starts in and updates), title, one filter and suggested name; and
// the pure rules for the folder a dialog starts in and the folder remembered
// after it. The dialogs themselves and the stored values live with the callers.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tevro {

enum class DirPurpose { Project, Import, Export, AppData };

inline constexpr std::array<std::string_view, 4> DIR_PURPOSE_TEXTS{"project", "import",
                                                                   "export", "appData"};
std::string_view dirPurposeText(DirPurpose purpose);

inline constexpr std::string_view LAST_DIR_KEY_PREFIX = "tevro4.lastDir.";
// "tevro4.lastDir.project" and so on.
std::string lastDirKey(DirPurpose purpose);

// Inside the user's Documents folder.
inline constexpr std::string_view USER_DOCUMENTS_FOLDER = "tevrona-v4";

inline constexpr std::array<std::string_view, 6> IMAGE_FILE_EXTENSIONS{"png", "jpg",  "jpeg",
                                                                       "gif", "bmp", "webp"};
inline constexpr std::array<std::string_view, 4> MESH_FILE_EXTENSIONS{"stl", "obj", "gltf",
                                                                      "glb"};
inline constexpr std::array<std::string_view, 1> SVG_FILE_EXTENSIONS{"svg"};

// The folder a dialog starts in, from the settings' `defaultDirMode` as its
// text ("last", "appDir", "custom"; any other text counts as "last"): the
// custom folder when the mode is "custom" and one is set (whether or not it
// still exists); the remembered folder of the purpose in mode "last";
// otherwise, and when nothing was remembered, the documents folder (which may
// be unknown). An empty remembered folder counts as none.
std::optional<std::string> resolveDefaultDir(std::string_view defaultDirMode,
                                             std::string_view customDefaultDir,
                                             const std::optional<std::string>& lastDir,
                                             const std::optional<std::string>& documentsDir);

// The suggested path of a save dialog: the start folder joined with the name,
// or the bare name without a folder.
std::string defaultPathFor(const std::optional<std::string>& folder, std::string_view fileName);

// The folder to remember after a file was chosen: everything before the last
// "/" or "\"; nothing for a path without either or with nothing before it. A
// file directly on a drive gives the drive's root ("C:\"), never the bare
// drive name, which would name the drive's current folder instead.
std::optional<std::string> folderToRemember(std::string_view filePath);

enum class FileDialogKind { Open, Save, Folder };

// One dialog: its texts are interface-text keys looked up when it opens.
struct FileDialogSpec {
    std::string_view function;
    FileDialogKind kind;
    DirPurpose purpose;
    std::string_view titleKey;
    std::string_view filterNameKey;  // empty: the caller's (already translated) name, or none
    std::span<const std::string_view> extensions;  // empty: the caller's, or none
    std::string_view suggestedSuffix;  // appended to the suggested name ("" : none)
};

// The dialogs of the program, in a fixed order.
std::span<const FileDialogSpec> fileDialogSpecs();
const FileDialogSpec& fileDialogSpec(std::string_view function);

// name + "." + the first extension, for the save dialogs whose caller names
// the extensions; nothing when the list is empty (the caller refuses with
// "<function>: extensions が空です" before any dialog opens).
std::optional<std::string> nameWithFirstExtension(std::string_view name,
                                                  std::span<const std::string> extensions);
std::string emptyExtensionsMessage(std::string_view function);

}  // namespace tevro
