// The bridge's contract: names, capability checks, argument refusals with
// their exact texts, the command key, and the application command table.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "bridgeTesting.h"
#include "host/CommandBridge.h"
#include "host/dispatchCommand.h"
#include "host/secureStore.h"

namespace tevro {
namespace {

using test::call;
using test::request;

// Fixture for the tests below. Requests go through the bridge's name and capability checks to
// dispatch_command, which serves them from a command set built over an in-memory secret backend.
// Tests also reach that backend directly, so they can plant a secret or see what a command left
// behind without trusting its reply.
class BridgeTest : public ::testing::Test {
  protected:
    BridgeTest() : bridge(capability), commands(fallbackCommandSet(secrets)) {
        // The handler captures this and reads commands at each request. Its result goes back to
        // the bridge unchanged.
        bridge.setCommandHandler([this](const CommandRequest& r, const Responder& reply) {
            return dispatch_command(r, reply, commands);
        });
    }

    // Declaration order matters here, since members are constructed in it: the bridge's
    // constructor takes capability, and the command set is built from secrets.
    MainWindowCapability capability;
    CommandBridge bridge;
    MemorySecretBackend secrets;
    HostCommandSet commands;
};

// One request and the exact reply text it must get; what only labels the row in a failure message.
struct EdgeCase {
    const char* what;
    const char* name;
    Json args;
    const char* error;  // nullptr: success
};

// The rows pin the order of the checks as well as the texts. An ungranted plugin command stops at
// the ACL, even for a plugin nobody knows, while plugin:tray|new passes the ACL and fails only
// because nothing handles it. Names are compared exactly: the trailing blank survives into the
// message, which is why that text has two spaces before "not found".
TEST_F(BridgeTest, EdgeCasesAnswerWithTheExactTexts) {
    // Arguments are read in a fixed order and the first failure is reported: {"value": true} lacks
    // key and has a wrong value type, yet the error names key. A JSON array as arguments counts as
    // an object without the key.
    const std::vector<EdgeCase> cases = {
        {"trailing blank", "get_device_info ", Json::object(),
         "Command get_device_info  not found"},
        {"capital letter", "Get_device_info", Json::object(), "Command Get_device_info not found"},
        {"missing key", "secure_store_get", Json::object(),
         "invalid args `key` for command `secure_store_get`: command secure_store_get missing "
         "required key key"},
        {"number for a text", "secure_store_set", Json{{"key", "k"}, {"value", 5}},
         "invalid args `value` for command `secure_store_set`: invalid type: integer `5`, expected "
         "a string"},
        {"float for a text", "secure_store_get", Json{{"key", 1.5}},
         "invalid args `key` for command `secure_store_get`: invalid type: floating point `1.5`, "
         "expected a string"},
        {"null for a text", "secure_store_get", Json{{"key", nullptr}},
         "invalid args `key` for command `secure_store_get`: invalid type: null, expected a "
         "string"},
        {"first argument fails first", "secure_store_set", Json{{"value", true}},
         "invalid args `key` for command `secure_store_set`: command secure_store_set missing "
         "required key key"},
        {"text for a list", "secure_store_delete_keys", Json{{"keys", "a"}},
         "invalid args `keys` for command `secure_store_delete_keys`: invalid type: string \"a\", "
         "expected a sequence"},
        {"number inside a list", "secure_store_delete_keys", Json{{"keys", Json::array({"a", 3})}},
         "invalid args `keys` for command `secure_store_delete_keys`: invalid type: integer `3`, "
         "expected a string"},
        {"not an object", "secure_store_delete", Json::array(),
         "invalid args `key` for command `secure_store_delete`: command secure_store_delete "
         "missing required key key"},
        {"extra keys ignored", "secure_store_get", Json{{"key", "k"}, {"extra", 1}, {"app", "x"}},
         nullptr},
        {"empty list", "secure_store_delete_keys", Json{{"keys", Json::array()}}, nullptr},
        {"probe with extra keys", "get_hardware_info", Json{{"anything", 1}}, nullptr},
        {"ungranted fs command", "plugin:fs|ftruncate", Json::object(),
         "Command plugin:fs|ftruncate not allowed by ACL"},
        {"ungranted window setter", "plugin:window|set_fullscreen", Json{{"value", true}},
         "Command plugin:window|set_fullscreen not allowed by ACL"},
        {"ungranted confirm", "plugin:dialog|confirm", Json::object(),
         "Command plugin:dialog|confirm not allowed by ACL"},
        {"unknown plugin", "plugin:nothing|here", Json::object(),
         "Command plugin:nothing|here not allowed by ACL"},
        {"granted but not offered", "plugin:tray|new", Json::object(),
         "Command plugin:tray|new not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandReply reply = call(bridge, c.name, c.args);
        if (c.error) {
            // ASSERT leaves the whole test, so error() is not compared on a reply that succeeded;
            // the rows after it then do not run.
            ASSERT_TRUE(reply.isError());
            EXPECT_EQ(reply.error(), c.error);
        } else {
            EXPECT_FALSE(reply.isError()) << reply.error();
        }
    }
}

TEST_F(BridgeTest, BytesPayloadIsRefusedForJsonArguments) {
    CommandRequest r = request(bridge, "secure_store_get");
    // Replaces the JSON arguments with raw bytes. The refusal must say so, and not report the key
    // as merely missing.
    r.body = QByteArray("raw");
    const CommandReply reply = call(bridge, r);
    ASSERT_TRUE(reply.isError());
    EXPECT_EQ(reply.error(),
              "invalid args `key` for command `secure_store_get`: command secure_store_get "
              "expected a value for key key "
              "but the IPC call used a bytes payload");
}

// The text "a" is also the name of the stored secret, so a reader that took a lone text as a list
// of one would delete it and fail the last check.
TEST_F(BridgeTest, DeleteKeysGivenATextDeletesNothing) {
    // secureStoreSet gives a result that tests false on success, hence ASSERT_FALSE for a store
    // that must work.
    ASSERT_FALSE(secureStoreSet(secrets, "a", "1"));
    EXPECT_TRUE(call(bridge, "secure_store_delete_keys", Json{{"keys", "a"}}).isError());
    EXPECT_TRUE(secrets.has(SECURE_STORE_SERVICE, "a"));
}

TEST_F(BridgeTest, WrongOrMissingCommandKeyIsRefusedBeforeAnythingRuns) {
    ASSERT_FALSE(secureStoreSet(secrets, "a", "1"));
    // An empty key, a wrong one, and the right one with a character added. The last would pass if
    // only the beginning were compared.
    for (const std::string& key : {std::string(), std::string("0000"), bridge.commandKey() + "0"}) {
        CommandRequest r = request(bridge, "secure_store_delete", Json{{"key", "a"}});
        r.commandKey = key;
        const CommandReply reply = call(bridge, r);
        ASSERT_TRUE(reply.isError());
        EXPECT_EQ(reply.error(), "invalid command key");
    }
    // The refused command was a delete, so the secret still being there shows it did not run
    // before the refusal.
    EXPECT_TRUE(secrets.has(SECURE_STORE_SERVICE, "a"));
}

TEST_F(BridgeTest, CommandKeyIsRandomPerRun) {
    // A second bridge in the same process is enough to show the key belongs to each bridge and is
    // not a shared constant.
    CommandBridge other(capability);
    EXPECT_EQ(bridge.commandKey().size(), 32u);
    EXPECT_NE(bridge.commandKey(), other.commandKey());
}

TEST_F(BridgeTest, GrantsHoldOnlyForTheMainWindowAndLocalRequests) {
    // Each of the two refused requests changes one field, window label or origin, so each
    // condition is shown to refuse by itself.
    CommandRequest fromOther = request(bridge, "plugin:app|version");
    fromOther.windowLabel = "second";
    EXPECT_EQ(call(bridge, fromOther).error(), "Command plugin:app|version not allowed by ACL");
    CommandRequest remote = request(bridge, "plugin:app|version");
    remote.origin = CommandOrigin::Remote;
    EXPECT_EQ(call(bridge, remote).error(), "Command plugin:app|version not allowed by ACL");
    // The application's own commands carry no grant and are not checked.
    CommandRequest probe = request(bridge, "get_device_info");
    probe.windowLabel = "second";
    EXPECT_FALSE(call(bridge, probe).isError());
}

// Compares the dumped text, which fixes the key order and shows that unknown values are sent as
// null, not left out. The expected text includes the application version, so it must change along
// with it.
TEST_F(BridgeTest, ProbeRecordsKeepTheirKeyOrder) {
    const CommandReply device = call(bridge, "get_device_info");
    EXPECT_EQ(device.json().dump(),
              R"({"deviceName":"unknown","osName":"Unknown","appVersion":"4.1.7"})");
    const CommandReply hardware = call(bridge, "get_hardware_info");
    EXPECT_EQ(hardware.json().dump(), R"({"totalMemoryMb":null,"cpuBrand":null,"cpuCores":null})");
    const CommandReply location = call(bridge, "check_app_location");
    EXPECT_EQ(location.json().dump(), R"({"ok":true,"reason":null,"path":""})");
}

TEST_F(BridgeTest, SecureStoreCommandsRoundTrip) {
    // A key never stored reads as null, not as an error.
    EXPECT_TRUE(call(bridge, "secure_store_get", Json{{"key", "never"}}).json().is_null());
    EXPECT_TRUE(
        call(bridge, "secure_store_set", Json{{"key", "k"}, {"value", "一"}}).json().is_null());
    // Setting the same key again replaces the value, and the next read must return the newer text
    // with its non-ASCII characters intact.
    EXPECT_TRUE(
        call(bridge, "secure_store_set", Json{{"key", "k"}, {"value", "値 ✓"}}).json().is_null());
    EXPECT_EQ(call(bridge, "secure_store_get", Json{{"key", "k"}}).json(), "値 ✓");
    EXPECT_TRUE(call(bridge, "secure_store_delete", Json{{"key", "k"}}).json().is_null());
    // Deleting a key that is already gone succeeds as well.
    EXPECT_TRUE(call(bridge, "secure_store_delete", Json{{"key", "k"}}).json().is_null());
    EXPECT_TRUE(call(bridge, "secure_store_get", Json{{"key", "k"}}).json().is_null());
}

TEST_F(BridgeTest, RepliesArriveLaterNeverInsideInvoke) {
    bool answered = false;
    bridge.invoke(request(bridge, "get_device_info"), [&](CommandReply) { answered = true; });
    // EXPECT, not ASSERT: the pending callback refers to the local answered, so the test must go
    // on to the wait below even when this fails.
    EXPECT_FALSE(answered);
    // Waits on a second request; the first was sent earlier, so its reply must have arrived by the
    // time this one does.
    test::waitForReply(
        [&](Responder::Callback done) { bridge.invoke(request(bridge, "get_device_info"), done); });
    EXPECT_TRUE(answered);
}

// Stands in for the file service: its commands throw, on the worker or at once.
class ThrowingService : public PlatformService {
  public:
    explicit ThrowingService(CommandBridge& bridge) : _bridge(bridge) {}
    std::string pluginName() const override { return "fs"; }
    // Receives the name after the "|". True means the command was taken, false that this service
    // does not offer it.
    bool handle(const std::string& command, const CommandRequest&,
                const Responder& reply) override {
        if (command == "read_file") {
            // The return type is spelled out because a lambda that only throws would otherwise
            // return void.
            answerFromWorker(_bridge, reply, []() -> CommandReply { throw std::bad_alloc(); });
        } else if (command == "read_text_file") {
            answerFromWorker(_bridge, reply,
                             []() -> CommandReply { throw std::runtime_error("broken read"); });
        } else if (command == "stat") {
            // Leaves handle itself without touching reply, so here the bridge has to catch the
            // exception and answer.
            throw std::invalid_argument("bad stat");
        } else {
            return false;
        }
        return true;
    }

  private:
    CommandBridge& _bridge;
};

// An exception in a host command used to end the program from the worker.
TEST_F(BridgeTest, ACommandThatThrowsAnswersWithItsError) {
    ThrowingService service(bridge);
    bridge.registerService(service);
    // bad_alloc gets a fixed text of its own, whereas the next two replies carry the exception's
    // what().
    EXPECT_EQ(call(bridge, "plugin:fs|read_file").error(), "Cannot allocate memory");
    EXPECT_EQ(call(bridge, "plugin:fs|read_text_file").error(), "broken read");
    EXPECT_EQ(call(bridge, "plugin:fs|stat").error(), "bad stat");
    // exists passes the ACL and reaches the service, which returns false; hence "not found" and
    // not "not allowed by ACL".
    EXPECT_EQ(call(bridge, "plugin:fs|exists").error(), "Command plugin:fs|exists not found");
}

}  // namespace
}  // namespace tevro
