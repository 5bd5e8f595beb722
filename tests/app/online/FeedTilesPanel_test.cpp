// The sample and community tabs on loopback feeds.
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QToolButton>

#include <vector>

#include "app/online/FeedTilesPanel.h"
#include "app/online/downloadCache.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "onlineTesting.h"
#include "support/core/interfaceLanguage.h"

namespace tevro {
namespace {

using test::FakeAnswer;
using test::LoopbackClient;
using test::LoopbackHttpsServer;
using test::waitFor;

// Drives the community posts and samples panels against a loopback HTTPS server and checks what
// they show, fetch and hand on. Each test scripts answers by path, builds a PanelFixture on that
// server and creates the panel from the fixture's services. Feed answers arrive later, so a test
// waits for tiles, a link or a toast before it asserts. Opened samples end up in the fixture's
// recorders, and messages to the user in RecordedToasts. The panel comes last, so it is destroyed
// before the client and cache it was given.
QByteArray communityFeed(int entries, bool withBrokenEntry = false) {
    std::string items;
    for (int i = 0; i < entries; ++i) {
        char published[32];
        // The day runs from 01 to 28 and then starts over, so entry 30 gets day 03. The index
        // appended after the Z keeps equal days apart: entries 0 and 28 share day 01 but end in Z0
        // and Z28.
        std::snprintf(published, sizeof published, "2026-01-%02dT00:00:00Z", 1 + i % 28);
        items += (i ? "," : "") + std::string(R"({"id":"p)") + std::to_string(i) +
                 R"(","title":"T","authorName":"A","categoryId":"desk","thumbnailUrl":"","publishedAt":")" +
                 published + std::to_string(i) + "\"}";
    }
    if (withBrokenEntry) {
        // The leading comma needs an entry before it, so the flag must not be combined with zero
        // entries. The 2027 date would sort this entry to the front if the panel kept it.
        items += R"(,{"title":"no id","authorName":"A","categoryId":"desk","thumbnailUrl":"","publishedAt":"2027"})";
    }
    // No entry belongs to "shelf", which gives the tests a category that is empty although the
    // feed is not.
    return QByteArray::fromStdString(R"({"categories":[{"id":"desk","name":{"ja":"机","en":"Desks"},"order":1},)"
                                     R"({"id":"shelf","name":{"ja":"棚"},"order":2}],"items":[)" +
                                     items + "]}");
}

// Receives toasts only while it lives, so it has to be created before the action whose message is
// checked. Numbers start at 1, because the message is stored before the size is returned.
struct RecordedToasts : ToastTarget {
    RecordedToasts() { registerToastTarget(this); }
    ~RecordedToasts() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions&) override {
        messages.push_back(message);
        return int(messages.size());
    }
    std::vector<std::string> messages;
};

struct PanelFixture {
    explicit PanelFixture(LoopbackHttpsServer& server)
        : online(server), cache(online.client, appData.path()) {}
    // Both callbacks capture the fixture's address, so the fixture must outlive the panel built
    // from them.
    FeedTilesServices services() {
        return {online.client, cache, [this](const std::string& p) { openedSamples.push_back(p); },
                [this] { ++actionsStarted; }};
    }
    // The cache is constructed from the client and the folder path, and members are initialised in
    // declaration order, so these two must stay above it.
    LoopbackClient online;
    QTemporaryDir appData;
    DownloadCache cache;
    std::vector<std::string> openedSamples;
    int actionsStarted = 0;
};

TEST(CommunityPostsPanel, ThirtyOneEntriesMakeTwoPages) {
    test::InterfaceLanguage english("en");
    LoopbackHttpsServer server;
    server.answer("/assets/data/community-posts/index.json", {200, communityFeed(31)});
    PanelFixture f(server);
    CommunityPostsPanel panel(f.services());
    ASSERT_TRUE(waitFor([&] { return !panel.shownTileIds().empty(); }));
    panel.chooseCategory("desk");
    // A page holds 30 tiles, so 31 entries leave exactly one for the second page.
    EXPECT_EQ(panel.pagerText(), QString::fromUtf8("1–30 of 31"));
    EXPECT_EQ(panel.shownTileIds().size(), 30u);
    panel.turnPage(1);
    EXPECT_EQ(panel.pagerText(), QString::fromUtf8("31–31 of 31"));
    EXPECT_EQ(panel.shownTileIds().size(), 1u);
    // Switching category while on page two must not carry the page along: the empty category shows
    // its own text and no pager.
    panel.chooseCategory("shelf");
    EXPECT_EQ(panel.stateText(), uiText("welcome.communityEmpty"));
    EXPECT_TRUE(panel.pagerText().isEmpty());
}

TEST(CommunityPostsPanel, NewestFirstAndAnEntryWithoutIdIsDroppedWhileItsNeighboursShow) {
    LoopbackHttpsServer server;
    server.answer("/assets/data/community-posts/index.json", {200, communityFeed(3, true)});
    PanelFixture f(server);
    CommunityPostsPanel panel(f.services());
    ASSERT_TRUE(waitFor([&] { return !panel.shownTileIds().empty(); }));
    // The feed lists p0, p1, p2 with days 01, 02, 03, so newest first is the exact reverse of the
    // feed order and cannot pass by accident.
    EXPECT_EQ(panel.shownTileIds(), (std::vector<std::string>{"p2", "p1", "p0"}));
}

TEST(CommunityPostsPanel, DownloadCountBadges) {
    test::InterfaceLanguage english("en");
    struct Case {
        FakeAnswer counts;
        const char* badge;
    };
    const QString countsPath = "/api/community-posts/download-counts";
    // The case is taken by value because the elements of an initializer list are const and the
    // answer is changed below. With the counts in, 1234 is grouped as "DL 1,234" and 0 gives no
    // badge; with a 500 there is no badge at all.
    for (Case c : {Case{{200, R"({"p0":1234,"p1":0})"}, "DL 1,234"}, Case{{500, "down"}, ""}}) {
        LoopbackHttpsServer server;
        server.answer("/assets/data/community-posts/index.json", {200, communityFeed(2)});
        // Held, so that the tiles made from the feed alone are seen before the
        // answer: a quick answer could replace them before the first look.
        c.counts.held = true;
        server.answer(countsPath, c.counts);
        PanelFixture f(server);
        RecordedToasts toasts;
        CommunityPostsPanel panel(f.services());
        ASSERT_TRUE(waitFor([&] {
            // The two requests are the feed and the held counts, so the tile found here was made
            // without any count.
            return server.requests().size() == 2 && panel.findChild<QToolButton*>("tile:p0");
        }));
        // The tiles are made again once the counts are answered or have failed: the
        // first tile made from the feed alone goes then.
        const QPointer<QToolButton> fromTheFeed = panel.findChild<QToolButton*>("tile:p0");
        server.release(countsPath);
        // A QPointer becomes null when its widget is destroyed, so the replacement can be noticed
        // without touching a dead pointer.
        ASSERT_TRUE(waitFor([&] { return !fromTheFeed; }));
        EXPECT_EQ(panel.badgeText("p0"), QString::fromUtf8(c.badge));
        EXPECT_TRUE(panel.badgeText("p1").isEmpty());
        // Failed counts are not reported to the user; the posts simply stay without badges.
        EXPECT_TRUE(toasts.messages.empty());
    }
}

TEST(SamplesPanel, OpeningGoesThroughTheCacheAndTheSampleOpener) {
    LoopbackHttpsServer server;
    server.answer("/assets/data/samples/index.json",
                  {200, R"({"categories":[{"id":"c","name":{"ja":"棚"},"order":1}],
                           "items":[{"id":"s/1","name":{"ja":"棚"},"categoryId":"c","thumbnailUrl":""}]})"});
    server.answer("/assets/data/samples/by-category/c.json",
                  {200, QByteArray::fromStdString(R"({"items":[{"id":"s/1","fileUrl":")" +
                                                  server.baseText() +
                                                  R"(/files/s1.tevro4","webPageUrl":"https://tevrona.example/s1"}]})")});
    server.answer("/files/s1.tevro4", {200, R"({"objects":[]})"});
    PanelFixture f(server);
    SamplesPanel panel(f.services());
    ASSERT_TRUE(waitFor([&] { return !panel.shownTileIds().empty(); }));
    panel.chooseTile("s/1");
    // The web link is given only in the category file, so its presence shows that the details of
    // the chosen sample have been read.
    ASSERT_TRUE(waitFor([&] { return panel.hasWebLink(); }));
    panel.openChosen();
    ASSERT_TRUE(waitFor([&] { return f.actionsStarted == 1; }));
    // The slash of the id "s/1" is written as %2F, so the id stays one file name and does not
    // become a subfolder.
    EXPECT_EQ(f.openedSamples, std::vector<std::string>{(f.appData.path() + "/samples-cache/s%2F1.tevro4").toStdString()});
}

// The index names s1 in category c, but that category's file lists nothing, so there is no file
// address to open.
TEST(SamplesPanel, AnEntryMissingFromItsCategoryFileOpensNothing) {
    test::InterfaceLanguage english("en");
    LoopbackHttpsServer server;
    server.answer("/assets/data/samples/index.json",
                  {200, R"({"categories":[],"items":[{"id":"s1","name":{"ja":"棚"},"categoryId":"c","thumbnailUrl":""}]})"});
    server.answer("/assets/data/samples/by-category/c.json", {200, R"({"items":[]})"});
    PanelFixture f(server);
    RecordedToasts toasts;
    SamplesPanel panel(f.services());
    ASSERT_TRUE(waitFor([&] { return !panel.shownTileIds().empty(); }));
    panel.chooseTile("s1");
    // There is no wait after choosing: opening must cope with details that have not arrived yet.
    panel.openChosen();
    ASSERT_TRUE(waitFor([&] { return !toasts.messages.empty(); }));
    EXPECT_EQ(toasts.messages[0], t("welcome.samplesDetailNotFound"));
    EXPECT_TRUE(f.openedSamples.empty());
    EXPECT_EQ(f.actionsStarted, 0);
}

TEST(SamplesPanel, ASlowDownloadShowsProgressAndClosingLeavesNoFile) {
    LoopbackHttpsServer server;
    server.answer("/assets/data/samples/index.json",
                  {200, R"({"categories":[],"items":[{"id":"s1","name":{"ja":"棚"},"categoryId":"c","thumbnailUrl":""}]})"});
    server.answer("/assets/data/samples/by-category/c.json",
                  {200, QByteArray::fromStdString(R"({"items":[{"id":"s1","fileUrl":")" + server.baseText() +
                                                  R"(/files/slow.tevro4"}]})")});
    // 6000 bytes in pieces of 1000 with 150 ms between them take most of a second, long enough to
    // see progress and close the panel halfway.
    FakeAnswer slow{200, QByteArray(6000, 'x'), "application/octet-stream"};
    slow.chunkBytes = 1000;
    slow.chunkDelayMs = 150;
    server.answer("/files/slow.tevro4", slow);
    PanelFixture f(server);
    {
        // The inner scope destroys the panel in the middle of the download, while the fixture and
        // its temporary folder live on to be inspected.
        SamplesPanel panel(f.services());
        ASSERT_TRUE(waitFor([&] { return !panel.shownTileIds().empty(); }));
        panel.chooseTile("s1");
        panel.openChosen();
        ASSERT_TRUE(waitFor([&] { return !panel.progressText().isEmpty(); }));
        EXPECT_TRUE(panel.progressText().endsWith(" / 6 KB")) << panel.progressText().toStdString();
    }
    ASSERT_TRUE(waitFor([&] { return server.droppedByClient() == 1; })) << "the download is aborted";
    // Hidden files are listed too, so a leftover partial file with a leading dot would also be
    // found. A folder that was never created counts as empty as well.
    EXPECT_TRUE(QDir(f.appData.path() + "/samples-cache")
                    .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_TRUE(f.openedSamples.empty());
}

}  // namespace
}  // namespace tevro
