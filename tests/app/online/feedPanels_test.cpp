// The news and how-to panels on loopback feeds.
#include <gtest/gtest.h>

#include <vector>

#include "app/online/HowToVideosPanel.h"
#include "app/online/NewsPanel.h"
#include "app/online/openExternal.h"
#include "app/panels/uiText.h"
#include "onlineTesting.h"
#include "support/core/interfaceLanguage.h"

namespace tevro {
namespace {

using test::LoopbackClient;
using test::LoopbackHttpsServer;
using test::waitFor;

// The entries differ in what they lack. "en2" has no body and an unreadable date but is still
// shown, the entry without an id is dropped, and "ja1" belongs to the other language.
const char* NEWS_FEED = R"({"items":[
  {"id":"ja1","lang":"ja","date":"2026-05-01","category":"release","title":"新版","body":"**太字**"},
  {"id":"en1","lang":"en","date":"2026-05-01","category":"release","title":"New version","body":"Some **bold** text"},
  {"id":"en2","lang":"en","date":"not a date","title":"No body","url":"https://tevrona.example/full"},
  {"lang":"en","date":"2026-05-02","title":"No id"},
  {"id":"en3","lang":"en","date":"2026-05-03","category":"tips","title":"Second body","body":"More"}
]})";

// While an instance lives, addresses are recorded instead of opened, and the destructor puts the
// previous opener back. The lambda holds this, so the object must stay where it was built. The
// vector is declared before the opener so that it exists when the lambda is installed.
struct RecordedAddresses {
    RecordedAddresses() : previous(setAddressOpener([this](const std::string& u) { opened.push_back(u); })) {}
    ~RecordedAddresses() { setAddressOpener(previous); }
    std::vector<std::string> opened;
    AddressOpener previous;
};

TEST(NewsPanel, ShowsOnlyTheInterfaceLanguageAndDropsBrokenItems) {
    LoopbackHttpsServer server;
    server.answer("/assets/data/news.json", {200, NEWS_FEED});
    LoopbackClient online(server);
    {
        // The language is set before the panel is built and holds for this block. Both go away
        // before the English half begins.
        test::InterfaceLanguage japanese("ja");
        NewsPanel panel(online.client);
        // "..." is the text shown while the feed is loading, so any other text means that an
        // answer has been handled.
        ASSERT_TRUE(waitFor([&] { return panel.stateText() != "..."; }));
        EXPECT_EQ(panel.shownIds(), std::vector<std::string>{"ja1"});
    }
    test::InterfaceLanguage english("en");
    NewsPanel panel(online.client);
    ASSERT_TRUE(waitFor([&] { return panel.stateText() != "..."; }));
    EXPECT_EQ(panel.shownIds(), (std::vector<std::string>{"en1", "en2", "en3"}));
}

TEST(NewsPanel, OneBodyOpenAtATimeAndACardWithoutBodyOpensItsLink) {
    LoopbackHttpsServer server;
    server.answer("/assets/data/news.json", {200, NEWS_FEED});
    LoopbackClient online(server);
    test::InterfaceLanguage english("en");
    NewsPanel panel(online.client);
    // Cards are addressed by their place in the filtered list: 0 is "en1", 1 is "en2" and 2 is
    // "en3". They don't exist until the feed has arrived.
    ASSERT_TRUE(waitFor([&] { return panel.shownIds().size() == 3; }));
    // Installed before the first card is activated, so that no click reaches the real opener.
    RecordedAddresses addresses;
    panel.activateCard(0);
    EXPECT_EQ(panel.expandedCard(), 0);
    panel.activateCard(2);
    EXPECT_EQ(panel.expandedCard(), 2);
    // Activating the open card again closes it, and -1 stands for no open card.
    panel.activateCard(2);
    EXPECT_EQ(panel.expandedCard(), -1);
    panel.activateCard(1);
    // Comparing the whole list also shows that the cards with a body opened no address.
    EXPECT_EQ(addresses.opened, std::vector<std::string>{"https://tevrona.example/full"});
}

TEST(NewsPanel, AFeedOfTheWrongShapeShowsTheErrorAndAnEmptyOneSaysSo) {
    test::InterfaceLanguage english("en");
    struct Case {
        test::FakeAnswer answer;
        const char* stateKey;
    };
    // A wrong shape and a server error lead to the same message, while a well-formed feed without
    // items gets a message of its own.
    for (const Case& c : {Case{{200, R"({"items":{}})"}, "welcome.newsLoadError"},
                          Case{{500, "down"}, "welcome.newsLoadError"},
                          Case{{200, R"({"items":[]})"}, "welcome.newsEmpty"}}) {
        LoopbackHttpsServer server;
        server.answer("/assets/data/news.json", c.answer);
        LoopbackClient online(server);
        NewsPanel panel(online.client);
        EXPECT_TRUE(waitFor([&] { return panel.stateText() == uiText(c.stateKey); })) << c.stateKey;
    }
}

TEST(HowToVideosPanel, AnEmptyPlaylistIdShowsTheLoadErrorWithoutARequest) {
    LoopbackHttpsServer server;
    ServiceBases bases = test::loopbackBases(server);
    // Only the playlist id is cleared and the other bases still point at the server, so a request
    // would be seen there if one were sent.
    bases.youtubeHowToPlaylistId.clear();
    LoopbackClient online(server, bases);
    HowToVideosPanel panel(online.client);
    ASSERT_TRUE(waitFor([&] { return panel.stateText() == uiText("welcome.howToLoadError"); }));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(HowToVideosPanel, VideosInPlaylistOrder) {
    LoopbackHttpsServer server;
    // The feed gives position 2 before position 1, so the expected order proves sorting. The entry
    // without a video id would come first at position 0 but is dropped.
    server.answer("/youtube/v3/playlistItems", {200, R"({"items":[
        {"snippet":{"title":"Two","position":2,"resourceId":{"videoId":"v2"}}},
        {"snippet":{"title":"One","position":1,"resourceId":{"videoId":"v1"}}},
        {"snippet":{"title":"Broken","position":0}}]})"});
    LoopbackClient online(server);
    HowToVideosPanel panel(online.client);
    // The answer arrives later, so the test waits until both usable videos are there.
    ASSERT_TRUE(waitFor([&] { return panel.shownVideoIds().size() == 2; }));
    EXPECT_EQ(panel.shownVideoIds(), (std::vector<std::string>{"v1", "v2"}));
}

}  // namespace
}  // namespace tevro
