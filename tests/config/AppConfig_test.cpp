// The compiled-in configuration, the capability set and the file scope.
#include <gtest/gtest.h>

#include "config/AppContext.h"
#include "core/catalog/priceSearch.h"

namespace tevro {
namespace {

// The expected values are written out here instead of being read from the configuration, so
// changing one of them in the program needs the same change in this test.
TEST(AppConfig, HoldsTheProgramsValues) {
    const AppContext context = generate_context({});
    const AppConfig& c = context.config;
    EXPECT_EQ(c.productName, "Tevrona");
    EXPECT_EQ(c.identifier, "com.vanq.tevrona.desktop");
    EXPECT_EQ(c.version, "4.1.7");
    // The element is read on the next line, so a wrong count has to stop the test.
    ASSERT_EQ(c.windows.size(), 1u);
    const MainWindowConfig& w = c.windows[0];
    EXPECT_EQ(w.label, "main");
    // Pairing the numbers checks width and height in one comparison.
    EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1400, 900));
    EXPECT_EQ(std::make_pair(w.minWidth, w.minHeight), std::make_pair(1000, 700));
    EXPECT_FALSE(w.dragDropEnabled);
    EXPECT_TRUE(w.decorations);
    ASSERT_EQ(c.cli.args.size(), 1u);
    EXPECT_EQ(c.cli.args[0].name, "file");
    EXPECT_EQ(c.cli.args[0].index, 1);
    EXPECT_EQ(c.cli.args[0].description, "起動時に開く .tevro / .tevro4 ファイルのパス");
    EXPECT_EQ(c.cli.description, "Tevrona V4 - DIY 設計支援ソフト");
    ASSERT_EQ(c.updater.endpoints.size(), 1u);
    // Only the scheme and the end of the path are fixed; the host between them is left open.
    EXPECT_TRUE(c.updater.endpoints[0].starts_with("https://"));
    EXPECT_TRUE(c.updater.endpoints[0].ends_with("/data/updater.json"));
    EXPECT_EQ(c.updater.installMode, InstallMode::Passive);
    // The package carries its version as parsed numbers, apart from the text checked above, and
    // the two must agree.
    EXPECT_EQ(context.package.version, (SemVer{4, 1, 7, {}, {}}));
    EXPECT_EQ(context.package.authors, "VANQ");
    EXPECT_EQ(context.package.description, "Tevrona Desktop v4");
    EXPECT_EQ(context.package.crateName, "tevrona-desktop");
    EXPECT_EQ(context.defaultWindowIcon.width, 32);
    // 32 x 32 pixels at 4 bytes each give 4096, so this also fixes the height at 32.
    EXPECT_EQ(context.defaultWindowIcon.rgba.size(), 4096u);
}

// The host macros are string literals joined in at compile time, so the expected addresses follow
// the build settings. The space in "a b" must come out as %20, in a query and in a path alike.
TEST(PriceSearchHosts, TheBuildSettingsReachTheAddresses) {
    const PriceSearchHosts hosts = priceSearchHosts();
    const struct {
        const char* site;
        std::string address;
    } cases[] = {
        {"google-jp", "https://" TEVRO_PRICE_SEARCH_GOOGLE_JP "/search?q=a%20b&hl=ja"},
        {"google-com", "https://" TEVRO_PRICE_SEARCH_GOOGLE_COM "/search?q=a%20b&hl=en"},
        {"amazon-jp", "https://" TEVRO_PRICE_SEARCH_AMAZON_JP "/s?k=a%20b"},
        {"amazon-com", "https://" TEVRO_PRICE_SEARCH_AMAZON_COM "/s?k=a%20b"},
        {"rakuten", "https://" TEVRO_PRICE_SEARCH_RAKUTEN "/search/mall/a%20b/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(priceSearchUrl(c.site, "a b", hosts), c.address) << c.site;
    }
}

TEST(SemVer, ParsesStrictly) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"4.1.7", true},    {"0.0.0", true},   {"1.2.3-beta.1+b5", true}, {"4.1", false},
        {"4.1.7.1", false}, {"04.1.7", false}, {"4.1.x", false},          {" 4.1.7", false},
        {"", false},        {"4.1.7-", false}, {"4..7", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(parseSemVer(text).has_value(), ok) << text;
    // Writing the parsed version out again must give back the same text, pre-release and build
    // parts included.
    EXPECT_EQ(parseSemVer("1.2.3-beta.1+b5")->toString(), "1.2.3-beta.1+b5");
}

TEST(MainWindowCapability, GrantsItsKeysToTheMainWindowOnly) {
    const MainWindowCapability capability;
    // The main window's grant is a fixed list of 127 keys; a key more or less is a
    // permission given or taken away, never a side effect of other work.
    EXPECT_EQ(capability.keys().size(), 127u);
    // Each refusal differs from the granted call in one point, first the window and then the
    // origin, so a failure shows which of the two checks has gone.
    for (const char* key :
         {"plugin:fs|read_file", "plugin:dialog|save", "plugin:window|start_dragging",
          "plugin:cli|cli_matches", "plugin:process|restart", "plugin:fs|scope-app-index"}) {
        EXPECT_TRUE(capability.allows(key, "main", CommandOrigin::Local)) << key;
        EXPECT_FALSE(capability.allows(key, "other", CommandOrigin::Local)) << key;
        EXPECT_FALSE(capability.allows(key, "main", CommandOrigin::Remote)) << key;
    }
    // These keys must be missing from the list itself, so no window or origin is passed.
    for (const char* key :
         {"plugin:fs|ftruncate", "plugin:window|set_fullscreen", "plugin:dialog|confirm",
          "plugin:process|exit", "plugin:shell|execute", "plugin:clipboard-manager|read_image",
          "plugin:window|set_decorations", "plugin:webview|print", "get_device_info"}) {
        EXPECT_FALSE(capability.contains(key)) << key;
    }
}

TEST(FsScope, GlobsAndVariables) {
    const std::vector<std::tuple<const char*, const char*, bool>> globs = {
        {"**", "/any/where/at/all", true},
        {"/a/**", "/a", true},
        {"/a/**", "/a/b/c", true},
        {"/a/**", "/ab", false},
        {"/a/*", "/a/b", true},
        {"/a/*", "/a/b/c", false},
        {"/a/*.txt", "/a/x.txt", true},
        {"/a/?", "/a/bc", false},
        {"/a/**/c", "/a/c", true},
        {"/a/**/c", "/a/x/y/c", true},
        {"/a/**/c", "/a/x/y/d", false},
    };
    for (const auto& [glob, path, ok] : globs)
        EXPECT_EQ(globMatches(glob, path), ok) << glob << " " << path;

    // $APPDATA is replaced from the map before matching. "secret/k" fits both patterns and is
    // refused, so a denial outweighs a grant.
    const FsScope narrow({"$APPDATA/**"}, {"$APPDATA/secret/**"}, {{"APPDATA", "/home/u/data"}});
    EXPECT_TRUE(narrow.admits("/home/u/data/x.json"));
    EXPECT_FALSE(narrow.admits("/home/u/data/secret/k"));
    // As plain text this path begins with the allowed folder, yet its ".." leads out of it, so it
    // must be refused.
    EXPECT_FALSE(narrow.admits("/home/u/data/../other"));
    EXPECT_FALSE(narrow.admits("relative/x"));

    // With no variables given, the standard scope still lists its seven patterns and admits an
    // absolute path outside the user's folders.
    const FsScope standard = FsScope::standard({});
    EXPECT_TRUE(standard.admits("/etc/hostname"));
    EXPECT_EQ(standard.allowed().size(), 7u);
    EXPECT_TRUE(standard.denied().empty());
}

}  // namespace
}  // namespace tevro
