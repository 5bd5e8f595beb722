// Pictures from files.
#include "app/project/pickImageFile.h"

#include <variant>
#include <vector>

#include "app/project/FileDialogService.h"
#include "core/geometry/pictureData.h"

namespace tevro {

// Writes `error` only on failure, so a caller that passes an empty string can tell success by its
// staying empty.
std::optional<PictureData> readImageFile(const QByteArray& bytes, const std::string& fileName,
                                         std::string& error) {
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    auto encoded = encodeImageBytes(data, imageMimeFromFileName(fileName));
    // The variant holds either the reason for the failure or the encoded picture, so the std::get
    // below cannot throw once this branch is passed.
    if (auto* why = std::get_if<std::string>(&encoded)) {
        error = *why;
        return std::nullopt;
    }
    EncodedImage& image = std::get<EncodedImage>(encoded);
    PictureData picture;
    picture.imageBase64 = std::move(image.imageBase64);
    picture.imageMimeType = std::move(image.imageMimeType);
    picture.aspectRatio = image.aspectRatio;
    picture.originalFileName = fileName;
    return picture;
}

void openImageFile(FileDialogService& files, PictureAnswer done) {
    // The callback holds its own copy of `done` and no reference to `files`, so it does not depend
    // on this call's locals when the answer comes.
    files.openImageDialog([done](std::optional<BinaryFileResult> file, std::string error) {
        if (!file) {
            done(std::nullopt, std::move(error));
            return;
        }
        std::string why;
        std::optional<PictureData> picture = readImageFile(file->bytes, file->fileName, why);
        done(std::move(picture), std::move(why));
    });
}

// `done` is called before this returns when a file is given; otherwise it is left to the dialog's
// callback.
void pickImageFile(FileDialogService& files, std::optional<ChosenFile> file, PictureAnswer done) {
    if (!file) {
        openImageFile(files, std::move(done));
        return;
    }
    std::string why;
    std::optional<PictureData> picture = readImageFile(file->bytes, file->fileName, why);
    done(std::move(picture), std::move(why));
}

}  // namespace tevro
