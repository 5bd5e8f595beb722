// Pictures picked through the image dialog of a running host: a cancelled
// dialog answers nothing, a file that is no picture answers why, a picture
// comes back in its stored form with its type, shape and name.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>

#include "app/project/pickImageFile.h"
#include "core/geometry/pictureData.h"
#include "projectTesting.h"

namespace tevro {
namespace {

class PickImageFileTest : public ::testing::Test, public test::ProjectWorld {
  protected:
    void SetUp() override { std::filesystem::create_directories(documentsFolder()); }

    struct Answer {
        std::optional<PictureData> picture;
        std::string error;
        bool done = false;
    };
    // Opens the dialog and chooses `path` (nothing: cancels it).
    Answer pick(const std::optional<std::string>& path) {
        Answer answer;
        openImageFile(files, [&answer](std::optional<PictureData> picture, std::string error) {
            answer = {std::move(picture), std::move(error), true};
        });
        EXPECT_TRUE(test::answerFileDialog(path));
        EXPECT_TRUE(test::waitUntil([&] { return answer.done; }));
        return answer;
    }
};

QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(PickImageFileTest, ACancelledDialogAnswersNothing) {
    const Answer answer = pick(std::nullopt);
    EXPECT_FALSE(answer.picture);
    EXPECT_TRUE(answer.error.empty());
}

TEST_F(PickImageFileTest, AFileThatIsNoPictureSaysWhy) {
    test::writeFile(path("notes.png"), "not a picture");
    test::writeFile(path("empty.jpg"), "");
    const Answer garbage = pick(path("notes.png"));
    EXPECT_FALSE(garbage.picture);
    EXPECT_EQ(garbage.error, IMAGE_DECODE_ERROR);
    const Answer empty = pick(path("empty.jpg"));
    EXPECT_FALSE(empty.picture);
    EXPECT_EQ(empty.error, IMAGE_EMPTY_ERROR);
}

TEST_F(PickImageFileTest, APictureComesBackInItsStoredForm) {
    const QByteArray png = pngOf(40, 20);
    test::writeFile(path("wide.PNG"), png.toStdString());
    const Answer answer = pick(path("wide.PNG"));
    ASSERT_TRUE(answer.picture) << answer.error;
    EXPECT_EQ(answer.picture->imageMimeType, "image/png");
    EXPECT_DOUBLE_EQ(answer.picture->aspectRatio, 2);
    EXPECT_EQ(answer.picture->originalFileName, "wide.PNG");
    EXPECT_EQ(inflateStoredImage(answer.picture->imageBase64, "image/png"),
              "data:image/png;base64," + png.toBase64().toStdString());
    // The folder is remembered for the next import.
    EXPECT_EQ(files.getLastDir(DirPurpose::Import), host.root.path().string());

    // A file chosen some other way is read without a dialog.
    std::optional<PictureData> given;
    pickImageFile(files, ChosenFile{png, "drop.png"},
                  [&given](std::optional<PictureData> picture, std::string) { given = picture; });
    ASSERT_TRUE(given);
    EXPECT_EQ(given->originalFileName, "drop.png");
}

}  // namespace
}  // namespace tevro
