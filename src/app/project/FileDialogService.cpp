// The dialog and file functions over the host's dialog, path and fs commands.
#include "app/project/FileDialogService.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "core/base/LocalStorage.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/project/projectFileNames.h"
#include "host/HostChannel.h"
#include "host/isDesktopShell.h"

namespace tevro {
namespace {

// Runs each open, save and folder choice as a chain of asynchronous host commands, every step
// started by the reply to the one before. A dialog call first works out the start folder from the
// documents folder, the settings and the last folder used, then shows the dialog, then reads or
// writes the chosen path. An answer with neither a value nor an error text means that no path was
// chosen. Without the desktop shell, dialogs answer in that same way through the event loop.
// Several callbacks capture the service, so it must outlive the commands it has started.
constexpr std::string_view PNG_DATA_URL_PREFIX = "data:image/png;base64,";

// The queued connection makes the work wait for the event loop. A caller on the application's
// thread therefore gets its answer after its own call has returned, not in the middle of it.
void later(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// The channel is used without a null check, so every path to here starts with a test of
// isDesktopShell().
void invoke(const std::string& name, Json args, std::function<void(CommandReply)> done) {
    HostChannel::installed()->invoke(name, std::move(args), std::move(done));
}

// Both write commands take the content as the request body, the path beside it.
void writeBytes(const std::string& command, const std::string& path, QByteArray bytes,
                WriteAnswer done) {
    // Tested here because some callers write to a known path without going through a dialog first.
    // The answer is an error text, not a silent nothing, so that the caller learns the content was
    // not written.
    if (!isDesktopShell()) {
        return later([done] { done("the desktop host is not running"); });
    }
    // An empty text stands for success, and callers test the answer with empty().
    HostChannel::installed()->invokeBytes(
        command, std::move(bytes), Json{{"path", path}, {"options", Json::object()}},
        [done](CommandReply reply) { done(reply.isError() ? reply.error() : std::string()); });
}

// The host takes a list of filters, so the single one is wrapped in an array.
Json oneFilter(const std::string& name, const std::vector<std::string>& extensions) {
    return Json::array({Json{{"name", name}, {"extensions", extensions}}});
}

std::vector<std::string> extensionsOf(const FileDialogSpec& spec) {
    return {spec.extensions.begin(), spec.extensions.end()};
}

// A dialog's answer is a chosen path only when it is a non-empty text.
std::optional<std::string> chosenPath(const CommandReply& reply) {
    // An error reply ends up the same as a cancelled dialog, so callers cannot tell the two apart.
    if (reply.isError() || !reply.json().is_string()) {
        return std::nullopt;
    }
    std::string path = reply.json().get<std::string>();
    if (path.empty()) {
        return std::nullopt;
    }
    return path;
}

std::string folderOfPath(const std::string& path) {
    // Both separators count, so "C:\work\a.obj" gives "C:\work". A bare "a.obj" has no folder and
    // gives an empty text.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void readBytes(const std::string& path, std::function<void(CommandReply)> done) {
    invoke("plugin:fs|read_file", Json{{"path", path}}, std::move(done));
}

// The resolver keeps only the model's folder as text and nothing of the service, so it can be
// called long after the model was read. Each call reads one companion file.
SidecarResolver sidecarResolverFor(const std::string& modelPath) {
    const std::string folder = folderOfPath(modelPath);
    return [folder](const std::string& name, std::function<void(std::optional<QByteArray>)> done) {
        const std::string last(fileNameOfPath(name));
        // A name that ends in a separator leaves no file name to look for, so it is answered as
        // missing without asking the host.
        if (last.empty() || !isDesktopShell()) {
            return later([done] { done(std::nullopt); });
        }
        // Only the last part counts: a companion never comes from another folder.
        const std::string path = folder.empty() ? last : folder + "/" + last;
        readBytes(path, [done, name](CommandReply reply) {
            // Only a reply of raw bytes is accepted. A missing companion is logged and answered as
            // empty, which leaves it to the loader whether to go on without it.
            if (reply.isError() || reply.kind() != CommandReply::Kind::Bytes) {
                consoleWarn("[sidecarResolver] サイドカー取得失敗 (" + name +
                            "): " + reply.error());
                return done(std::nullopt);
            }
            done(reply.data());
        });
    };
}

}  // namespace

FileDialogService::FileDialogService(LocalStorage& storage, const SettingsStore& settings)
    : _storage(storage), _settings(settings) {}

// Asks the host for the path of the application's folder under the user's documents. Nothing is
// created here, so the folder may not exist yet.
void FileDialogService::userDocumentsDir(FolderAnswer done) const {
    if (!isDesktopShell()) {
        return later([done] { done(std::nullopt); });
    }
    invoke("plugin:path|resolve_directory",
           Json{{"directory", "document"}, {"path", std::string(USER_DOCUMENTS_FOLDER)}},
           [done](CommandReply reply) {
               if (reply.isError() || !reply.json().is_string()) {
                   consoleWarn("[userDocumentsDir] documentDir / join に失敗: " + reply.error());
                   return done(std::nullopt);
               }
               done(reply.json().get<std::string>());
           });
}

// Finds the folder and then creates it, and answers with the path only when both steps worked.
void FileDialogService::ensureUserDocumentsDir(FolderAnswer done) const {
    userDocumentsDir([done](std::optional<std::string> folder) {
        if (!folder) {
            return done(std::nullopt);
        }
        // The recursive option has missing parent folders made as well.
        invoke("plugin:fs|mkdir", Json{{"path", *folder}, {"options", {{"recursive", true}}}},
               [done, folder](CommandReply reply) {
                   if (reply.isError()) {
                       consoleWarn("[userDocumentsDir] mkdir に失敗: " + reply.error());
                       return done(std::nullopt);
                   }
                   done(folder);
               });
    });
}

std::optional<std::string> FileDialogService::getLastDir(DirPurpose purpose) const {
    std::optional<std::string> folder = _storage.getItem(lastDirKey(purpose));
    // An empty stored text counts as nothing remembered, so it cannot be taken for a folder.
    if (folder && folder->empty()) {
        return std::nullopt;
    }
    return folder;
}

void FileDialogService::rememberLastDirOfFile(DirPurpose purpose, const std::string& filePath) {
    // When the path yields no folder, the one stored earlier stays.
    if (const auto folder = folderToRemember(filePath)) {
        _storage.setItem(lastDirKey(purpose), *folder);
    }
}

// Takes the folder itself, where the function above takes a file and derives its folder. An empty
// path leaves the stored value alone.
void FileDialogService::rememberLastDir(DirPurpose purpose, const std::string& folderPath) {
    if (!folderPath.empty()) {
        _storage.setItem(lastDirKey(purpose), folderPath);
    }
}

// Gathers the three possible sources, which are the user's setting, the last folder for this
// purpose and the documents folder, and leaves the choice to the free function of the same name. A
// failed lookup of the documents folder does not end the chain, as it is passed on empty.
void FileDialogService::resolveDefaultDir(DirPurpose purpose, FolderAnswer done) const {
    if (!isDesktopShell()) {
        return later([done] { done(std::nullopt); });
    }
    userDocumentsDir([this, purpose, done](std::optional<std::string> documents) {
        // The settings are read now, as the dialog opens.
        const SettingsState& s = _settings.state();
        // The namespace is spelled out because the plain name would find this member function
        // instead of the free one.
        done(tevro::resolveDefaultDir(choiceToText(s.defaultDirMode, DEFAULT_DIR_MODE_NAMES),
                                      s.customDefaultDir, getLastDir(purpose), documents));
    });
}

// Shared by the file and folder openers. It neither remembers the folder nor reads anything: each
// caller does that in its own callback.
void FileDialogService::openOneFile(const FileDialogSpec& spec,
                                    std::function<void(std::optional<std::string>)> chosen) {
    if (!isDesktopShell()) {
        return later([chosen] { chosen(std::nullopt); });
    }
    const DirPurpose purpose = spec.purpose;
    const bool folder = spec.kind == FileDialogKind::Folder;
    // Title and filters are worked out before the wait and copied into the callback, so the
    // callback does not hold on to the spec.
    const std::string title = t(spec.titleKey);
    Json filters = folder ? Json::array() : oneFilter(t(spec.filterNameKey), extensionsOf(spec));
    resolveDefaultDir(purpose, [title, filters, folder, chosen](std::optional<std::string> start) {
        Json args{{"title", title}, {"multiple", false}, {"directory", folder}};
        // A folder dialog is sent no filters, since they would apply to files.
        if (!folder) {
            args["filters"] = filters;
        }
        // With no start folder the key is left out altogether rather than sent as null.
        if (start) {
            args["defaultPath"] = *start;
        }
        invoke("plugin:dialog|open", std::move(args),
               [chosen](CommandReply reply) { chosen(chosenPath(reply)); });
    });
}

// Asks for a target path and writes nothing. Filter name and extensions are passed separately from
// the spec because some exports let their caller choose them.
void FileDialogService::saveAs(const FileDialogSpec& spec, const std::string& filterName,
                               const std::vector<std::string>& extensions,
                               const std::string& suggested,
                               std::function<void(std::optional<std::string>)> chosen) {
    if (!isDesktopShell()) {
        return later([chosen] { chosen(std::nullopt); });
    }
    const std::string title = t(spec.titleKey);
    Json filters = oneFilter(filterName, extensions);
    const DirPurpose purpose = spec.purpose;
    resolveDefaultDir(purpose, [this, purpose, title, filters, suggested,
                                chosen](std::optional<std::string> start) {
        // Unlike the open dialog, this one gets a default path even without a start folder,
        // because it also carries the suggested file name.
        Json args{{"title", title},
                  {"filters", filters},
                  {"defaultPath", defaultPathFor(start, suggested)}};
        invoke("plugin:dialog|save", std::move(args), [this, purpose, chosen](CommandReply reply) {
            std::optional<std::string> path = chosenPath(reply);
            if (path) {
                // Stored as soon as the path is chosen, so the folder is kept even when the later
                // write fails.
                rememberLastDirOfFile(purpose, *path);
            }
            chosen(std::move(path));
        });
    });
}

// Chooses a file, remembers its folder and reads it as text. With keepPath false the result has an
// empty path, so the caller gets the content and the file name but not where the file lies.
void FileDialogService::openText(const FileDialogSpec& spec, bool keepPath,
                                 FileAnswer<TextFileResult> done) {
    const DirPurpose purpose = spec.purpose;
    openOneFile(spec, [this, purpose, keepPath, done](std::optional<std::string> path) {
        if (!path) {
            return done(std::nullopt, {});
        }
        // Remembered before reading, so a file that then fails to read still counts.
        rememberLastDirOfFile(purpose, *path);
        invoke("plugin:fs|read_text_file", Json{{"path", *path}},
               [done, path, keepPath](CommandReply reply) {
                   // A failed command passes on the host's own error, while a reply that is not a
                   // text gets a fixed message. Both have an error text, which sets them apart
                   // from a cancelled dialog.
                   if (reply.isError() || !reply.json().is_string()) {
                       return done(std::nullopt, reply.isError() ? reply.error() : "not a text");
                   }
                   done(TextFileResult{reply.json().get<std::string>(),
                                       std::string(fileNameOfPath(*path)),
                                       keepPath ? *path : std::string()},
                        {});
               });
    });
}

// The counterpart of openText for raw bytes. It always gives the full path, and a sidecar resolver
// only on request.
void FileDialogService::openBinary(const FileDialogSpec& spec, bool withSidecars,
                                   FileAnswer<BinaryFileResult> done) {
    const DirPurpose purpose = spec.purpose;
    openOneFile(spec, [this, purpose, withSidecars, done](std::optional<std::string> path) {
        if (!path) {
            return done(std::nullopt, {});
        }
        rememberLastDirOfFile(purpose, *path);
        readBytes(*path, [done, path, withSidecars](CommandReply reply) {
            if (reply.isError()) {
                return done(std::nullopt, reply.error());
            }
            BinaryFileResult result{reply.data(), std::string(fileNameOfPath(*path)), *path, {}};
            // Without this the resolver stays empty, so a caller that did not ask for sidecars
            // must not call it.
            if (withSidecars) {
                result.sidecarResolver = sidecarResolverFor(*path);
            }
            done(std::move(result), {});
        });
    });
}

void FileDialogService::saveBytes(const FileDialogSpec& spec, const std::string& filterName,
                                  const std::vector<std::string>& extensions,
                                  const std::string& suggested, QByteArray bytes,
                                  FileAnswer<std::string> done) {
    // The content waits inside the callback while the dialog is open. The callback is not mutable,
    // so the bytes are copied when handed on, but QByteArray shares its data and the copy costs
    // little.
    saveAs(spec, filterName, extensions, suggested,
           [bytes = std::move(bytes), done](std::optional<std::string> path) {
               if (!path) {
                   return done(std::nullopt, {});
               }
               // The path is given as the result only after the host reports the write done, so a
               // value here means the file was written.
               writeBytes("plugin:fs|write_file", *path, bytes, [done, path](std::string error) {
                   if (!error.empty()) {
                       return done(std::nullopt, error);
                   }
                   done(path, {});
               });
           });
}

// Gives back only the chosen path and writes no file. The text is written separately, for instance
// with writeProjectFile.
void FileDialogService::saveProjectDialog(const std::string& name, FileAnswer<std::string> done) {
    const FileDialogSpec& spec = fileDialogSpec("saveProjectDialog");
    saveAs(spec, t(spec.filterNameKey), extensionsOf(spec),
           name + std::string(spec.suggestedSuffix),
           [done](std::optional<std::string> path) { done(std::move(path), {}); });
}

// Keeps the path, so that the project can later be written back to the same file.
void FileDialogService::openProjectDialog(FileAnswer<TextFileResult> done) {
    openText(fileDialogSpec("openProjectDialog"), true, std::move(done));
}

void FileDialogService::openImageDialog(FileAnswer<BinaryFileResult> done) {
    openBinary(fileDialogSpec("openImageDialog"), false, std::move(done));
}

// The path is dropped here, so the result says only what was read and the file's name.
void FileDialogService::openSvgDialog(FileAnswer<TextFileResult> done) {
    openText(fileDialogSpec("openSvgDialog"), false, std::move(done));
}

// The one opener that asks for sidecars, as a mesh file may refer to companions lying beside it.
void FileDialogService::openMeshBytes(FileAnswer<BinaryFileResult> done) {
    openBinary(fileDialogSpec("openMeshBytes"), true, std::move(done));
}

// The file is read as bytes and turned into text by the caller's decoder, which gives its reason
// for a refusal through the second argument.
void FileDialogService::importStandardSetFile(StandardSetDecoder decode,
                                              FileAnswer<TextFileResult> done) {
    openBinary(fileDialogSpec("importStandardSetFile"), false,
               [decode, done](std::optional<BinaryFileResult> file, std::string error) {
                   // Covers both a cancelled dialog, where the error is empty, and a failed read,
                   // where it is not. The error is passed on unchanged to keep that difference.
                   if (!file) {
                       return done(std::nullopt, error);
                   }
                   std::string why;
                   std::optional<std::string> text = decode(file->bytes, why);
                   if (!text) {
                       return done(std::nullopt, why);
                   }
                   done(TextFileResult{std::move(*text), file->fileName, file->path}, {});
               });
}

void FileDialogService::importPaintShelfFile(FileAnswer<TextFileResult> done) {
    openText(fileDialogSpec("importPaintShelfFile"), true, std::move(done));
}

// For exports whose filter, extensions and name ending all come from the dialog table. The caller
// gives the name without the ending, which is added here.
void FileDialogService::saveWithTable(const char* function, QByteArray bytes,
                                      const std::string& name, FileAnswer<std::string> done) {
    const FileDialogSpec& spec = fileDialogSpec(function);
    saveBytes(spec, t(spec.filterNameKey), extensionsOf(spec),
              name + std::string(spec.suggestedSuffix), std::move(bytes), std::move(done));
}

// For exports whose type is chosen by the caller: the table gives the title and the purpose, and
// the suggested name is built from the caller's extensions.
void FileDialogService::saveWithCallersFilter(const char* function, QByteArray bytes,
                                              const std::string& name,
                                              const std::string& filterName,
                                              const std::vector<std::string>& extensions,
                                              FileAnswer<std::string> done) {
    const FileDialogSpec& spec = fileDialogSpec(function);
    const auto suggested = nameWithFirstExtension(name, extensions);
    // An empty extension list gives no name to suggest, so the call fails with a message before
    // any dialog opens. The answer is still posted, so it arrives the way other early answers do.
    if (!suggested) {
        const std::string error = emptyExtensionsMessage(spec.function);
        return later([done, error] { done(std::nullopt, error); });
    }
    saveBytes(spec, filterName, extensions, *suggested, std::move(bytes), std::move(done));
}

void FileDialogService::exportStandardSetFile(const std::string& text, const std::string& name,
                                              FileAnswer<std::string> done) {
    // fromStdString takes the bytes as they are, with no change of encoding.
    saveWithTable("exportStandardSetFile", QByteArray::fromStdString(text), name, std::move(done));
}

void FileDialogService::exportPaintShelfFile(const std::string& text, const std::string& name,
                                             FileAnswer<std::string> done) {
    saveWithTable("exportPaintShelfFile", QByteArray::fromStdString(text), name, std::move(done));
}

void FileDialogService::savePdfFile(const QByteArray& bytes, const std::string& name,
                                    FileAnswer<std::string> done) {
    saveWithTable("savePdfFile", bytes, name, std::move(done));
}

void FileDialogService::saveBinaryBytes(const QByteArray& bytes, const std::string& name,
                                        const std::string& filterName,
                                        const std::vector<std::string>& extensions,
                                        FileAnswer<std::string> done) {
    saveWithCallersFilter("saveBinaryBytes", bytes, name, filterName, extensions, std::move(done));
}

void FileDialogService::saveTextFile(const std::string& text, const std::string& name,
                                     const std::string& filterName,
                                     const std::vector<std::string>& extensions,
                                     FileAnswer<std::string> done) {
    // Text joins the same path as binary content from here on and is written as raw bytes, not
    // with the text command.
    saveWithCallersFilter("saveTextFile", QByteArray::fromStdString(text), name, filterName,
                          extensions, std::move(done));
}

// Lets the user choose a folder. With remember false the choice is still answered but leaves the
// stored start folder as it was.
void FileDialogService::pickFolder(bool remember, FolderAnswer done) {
    const FileDialogSpec& spec = fileDialogSpec("pickFolder");
    const DirPurpose purpose = spec.purpose;
    openOneFile(spec, [this, purpose, remember, done](std::optional<std::string> folder) {
        // The chosen folder itself is stored, not its parent, so the next dialog starts inside it.
        if (folder && remember) {
            rememberLastDir(purpose, *folder);
        }
        done(std::move(folder));
    });
}

// Writes to a path the caller already has, with no dialog and without touching the remembered
// folder.
void FileDialogService::writeProjectFile(const std::string& path, const std::string& text,
                                         WriteAnswer done) const {
    writeBytes("plugin:fs|write_text_file", path, QByteArray::fromStdString(text), std::move(done));
}

// Reads a known path again without a dialog. The error text stays empty on failure, so the caller
// sees only that there is no content.
void FileDialogService::readProjectFileAtPath(const std::string& path,
                                              FileAnswer<TextFileResult> done) const {
    if (!isDesktopShell()) {
        return later([done] { done(std::nullopt, {}); });
    }
    // Every failure reads as a missing file: the caller drops it from its lists.
    invoke("plugin:fs|read_text_file", Json{{"path", path}}, [done, path](CommandReply reply) {
        if (reply.isError() || !reply.json().is_string()) {
            return done(std::nullopt, {});
        }
        done(TextFileResult{reply.json().get<std::string>(), std::string(fileNameOfPath(path)),
                            path},
             {});
    });
}

// Checks and decodes the picture before the host is involved, so malformed input gets its own
// message even when no desktop shell is running.
void FileDialogService::writePngToDir(const std::string& folder, const std::string& name,
                                      const std::string& dataUrl,
                                      FileAnswer<std::string> done) const {
    // The prefix must match exactly, so a data URL such as "data:image/jpeg;base64,..." is refused
    // rather than written under a .png name.
    if (!dataUrl.starts_with(PNG_DATA_URL_PREFIX)) {
        return later([done] { done(std::nullopt, "writePngToDir: PNG dataURL ではありません"); });
    }
    // By default Qt skips characters that are not base64 and decodes the rest. The abort option
    // makes such input fail instead, so no damaged picture is written.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(dataUrl.substr(PNG_DATA_URL_PREFIX.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return later([done] { done(std::nullopt, "writePngToDir: base64 の解読に失敗しました"); });
    }
    // The ending is always added, so the name must come without it: "front" is written as
    // "front.png" in the folder.
    const std::string path = defaultPathFor(folder, name + ".png");
    writeBytes("plugin:fs|write_file", path, *decoded, [done, path](std::string error) {
        if (!error.empty()) {
            return done(std::nullopt, error);
        }
        done(path, {});
    });
}

}  // namespace tevro
