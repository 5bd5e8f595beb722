// A desktop host for the update tests: the real updater against a TLS server
// on loopback, the app facts, a scripted install-location answer, and the
// feed client on the same server.
#pragma once

#include <memory>
#include <optional>

#include "app/online/checkForUpdate.h"
#include "config/AppConfig.h"
#include "core/base/LocalStorage.h"
#include "host/AppInfoService.h"
#include "host/HostChannel.h"
#include "host/UpdaterService.h"
#include "onlineTesting.h"

namespace tevro::test {

// Puts a real updater, the app facts and the feed client on one loopback server, joined by a
// command bridge. A test first publishes a manifest and, if wanted, release notes, then calls
// check, which runs the whole update check and waits for its answer. The install location is
// scripted through two fields read when the command arrives, so a test may change them at any time
// before checking.
struct UpdateHost {
    UpdateHost() {
        settings.endpoints = {online.client.endpoints().updater()};
        settings.pubkey = "a configured key";
        UpdaterOptions options;
        // The updater gets the server's certificate separately; the one added to the feed client
        // does not reach it.
        options.extraCertificates = {server.certificate()};
        updater = std::make_unique<UpdaterService>(settings, config.version, options);
        bridge.registerService(*updater);
        bridge.registerService(appFacts);
        bridge.setCommandHandler([this](const CommandRequest& r, const Responder& reply) {
            // Other commands are declined without a reply, so only the location probe is scripted
            // here.
            if (r.name != "check_app_location") {
                return false;
            }
            reply(locationFails ? CommandReply::failure("probe failed") : CommandReply::value(location));
            return true;
        });
        // Made last, once the services and the handler are in place to take its commands.
        channel = std::make_unique<HostChannel>(bridge, "main");
    }

    void publish(const std::string& version, std::optional<std::string> notes) {
        Json manifest = {{"version", version}, {"pub_date", "2026-12-01T00:00:00Z"}};
        // Without notes the key is left out altogether, rather than sent as null or as an empty
        // text.
        if (notes) {
            manifest["notes"] = *notes;
        }
        server.answer("/assets/data/updater.json", {200, QByteArray::fromStdString(manifest.dump())});
    }
    void publishReleaseNotes(const std::string& version, const Json& notes) {
        // Version 4.2.0 is answered at /assets/data/release-notes/4.2.0.json.
        server.answer(QString::fromStdString("/assets/data/release-notes/" + version + ".json"),
                      {200, QByteArray::fromStdString(Json{{"notes", notes}}.dump())});
    }

    std::optional<UpdateInfo> check(const std::string& language = "ja") {
        QObject context;
        // A separate flag is needed because an empty result is a valid answer. After 20 seconds
        // the wait gives up and the result is empty as well, so a timeout looks like no update.
        bool done = false;
        std::optional<UpdateInfo> found;
        checkForUpdate({online.client, storage, [language] { return language; }}, &context,
                       [&](std::optional<UpdateInfo> info) {
                           found = std::move(info);
                           done = true;
                       });
        waitFor([&] { return done; }, 20000);
        return found;
    }

    // The order is part of the set-up: the client needs the server, the bridge the capability, and
    // the app facts the configuration. Destruction runs backwards, so the channel goes before the
    // updater and the bridge.
    LoopbackHttpsServer server;
    LoopbackClient online{server};
    LocalStorage storage;
    AppConfig config = makeAppConfig();
    UpdaterSettings settings;
    MainWindowCapability capability;
    CommandBridge bridge{capability};
    std::unique_ptr<UpdaterService> updater;
    AppInfoService appFacts{config};
    Json location = {{"ok", true}, {"reason", nullptr}, {"path", "/opt/tevrona"}};
    bool locationFails = false;
    std::unique_ptr<HostChannel> channel;
};

}  // namespace tevro::test
