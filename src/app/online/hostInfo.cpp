// Host command wrappers with their caching rules and fallbacks.
#include "app/online/hostInfo.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "host/HostChannel.h"
#include "host/isDesktopShell.h"

namespace tevro {
namespace {

// Sends named commands with JSON arguments over the installed host channel and turns the replies
// into records or error texts for callbacks. Device and hardware answers are kept in two globals,
// and later calls are answered from them without asking again. A wrapper checks for the desktop
// shell before it uses the channel. Answers made here, from a kept value or a fallback, go through
// the event queue, so the caller has returned before its callback runs.
constexpr const char* NO_HOST = "the desktop host is not running";

std::optional<DeviceInfo> g_deviceInfo;
std::optional<HardwareInfo> g_hardwareInfo;

// Needs a living application object. The work runs in that object's thread when its event loop
// next takes up queued calls.
void later(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Call only after isDesktopShell() has said yes, since the installed channel is used without a
// null check.
void invoke(const std::string& name, Json args, std::function<void(CommandReply)> done) {
    HostChannel::installed()->invoke(name, std::move(args), std::move(done));
}

// Adapts a callback that wants only an error text: an empty string means success, and the reply's
// JSON is dropped.
std::function<void(CommandReply)> errorOnly(std::function<void(std::string)> done) {
    return [done = std::move(done)](CommandReply reply) {
        done(reply.isError() ? reply.error() : std::string());
    };
}

}  // namespace

void askHostVersion(std::function<void(std::optional<std::string>)> done) {
    if (!isDesktopShell()) {
        return;
    }
    invoke("plugin:app|version", Json::object(), [done](CommandReply reply) {
        if (!reply.isError() && reply.json().is_string()) {
            done(reply.json().get<std::string>());
        }
    });
}

DeviceInfo browserDeviceInfo() {
    // There is no browser user-agent text here.
    return {"browser-dummy", "unknown-browser", "4.0.0-dev"};
}

void getDeviceInfo(std::function<void(DeviceInfoResult)> done) {
    // The record is copied into the queued call, so a cache reset before it runs does not change
    // the answer.
    if (g_deviceInfo)
        return later([done, info = *g_deviceInfo] { done({info, {}}); });
    if (!isDesktopShell()) {
        g_deviceInfo = browserDeviceInfo();
        return later([done, info = *g_deviceInfo] { done({info, {}}); });
    }
    // The cache fills only when the reply arrives, so a second call made before then sends the
    // command again.
    invoke("get_device_info", Json::object(), [done](CommandReply reply) {
        if (reply.isError())
            return done({std::nullopt, reply.error()});
        // Stored before the callback runs, so a getDeviceInfo call made inside it already finds
        // the kept record.
        g_deviceInfo = deviceInfoFromJson(reply.json());
        done({g_deviceInfo, {}});
    });
}

void getHardwareInfo(std::function<void(HardwareInfo)> done) {
    if (g_hardwareInfo)
        return later([done, info = *g_hardwareInfo] { done(info); });
    if (!isDesktopShell()) {
        g_hardwareInfo = HardwareInfo{};
        return later([done] { done(HardwareInfo{}); });
    }
    invoke("get_hardware_info", Json::object(), [done](CommandReply reply) {
        // Unlike device info, a failure is kept as the default record, and the host is not asked
        // again until the cache is reset.
        g_hardwareInfo = reply.isError() ? HardwareInfo{} : hardwareInfoFromJson(reply.json());
        done(*g_hardwareInfo);
    });
}

void checkAppLocation(std::function<void(std::optional<AppLocationStatus>, std::string)> done) {
    if (!isDesktopShell())
        return later([done] { done(std::nullopt, NO_HOST); });
    invoke("check_app_location", Json::object(), [done](CommandReply reply) {
        if (reply.isError())
            return done(std::nullopt, reply.error());
        done(appLocationFromJson(reply.json()), {});
    });
}

void resetHostInfoCache() {
    g_deviceInfo.reset();
    g_hardwareInfo.reset();
}

void secureStoreGet(const std::string& key,
                    std::function<void(std::optional<std::string>, std::string)> done) {
    if (!isDesktopShell())
        return later([done] { done(std::nullopt, NO_HOST); });
    invoke("secure_store_get", Json{{"key", key}}, [done](CommandReply reply) {
        if (reply.isError())
            return done(std::nullopt, reply.error());
        // A reply that is not text, such as null, gives no value and an empty error. Callers must
        // test the error to tell this from a failure.
        if (reply.json().is_string())
            return done(reply.json().get<std::string>(), {});
        done(std::nullopt, {});
    });
}

void secureStoreSet(const std::string& key, const std::string& value,
                    std::function<void(std::string)> done) {
    if (!isDesktopShell())
        return later([done] { done(NO_HOST); });
    invoke("secure_store_set", Json{{"key", key}, {"value", value}}, errorOnly(std::move(done)));
}

void secureStoreDelete(const std::string& key, std::function<void(std::string)> done) {
    if (!isDesktopShell())
        return later([done] { done(NO_HOST); });
    invoke("secure_store_delete", Json{{"key", key}}, errorOnly(std::move(done)));
}

void secureStoreDeleteKeys(const std::vector<std::string>& keys,
                           std::function<void(std::string)> done) {
    if (!isDesktopShell())
        return later([done] { done(NO_HOST); });
    // All keys travel as one array in one command, so there is a single reply and a single error
    // text for the whole list.
    invoke("secure_store_delete_keys", Json{{"keys", keys}}, errorOnly(std::move(done)));
}

}  // namespace tevro
