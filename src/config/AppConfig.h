// The host's compiled-in configuration: product, identifier, version, the one
// window, the command-line and updater settings, and the package facts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string preRelease;
    std::string build;

    std::string toString() const;
    friend bool operator==(const SemVer&, const SemVer&) = default;
};

// Parses "MAJOR.MINOR.PATCH[-pre][+build]" strictly (no leading zeros, no blanks).
std::optional<SemVer> parseSemVer(const std::string& text);

struct MainWindowConfig {
    std::string label = "main";
    bool create = true;
    std::string url = "index.html";
    std::string title = "Tevrona";
    int width = 1400;
    int height = 900;
    int minWidth = 1000;
    int minHeight = 700;
    bool center = false;
    // Drops reach the application layer as ordinary drag-and-drop events.
    bool dragDropEnabled = false;
    // The native frame exists at creation; the set-up hook switches it off.
    bool decorations = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool visible = true;
    bool focus = true;
    bool fullscreen = false;
    bool maximized = false;
    bool alwaysOnTop = false;
    bool zoomHotkeysEnabled = false;
};

struct CliArg {
    std::string name;
    int index = 1;
    bool takesValue = true;
    std::string description;
};

struct CliSettings {
    std::string description;
    std::vector<CliArg> args;
};

enum class InstallMode { Passive, BasicUi, Quiet };

struct UpdaterSettings {
    std::vector<std::string> endpoints;
    // A minisign public key file, base64 of its two lines.
    std::string pubkey;
    InstallMode installMode = InstallMode::Passive;
};

struct AppConfig {
    std::string productName;
    std::string identifier;
    std::string version;
    std::vector<MainWindowConfig> windows;
    CliSettings cli;
    UpdaterSettings updater;
};

struct AppPackageInfo {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string crateName;
};

// The program's version ("4.1.7"), as the build defines it.
const char* appVersionText();

// The configuration as the program ships it. Throws std::runtime_error when
// the compiled-in version text is not a semantic version.
AppConfig makeAppConfig();
// The program's one positional argument: the design to open.
CliSettings programCliSettings();
AppPackageInfo makePackageInfo();

// The bases of the maker's web services, as the build settings give them; none ends with "/".
struct ServiceBases {
    std::string siteBase;       // the maker's web site
    std::string assetsBaseUrl;  // its static asset host: feeds under "/data/", the manual under "/manual/"
    std::string youtubeApiBase;  // the video service's Data API, ending in "/youtube/v3"
    std::string youtubeWebHost;  // the video service's public web host
    std::string youtubeApiKey;   // sent with every Data API request; empty unless the build gives one
    std::string youtubeHowToPlaylistId;  // empty: no how-to playlist configured
};
ServiceBases serviceBases();

// The hosts of the price searches, as the build settings give them
// (the record is in core/catalog/priceSearch.h).
struct PriceSearchHosts;
PriceSearchHosts priceSearchHosts();

// The update manifest address on the asset host.
std::string updateEndpoint();

}  // namespace tevro
