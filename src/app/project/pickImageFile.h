// A picture for the design, read from a file the user picks: the stored form
// (zlib bytes in base64), its image type, its aspect ratio and its file name.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

#include "core/model/EditorStore.h"

namespace tevro {

class FileDialogService;

// `error` empty and no picture: the dialog was cancelled.
using PictureAnswer = std::function<void(std::optional<PictureData> picture, std::string error)>;

// A file's bytes as a picture, or the reason it is none.
std::optional<PictureData> readImageFile(const QByteArray& bytes, const std::string& fileName,
                                         std::string& error);

// Shows the image dialog (in the last import folder, which it then remembers)
// and reads the chosen file.
void openImageFile(FileDialogService& files, PictureAnswer done);

// A file the user already chose some other way (dropped, say).
struct ChosenFile {
    QByteArray bytes;
    std::string fileName;
};

// Reads the given file, else asks through the image dialog.
void pickImageFile(FileDialogService& files, std::optional<ChosenFile> file, PictureAnswer done);

}  // namespace tevro
