// The application-side wrappers, with and without the host.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/online/hostInfo.h"
#include "host/HostChannel.h"
#include "host/isDesktopShell.h"

namespace tevro {
namespace {

// Runs the wrappers for device info, hardware info and install location twice over: with no host,
// where fallbacks answer, and with a scripted host that counts commands by name. Each wrapper
// replies through a callback, so a test starts the call and turns an event loop until the callback
// raises a flag. The counts show what is kept between uses: a successful device answer, a hardware
// answer even when it failed, and never the location. Kept answers outlive a test, so they must be
// cleared around each one.
template <typename Start>
void waitUntil(bool& done, Start start) {
    // A callback that runs during this call has already set the flag before the loop exists; the
    // first timer tick then ends the loop.
    start();
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    timer.start(1);
    // After five seconds the loop ends without reporting anything, so the caller's expectations
    // must fail on the values it started with.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
}

// A bridge whose application commands are scripted per test.
struct ScriptedHost {
    ScriptedHost() : bridge(capability), channel(bridge, "main") {
        // The handler captures this object, and it calls answer without a check, so a test has to
        // set answer before the first command. Counting comes before the reply, so rejected
        // commands count too.
        bridge.setCommandHandler([this](const CommandRequest& r, const Responder& reply) {
            ++calls[r.name];
            reply(answer(r));
            return true;
        });
        resetHostInfoCache();
    }
    // Keeps this test's scripted answers from being served to the next one.
    ~ScriptedHost() { resetHostInfoCache(); }

    // Declaration order matters: the bridge is built on the capability and the channel on the
    // bridge, and they are torn down in reverse.
    MainWindowCapability capability;
    CommandBridge bridge;
    HostChannel channel;
    std::map<std::string, int> calls;
    std::function<CommandReply(const CommandRequest&)> answer;
};

TEST(HostInfo, WithoutTheHostTheFallbacksAnswer) {
    resetHostInfoCache();
    ASSERT_FALSE(isDesktopShell());
    bool done = false;
    DeviceInfoResult device;
    // Starts filled, so the all-empty expectation below cannot pass when the callback never ran.
    HardwareInfo hardware{1, "x", 1};
    waitUntil(done, [&] {
        getDeviceInfo([&](DeviceInfoResult r) {
            device = r;
            getHardwareInfo([&](HardwareInfo h) {
                hardware = h;
                done = true;
            });
        });
    });
    ASSERT_TRUE(device.info);
    EXPECT_EQ(device.info->deviceName, "browser-dummy");
    EXPECT_EQ(device.info->appVersion, "4.0.0-dev");
    EXPECT_FALSE(hardware.totalMemoryMb || hardware.cpuBrand || hardware.cpuCores);
}

TEST(HostInfo, ARejectedDeviceInfoIsAskedAgain) {
    ScriptedHost host;
    EXPECT_TRUE(isDesktopShell());
    int round = 0;
    // Only the first command fails. A third one would succeed just like the second, so the call
    // count is what proves that the answer was kept.
    host.answer = [&](const CommandRequest&) {
        return ++round == 1
                   ? CommandReply::failure("busy")
                   : CommandReply::value(
                         Json{{"deviceName", "pc"}, {"osName", "Linux"}, {"appVersion", "4.1.7"}});
    };
    for (int i = 0; i < 3; ++i) {
        bool done = false;
        DeviceInfoResult result;
        waitUntil(done, [&] {
            getDeviceInfo([&](DeviceInfoResult r) {
                result = r;
                done = true;
            });
        });
        if (i == 0)
            EXPECT_EQ(result.error, "busy");
        else
            EXPECT_EQ(result.info->deviceName, "pc");
    }
    // Once answered it is kept: the third use asked nobody.
    EXPECT_EQ(host.calls["get_device_info"], 2);
}

TEST(HostInfo, ARejectedHardwareInfoBecomesTheAllNullRecordAndStays) {
    ScriptedHost host;
    host.answer = [](const CommandRequest&) { return CommandReply::failure("no"); };
    for (int i = 0; i < 2; ++i) {
        bool done = false;
        HardwareInfo info{1, "x", 1};
        waitUntil(done, [&] {
            getHardwareInfo([&](HardwareInfo h) {
                info = h;
                done = true;
            });
        });
        EXPECT_FALSE(info.totalMemoryMb || info.cpuBrand || info.cpuCores);
    }
    // Two uses, one command: unlike device info, a failure here is remembered as the empty record.
    EXPECT_EQ(host.calls["get_hardware_info"], 1);
}

TEST(HostInfo, LocationIsAskedOnEveryUse) {
    ScriptedHost host;
    host.answer = [](const CommandRequest&) {
        return CommandReply::value(
            Json{{"ok", true}, {"reason", nullptr}, {"path", "/opt/tevro4"}});
    };
    for (int i = 0; i < 2; ++i) {
        bool done = false;
        std::optional<AppLocationStatus> status;
        waitUntil(done, [&] {
            checkAppLocation([&](std::optional<AppLocationStatus> s, std::string) {
                status = s;
                done = true;
            });
        });
        ASSERT_TRUE(status);
        EXPECT_EQ(status->path, "/opt/tevro4");
    }
    // Two uses, two commands, although the first answer was a success.
    EXPECT_EQ(host.calls["check_app_location"], 2);
}

}  // namespace
}  // namespace tevro
