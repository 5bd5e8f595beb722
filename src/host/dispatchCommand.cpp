// The application command table.
#include "host/dispatchCommand.h"

#include <map>

#include "config/AppConfig.h"
#include "host/CommandArgs.h"
#include "host/hostRecords.h"
#include "host/secureStore.h"

namespace tevro {
namespace {

using Command = std::function<CommandReply(CommandArgs&, HostCommandSet&)>;

// An engaged optional means failure even if its text is empty; only an absent one is answered with
// null.
CommandReply nullOrError(const std::optional<std::string>& error) {
    return error ? CommandReply::failure(*error) : CommandReply::value(nullptr);
}

// Built on first use and shared by later calls. The entries capture nothing: arguments and the
// command set come in as parameters, so one table serves any HostCommandSet. Each entry that takes
// arguments reads them first and tests args.ok() before it touches the secret store, so a
// malformed request changes nothing.
const std::map<std::string, Command>& commandTable() {
    static const std::map<std::string, Command> TABLE = {
        {"get_device_info",
         [](CommandArgs&, HostCommandSet& c) { return CommandReply::value(c.deviceInfo()); }},
        {"get_hardware_info",
         [](CommandArgs&, HostCommandSet& c) { return CommandReply::value(c.hardwareInfo()); }},
        {"check_app_location",
         [](CommandArgs&, HostCommandSet& c) { return CommandReply::value(c.appLocation()); }},
        {"secure_store_get",
         [](CommandArgs& args, HostCommandSet& c) {
             const std::string key = args.string("key");
             if (!args.ok())
                 return args.failure();
             // Three outcomes: an error text becomes a failure, a stored value is returned as a
             // string, and a missing value is a success with null. A stored empty string therefore
             // comes back as "" and stays distinct from null.
             SecureGet got = secureStoreGet(*c.secrets, key);
             if (!got.error.empty())
                 return CommandReply::failure(got.error);
             return CommandReply::value(got.value ? Json(*got.value) : Json(nullptr));
         }},
        {"secure_store_set",
         [](CommandArgs& args, HostCommandSet& c) {
             // Both arguments are read, in this order, before the single check.
             const std::string key = args.string("key");
             const std::string value = args.string("value");
             if (!args.ok())
                 return args.failure();
             return nullOrError(secureStoreSet(*c.secrets, key, value));
         }},
        {"secure_store_delete",
         [](CommandArgs& args, HostCommandSet& c) {
             const std::string key = args.string("key");
             if (!args.ok())
                 return args.failure();
             return nullOrError(secureStoreDelete(*c.secrets, key));
         }},
        {"secure_store_delete_keys",
         [](CommandArgs& args, HostCommandSet& c) {
             // The whole list goes to the store in one call, and the command gives one answer for
             // all keys together.
             const auto keys = args.stringList("keys");
             if (!args.ok())
                 return args.failure();
             return nullOrError(secureStoreDeleteKeys(*c.secrets, keys));
         }},
    };
    return TABLE;
}

}  // namespace

// The set keeps only a pointer to the backend, so the backend must outlive the set and its copies.
// The probes capture nothing and build their record anew on each call.
HostCommandSet fallbackCommandSet(SecretBackend& secrets) {
    HostCommandSet set;
    set.deviceInfo = [] { return toJson(DeviceInfo{"unknown", "Unknown", appVersionText()}); };
    set.hardwareInfo = [] { return toJson(HardwareInfo{}); };
    set.appLocation = [] { return toJson(AppLocationStatus{}); };
    set.secrets = &secrets;
    return set;
}

// The command runs and its reply is sent before this returns true. The set must be complete by
// then: table entries call the probes and dereference secrets without testing them, and calling an
// empty std::function throws.
bool dispatch_command(const CommandRequest& request, const Responder& reply,
                      HostCommandSet& commands) {
    const auto it = commandTable().find(request.name);
    // Nothing has been replied at this point, so the caller is free to offer the request
    // elsewhere.
    if (it == commandTable().end())
        return false;
    CommandArgs args(request, request.name);
    reply(it->second(args, commands));
    return true;
}

}  // namespace tevro
