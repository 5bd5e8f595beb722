// Every file the user picks or names: the native open, save and folder dialogs
// through the host's dialog commands, the folder each dialog starts in, the
// program's documents folder, the last folder per purpose, and the reads and
// writes of the chosen files through the host's file commands.
//
// All calls answer later, on the main thread, through their callback. A
// cancelled dialog answers nothing without an error; a read or write failure
// answers the platform's error text. Without the desktop host the folder
// functions answer nothing and the dialogs answer as cancelled.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/project/fileDialogs.h"

namespace tevro {

class LocalStorage;
class SettingsStore;

struct TextFileResult {
    std::string text;      // UTF-8, a byte-order mark dropped
    std::string fileName;  // the path's last part
    std::string path;      // empty for the SVG dialog's result
};

// Reads a companion file of a 3D model (a glTF buffer or texture, an OBJ
// material library) from the model's own folder; nothing when it cannot.
using SidecarResolver =
    std::function<void(const std::string& name, std::function<void(std::optional<QByteArray>)>)>;

struct BinaryFileResult {
    QByteArray bytes;
    std::string fileName;
    std::string path;
    SidecarResolver sidecarResolver;  // set for 3D models only
};

// `error` empty and no value: nothing was chosen.
template <class T>
using FileAnswer = std::function<void(std::optional<T> value, std::string error)>;
using FolderAnswer = std::function<void(std::optional<std::string> folder)>;
using WriteAnswer = std::function<void(std::string error)>;
// Turns a standard-set file's bytes into its text; an error text when it cannot.
using StandardSetDecoder =
    std::function<std::optional<std::string>(const QByteArray& bytes, std::string& error)>;

class FileDialogService {
  public:
    // The remembered folders live in `storage`; the start-folder mode and the
    // custom folder are read from `settings` whenever a dialog opens.
    FileDialogService(LocalStorage& storage, const SettingsStore& settings);

    // Folders.
    void userDocumentsDir(FolderAnswer done) const;
    // Creates the documents folder with its parents when missing.
    void ensureUserDocumentsDir(FolderAnswer done) const;
    std::optional<std::string> getLastDir(DirPurpose purpose) const;
    void rememberLastDirOfFile(DirPurpose purpose, const std::string& filePath);
    void rememberLastDir(DirPurpose purpose, const std::string& folderPath);
    void resolveDefaultDir(DirPurpose purpose, FolderAnswer done) const;

    // Dialogs. The save dialogs with content write it and answer the written path.
    void saveProjectDialog(const std::string& name, FileAnswer<std::string> done);
    void openProjectDialog(FileAnswer<TextFileResult> done);
    void openImageDialog(FileAnswer<BinaryFileResult> done);
    void openSvgDialog(FileAnswer<TextFileResult> done);
    void openMeshBytes(FileAnswer<BinaryFileResult> done);
    void importStandardSetFile(StandardSetDecoder decode, FileAnswer<TextFileResult> done);
    void importPaintShelfFile(FileAnswer<TextFileResult> done);
    void exportStandardSetFile(const std::string& text, const std::string& name,
                               FileAnswer<std::string> done);
    void exportPaintShelfFile(const std::string& text, const std::string& name,
                              FileAnswer<std::string> done);
    void savePdfFile(const QByteArray& bytes, const std::string& name,
                     FileAnswer<std::string> done);
    // `filterName` is shown as given; the first extension forms the suggested name.
    void saveBinaryBytes(const QByteArray& bytes, const std::string& name,
                         const std::string& filterName, const std::vector<std::string>& extensions,
                         FileAnswer<std::string> done);
    void saveTextFile(const std::string& text, const std::string& name,
                      const std::string& filterName, const std::vector<std::string>& extensions,
                      FileAnswer<std::string> done);
    void pickFolder(bool remember, FolderAnswer done);

    // Without a dialog. The write replaces the file in one step: a failure
    // leaves the old file whole.
    void writeProjectFile(const std::string& path, const std::string& text, WriteAnswer done) const;
    // Nothing when the file is missing or cannot be read.
    void readProjectFileAtPath(const std::string& path, FileAnswer<TextFileResult> done) const;
    // Writes a "data:image/png;base64," URL as name + ".png" into the folder.
    void writePngToDir(const std::string& folder, const std::string& name,
                       const std::string& dataUrl, FileAnswer<std::string> done) const;

  private:
    void openOneFile(const FileDialogSpec& spec,
                     std::function<void(std::optional<std::string>)> chosen);
    void saveAs(const FileDialogSpec& spec, const std::string& filterName,
                const std::vector<std::string>& extensions, const std::string& suggested,
                std::function<void(std::optional<std::string>)> chosen);
    void openText(const FileDialogSpec& spec, bool keepPath, FileAnswer<TextFileResult> done);
    void openBinary(const FileDialogSpec& spec, bool withSidecars,
                    FileAnswer<BinaryFileResult> done);
    // A save dialog of the table (its filter and suffix), or one whose
    // caller names the filter and the extensions.
    void saveWithTable(const char* function, QByteArray bytes, const std::string& name,
                       FileAnswer<std::string> done);
    void saveWithCallersFilter(const char* function, QByteArray bytes, const std::string& name,
                               const std::string& filterName,
                               const std::vector<std::string>& extensions,
                               FileAnswer<std::string> done);
    void saveBytes(const FileDialogSpec& spec, const std::string& filterName,
                   const std::vector<std::string>& extensions, const std::string& suggested,
                   QByteArray bytes, FileAnswer<std::string> done);

    LocalStorage& _storage;
    const SettingsStore& _settings;
};

}  // namespace tevro
