// The Markdown view loads only https pictures of the site and hands links out.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>

#include <vector>

#include "app/online/MarkdownView.h"
#include "app/online/openExternal.h"
#include "onlineTesting.h"

namespace tevro {
namespace {

using test::LoopbackClient;
using test::LoopbackHttpsServer;
using test::waitFor;

TEST(MarkdownView, ARelativePictureLoadsFromTheSiteAndNothingElseLoads) {
    LoopbackHttpsServer server;
    server.answer("/img/a.png", {200, test::pngPicture(8, 6), "image/png"});
    server.answer("/img/raw.png", {200, test::pngPicture(8, 6), "image/png"});
    server.answer("/img/http.png", {200, test::pngPicture(8, 6), "image/png"});
    LoopbackClient online(server);
    std::string plainHttp = server.baseText() + "/img/http.png";
    plainHttp.replace(0, 5, "http");
    MarkdownView view(online.client);
    view.resize(400, 300);
    view.setMarkdownText(QString::fromStdString(
        "# News\n\n![a](/img/a.png)\n\n![local](file:///etc/hosts)\n\n![plain](" + plainHttp +
        ")\n\n<img src=\"" + server.baseText() + "/img/raw.png\">\n"));
    view.show();
    view.document()->documentLayout()->documentSize();
    ASSERT_TRUE(waitFor([&] { return !server.requests().isEmpty(); }));
    // Once the one picture is in, the document is laid out again with it, asking
    // for every picture once more: the others have had their chance to be fetched.
    ASSERT_TRUE(waitFor([&] {
        return view.document()->resource(QTextDocument::ImageResource, QUrl("/img/a.png")).isValid();
    }));
    view.document()->documentLayout()->documentSize();
    EXPECT_EQ(server.requests(), QStringList{"/img/a.png"});
    // The raw tag is shown as its text.
    EXPECT_TRUE(view.toPlainText().contains("<img src="));
}

TEST(MarkdownView, ALinkClickOpensTheResolvedAddressOutsideOnly) {
    LoopbackHttpsServer server;
    LoopbackClient online(server);
    std::vector<std::string> opened;
    const AddressOpener previous =
        setAddressOpener([&](const std::string& url) { opened.push_back(url); });
    MarkdownView view(online.client);
    view.setMarkdownText("[more](/news/7) [bad](javascript:alert(1))");
    const QString before = view.toPlainText();
    Q_EMIT view.anchorClicked(QUrl("/news/7"));
    Q_EMIT view.anchorClicked(QUrl("javascript:alert(1)"));
    setAddressOpener(previous);
    EXPECT_EQ(opened, std::vector<std::string>{server.baseText() + "/news/7"});
    EXPECT_EQ(view.toPlainText(), before);
}

}  // namespace
}  // namespace tevro
