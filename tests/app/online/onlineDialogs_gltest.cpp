// Pictures of the four About tabs (the system tab over fixture facts with the
// software-renderer warning) and of the update dialog with notes, and the
// graphics facts read from Mesa.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>

#include "aboutTesting.h"
#include "app/online/UpdateAvailableDialog.h"
#include "app/online/changeNotesStore.h"
#include "app/online/detectGpu.h"
#include "core/base/i18n/I18n.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace {

// Renders dialogs and compares them with stored pictures, then checks the graphics facts reported
// for the machine running the test. Theme and language are set before any widget is built, because
// both show in the pixels. The helper styles the window, lets pending events run and grabs it, so
// each comparison covers the whole window rather than the dialog alone.
QImage picture(QWidget& window) {
    window.setProperty("tevroRole", "root");
    window.setAttribute(Qt::WA_StyledBackground);
    // Several rounds, because handling one event can queue more layout or paint work.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    return window.grab().toImage();
}

TEST(OnlineDialogPictures, TheFourAboutTabs) {
    const test::ThemedInterface themed(Theme::Light);
    I18n::getInstance().setLanguage("ja");
    test::AboutFixture f;
    // Stored before the dialog opens, under the fixture's version and the language chosen above,
    // so that the notes are there for the picture.
    saveChangeNotes(f.storage, "4.1.7", {{"ja", "## 4.1.7\n\n- 木取り表の印刷を速くしました\n- [詳しくはこちら](/news/4.1.7)"}});
    f.open();
    const std::pair<AboutDialog::Tab, const char*> tabs[] = {
        {AboutDialog::Tab::Version, "aboutVersion"},
        {AboutDialog::Tab::System, "aboutSystem"},
        {AboutDialog::Tab::Agreement, "aboutAgreement"},
        {AboutDialog::Tab::Licenses, "aboutLicenses"},
    };
    // One dialog serves all four pictures. A mismatch does not stop the loop, and the trace names
    // the tab that failed.
    for (const auto& [tab, name] : tabs) {
        SCOPED_TRACE(name);
        f.dialog->showTab(tab);
        // For the system tab this gives app/online/data/aboutSystem.png.
        const QString golden = QString("app/online/data/%1.png").arg(name);
        EXPECT_TRUE(
            test::matchesGolden(picture(f.window), golden, test::WIDGET_PICTURE.withBudget(300)))
            << golden.toStdString();
    }
}

TEST(OnlineDialogPictures, TheUpdateDialogWithNotes) {
    const test::ThemedInterface themed(Theme::Light);
    I18n::getInstance().setLanguage("ja");
    test::LoopbackHttpsServer server;
    test::LoopbackClient online{server};
    QWidget window;
    window.resize(1000, 700);
    window.show();
    UpdateInfo update{"4.2.0", std::string("## 4.2.0\n\n- 3D 表示の描画を速くしました\n- 塗装の棚を追加しました"),
                      std::nullopt, "4.1.7", std::nullopt};
    // The dialog is handed the window, and the window is what gets pictured, so it must stay alive
    // and shown until the grab.
    auto* dialog = new UpdateAvailableDialog(update, {online.client, {}}, &window);
    dialog->setVisible(true);
    EXPECT_TRUE(test::matchesGolden(picture(window), "app/online/data/updateAvailable.png",
                                    test::WIDGET_PICTURE.withBudget(300)));
}

TEST(DetectGpu, MesaCountsAsASoftwareRenderer) {
    const GpuInfo gpu = detectGpu();
    // Must stop the test here, since the renderer text is dereferenced below.
    ASSERT_TRUE(gpu.renderer) << "no GL context under the test's X server";
    EXPECT_TRUE(gpu.vendor);
    EXPECT_TRUE(gpu.webglVersion);
    // The flag has to agree with the text check, and the next line demands that it is set, so this
    // test passes only where a software renderer draws.
    EXPECT_EQ(gpu.isSoftwareRenderer, isSoftwareRendererText(*gpu.renderer));
    EXPECT_TRUE(gpu.isSoftwareRenderer) << *gpu.renderer;
}

}  // namespace
}  // namespace tevro
