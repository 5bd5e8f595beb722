// Dialog commands answer when their dialog closes; files dropped on the
// window reach the application layer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>

#include "bridgeTesting.h"
#include "hostSessionTesting.h"

namespace tevro {
namespace {

// Polls the application's top-level widgets until a visible one casts to Dialog. The pointer is
// borrowed, and null when waitUntil gives up, so callers assert on it before use. The loop does
// not stop at the first match: with two visible dialogs of the type, the later one in the list is
// returned.
template <typename Dialog>
Dialog* openDialog() {
    Dialog* found = nullptr;
    test::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible())
                found = d;
        }
        return found != nullptr;
    });
    return found;
}

TEST(Dialogs, ACancelledOpenDialogAnswersNull) {
    test::TestHost host;
    std::optional<CommandReply> reply;
    host.session->bridge().invoke(
        test::request(
            host.session->bridge(), "plugin:dialog|open",
            Json{{"title", "プロジェクトを開く"},
                 {"filters", {{{"name", "Tevrona"}, {"extensions", {"tevro4", "tevro"}}}}}}),
        [&](CommandReply r) { reply = std::move(r); });
    QFileDialog* dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "プロジェクトを開く");
    // Each filter's name and extensions are folded into one Qt filter string: "Tevrona" with
    // tevro4 and tevro becomes "Tevrona (*.tevro4 *.tevro)".
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Tevrona (*.tevro4 *.tevro)"});
    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
    EXPECT_TRUE(reply->json().is_null());
}

TEST(Dialogs, AMessageBoxAnswersWhenClosed) {
    test::TestHost host;
    std::optional<CommandReply> reply;
    host.session->bridge().invoke(test::request(host.session->bridge(), "plugin:dialog|message",
                                                Json{{"message", "保存しました"}}),
                                  [&](CommandReply r) { reply = std::move(r); });
    QMessageBox* box = openDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "保存しました");
    // The box is still open here, so an answer at this point would mean the command did not wait
    // for the user.
    EXPECT_FALSE(reply.has_value());
    box->accept();
    ASSERT_TRUE(test::waitUntil([&] { return reply.has_value(); }));
    EXPECT_FALSE(reply->isError());
}

TEST(MainWindowDrops, LocalFilesReachTheApplicationLayer) {
    test::TestHost host;
    host.session->start();
    MainWindow* window = host.session->window();
    ASSERT_NE(window, nullptr);
    QStringList dropped;
    window->onFilesDropped = [&](const QStringList& files) { dropped = files; };
    // The events keep only a pointer to the mime data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/棚.tevro4"), QUrl("https://example.org/x")});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the handler has already filled the list when the next
    // line reads it.
    QApplication::sendEvent(window, &drop);
    // Two URLs were dropped; the web address has no local path and is left out.
    EXPECT_EQ(dropped, QStringList{"/tmp/棚.tevro4"});
}

}  // namespace
}  // namespace tevro
