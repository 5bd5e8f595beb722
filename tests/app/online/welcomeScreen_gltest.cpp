// Pictures of the welcome screen on a fixed clock and loopback feeds: the
// recent tab beside the news, and the backup tab beside the how-to videos.
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>

#include <algorithm>

#include "app/online/BackupPanel.h"
#include "app/online/HowToVideosPanel.h"
#include "app/online/NewsPanel.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "core/base/i18n/I18n.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"
#include "welcomeTesting.h"

namespace tevro {
namespace {

using Left = WelcomeDialog::LeftTab;
using Right = WelcomeDialog::RightTab;
using test::waitFor;

// Renders the whole welcome window in Japanese with the light theme and compares the grabs with
// stored pictures. Each test first fills the fixture's loopback answers and its recent projects or
// backup files, then calls open(), so the panels find their data when the screen appears. It then
// waits in two stages: for the panel's own content to arrive, and, inside welcomePicture(), for
// fades and animations to end. A grab taken before both stages could catch a half-filled or
// half-transparent screen.
const char* NEWS = R"({"items":[
  {"id":"n1","lang":"ja","date":"2026-05-01","category":"release","title":"バージョン 4.1.7 を公開しました",
   "body":"木取り表の印刷を速くしました。"},
  {"id":"n2","lang":"ja","date":"2026-04-20","category":"campaign","title":"作例コンテストを開催します"},
  {"id":"n3","lang":"ja","date":"2026-04-02","category":"tips","title":"棚板のたわみを計算する"},
  {"id":"n4","lang":"en","date":"2026-04-02","title":"Shown in English only"}
]})";

// The picture once the dialog has come to rest: its fade-in over (the frame's opacity
// effect gone) and no animation running under the window, such as a news card opening.
QImage welcomePicture(QWidget& window) {
    window.setProperty("tevroRole", "root");
    // With this attribute Qt paints the widget's background from the style sheet, so the area
    // around the dialog is styled in the grab too.
    window.setAttribute(Qt::WA_StyledBackground);
    // EXPECT is used because ASSERT macros need a function returning void. After a timeout the
    // failure is recorded and the grab is still taken.
    EXPECT_TRUE(waitFor([&] {
        const QList<Modal*> frames = window.findChildren<Modal*>();
        // none_of is true for an empty list, so without the isEmpty() test a window with no Modal
        // would pass as faded in.
        const bool faded = !frames.isEmpty() && std::none_of(frames.begin(), frames.end(), [](const Modal* m) {
            return m->graphicsEffect() != nullptr;
        });
        const QList<QAbstractAnimation*> running = window.findChildren<QAbstractAnimation*>();
        return faded && std::none_of(running.begin(), running.end(), [](const QAbstractAnimation* a) {
            return a->state() == QAbstractAnimation::Running;
        });
    }));
    return window.grab().toImage();
}

TEST(WelcomeScreenPictures, RecentProjectsBesideTheNews) {
    const test::ThemedInterface themed(Theme::Light);
    I18n::getInstance().setLanguage("ja");
    test::WelcomeFixture f;
    f.server.answer("/assets/data/news.json", {200, NEWS});
    const std::pair<const char*, bool> projects[] = {{"本棚.tevro4", true}, {"作業台.tevro4", false},
                                                     {"踏み台.tevro4", true}};
    for (const auto& [name, withPicture] : projects) {
        // One hour in milliseconds per project gives the entries distinct times: 11:59, 12:59 and
        // 13:59 on the fixture's day.
        f.clock += 3600 * 1000;
        // The second project passes nullopt, so the picture also covers an entry without a
        // thumbnail.
        f.recent.addRecentFile(std::string("/projects/") + name, std::string(name),
                               withPicture ? std::optional(test::pngDataUrl(96, 96)) : std::nullopt);
    }
    f.open();
    auto* news = dynamic_cast<NewsPanel*>(f.dialog->rightPanel());
    ASSERT_NE(news, nullptr);
    // NEWS holds four items, but n4 is English and the interface is Japanese, so three are
    // expected.
    ASSERT_TRUE(waitFor([&] { return news->shownIds().size() == 3; }));
    news->activateCard(0);
    EXPECT_TRUE(test::matchesGolden(welcomePicture(f.window), "app/online/data/welcomeRecent.png",
                                    test::WIDGET_PICTURE.withBudget(400)));
}

TEST(WelcomeScreenPictures, BackupsBesideTheHowToVideos) {
    const test::ThemedInterface themed(Theme::Light);
    I18n::getInstance().setLanguage("ja");
    test::WelcomeFixture f;
    // The feed has to name a full thumbnail address, so the server's own base is spliced into the
    // JSON and the image request stays on the loopback.
    const std::string base = f.server.baseText();
    f.server.answer("/thumbs/a.png", {200, test::pngPicture(160, 90), "image/png"});
    f.server.answer("/youtube/v3/playlistItems",
                    {200, QByteArray::fromStdString(
                              R"({"items":[
        {"snippet":{"title":"はじめての棚づくり","position":0,"publishedAt":"2026-03-01T00:00:00Z",
                    "thumbnails":{"medium":{"url":")" + base + R"(/thumbs/a.png"}},"resourceId":{"videoId":"v1"}}},
        {"snippet":{"title":"木取り表を印刷する","position":1,"publishedAt":"2026-03-08T00:00:00Z",
                    "resourceId":{"videoId":"v2"}}}]})")});
    // Written 600 seconds before the fixed clock, at 10:49, with a thumbnail. The next one is two
    // days old, has none, and is padded to 3 MiB, so both ages and sizes differ.
    test::writeBackup(f.appData.path(), "unsaved", test::fixtureNow().addSecs(-600), true, 40 * 1024);
    test::writeBackup(f.appData.path(), "5d41402a", test::fixtureNow().addDays(-2), false, 3 * 1024 * 1024);
    f.open();
    f.dialog->leftTabButton(Left::Backup)->click();
    f.dialog->rightTabButton(Right::HowTo)->click();
    // The panels are fetched after the tab clicks, because these getters give the panel of the
    // chosen tab. A wrong panel makes the cast null.
    auto* backups = dynamic_cast<BackupPanel*>(f.dialog->leftPanel());
    auto* videos = dynamic_cast<HowToVideosPanel*>(f.dialog->rightPanel());
    ASSERT_NE(backups, nullptr);
    ASSERT_NE(videos, nullptr);
    // Two are expected although one backup has no picture, so the count includes backups that
    // turned out to have none.
    ASSERT_TRUE(waitFor([&] { return backups->thumbnailsFilled() == 2 && videos->shownVideoIds().size() == 2; }));
    // A listed video does not mean its image is there, as that comes by a separate request. One
    // pixmap is enough, since v2 has no thumbnail.
    ASSERT_TRUE(waitFor([&] {
        const QList<QLabel*> labels = videos->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [](const QLabel* l) { return !l->pixmap().isNull(); });
    })) << "the first video's thumbnail has arrived";
    EXPECT_TRUE(test::matchesGolden(welcomePicture(f.window), "app/online/data/welcomeBackups.png",
                                    test::WIDGET_PICTURE.withBudget(400)));
}

}  // namespace
}  // namespace tevro
