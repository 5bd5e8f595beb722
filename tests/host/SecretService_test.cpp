// The secure store against a real Secret Service: a private D-Bus session
// with gnome-keyring, started and ended by the test itself. A lock file keeps
// two keyring daemons from running at once (they disturb each other), also
// when the test cases run in processes of their own side by side.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include "bridgeTesting.h"
#include "config/AppContext.h"
#include "host/HostSession.h"
#include "host/KeychainSecretBackend.h"
#include "host/secureStore.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

class SecretServiceTest : public ::testing::Test {
  protected:
    // A set-up that fails must fail the test: GoogleTest would report a failed
    // suite set-up as a skip.
    static void SetUpTestSuite() { setupError = startServices(); }
    void SetUp() override { ASSERT_TRUE(setupError.empty()) << setupError; }

    static std::string startServices() {
        keyringLock = new QLockFile(QDir::tempPath() + "/tevro-test-keyring.lock");
        if (!keyringLock->tryLock(120000))
            return "another keyring test held the lock for two minutes";
        home = new test::TempDir();
        // A session bus that activates no services: only our keyring answers.
        const QString root = QString::fromStdString(home->path().string());
        QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
        busEnv.insert("XDG_DATA_HOME", root + "/data");
        busEnv.insert("XDG_DATA_DIRS", root + "/none");
        bus = new QProcess();
        bus->setProcessEnvironment(busEnv);
        bus->start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!bus->waitForStarted(5000))
            return "dbus-daemon is missing (package dbus-daemon)";
        if (!bus->waitForReadyRead(5000))
            return "dbus-daemon printed no address";
        const QByteArray address = bus->readLine().trimmed();
        if (address.isEmpty())
            return "dbus-daemon printed no address";
        // Before anything in this process talks to a session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qunsetenv("XDG_CURRENT_DESKTOP");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));
        env.insert("HOME", root);
        env.insert("XDG_DATA_HOME", root + "/data");
        env.insert("XDG_RUNTIME_DIR", root);
        keyring = new QProcess();
        keyring->setProcessEnvironment(env);
        keyring->start("gnome-keyring-daemon",
                       {"--foreground", "--unlock", "--components=secrets"});
        if (!keyring->waitForStarted(5000))
            return "gnome-keyring-daemon is missing (package gnome-keyring)";
        // No event loop runs here: push the password out before closing stdin.
        keyring->write("test-keyring-password");
        if (!keyring->waitForBytesWritten(5000))
            return "the keyring did not take its password";
        keyring->closeWriteChannel();
        // Asked before the login keyring exists, the daemon answers with a
        // collection that never appears: wait for the keyring's file.
        const auto login = home->path() / "data/keyrings/login.keyring";
        QElapsedTimer clock;
        clock.start();
        while (!std::filesystem::exists(login) && clock.elapsed() < 15000) QThread::msleep(50);
        if (!std::filesystem::exists(login))
            return "the keyring did not start: " + keyring->readAllStandardError().toStdString();
        // The file can come before the collection is on the bus; a store asked
        // in between fails with "Object does not exist".
        while (!loginCollectionAnswers(address) && clock.elapsed() < 15000) QThread::msleep(100);
        if (!loginCollectionAnswers(address))
            return "the login keyring never appeared on the bus";
        return {};
    }

    static bool loginCollectionAnswers(const QByteArray& address) {
        QProcess ask;
        ask.start("dbus-send",
                  {"--bus=" + QString::fromUtf8(address), "--print-reply",
                   "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets/collection/login",
                   "org.freedesktop.DBus.Properties.Get",
                   "string:org.freedesktop.Secret.Collection", "string:Label"});
        return ask.waitForFinished(3000) && ask.exitStatus() == QProcess::NormalExit &&
               ask.exitCode() == 0;
    }

    static void TearDownTestSuite() {
        for (QProcess* p : {keyring, bus}) {
            if (!p)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(3000);
            delete p;
        }
        keyring = bus = nullptr;
        delete home;
        home = nullptr;
        delete keyringLock;
        keyringLock = nullptr;
    }

    // The daemon needs a moment to claim its name on the bus.
    static std::optional<std::string> setWhenReady(SecretBackend& backend, const std::string& key,
                                                   const std::string& value) {
        QElapsedTimer clock;
        clock.start();
        std::optional<std::string> error;
        do {
            error = secureStoreSet(backend, key, value);
            if (!error)
                return error;
            QThread::msleep(100);
        } while (clock.elapsed() < 10000);
        return error;
    }

    static inline std::string setupError;
    static inline QLockFile* keyringLock = nullptr;
    static inline test::TempDir* home = nullptr;
    static inline QProcess* bus = nullptr;
    static inline QProcess* keyring = nullptr;
};

TEST_F(SecretServiceTest, NonAsciiValuesAndLimitsHoldInTheRealStore) {
    KeychainSecretBackend backend;
    const std::string value = "トークン värde ✓ 🪵";
    const auto error = setWhenReady(backend, "auth.session_token", value);
    ASSERT_FALSE(error) << *error;
    const SecureGet got = secureStoreGet(backend, "auth.session_token");
    ASSERT_TRUE(got.error.empty()) << got.error;
    EXPECT_EQ(got.value, value);

    ASSERT_FALSE(secureStoreSet(backend, "auth.session_token", "second"));
    EXPECT_EQ(secureStoreGet(backend, "auth.session_token").value, "second");

    EXPECT_FALSE(secureStoreDelete(backend, "auth.session_token"));
    EXPECT_FALSE(secureStoreDelete(backend, "auth.session_token"));  // gone: still no error
    const SecureGet gone = secureStoreGet(backend, "auth.session_token");
    EXPECT_TRUE(gone.error.empty()) << gone.error;
    EXPECT_FALSE(gone.value);

    // The limits hold before the store is asked; a refused value keeps the old one.
    const std::string longest(SECURE_STORE_MAX_VALUE_UNITS, 'v');
    EXPECT_FALSE(secureStoreSet(backend, "limit.value", longest));
    EXPECT_EQ(secureStoreGet(backend, "limit.value").value, longest);
    EXPECT_TRUE(secureStoreSet(backend, "limit.value", longest + "v"));
    EXPECT_EQ(secureStoreGet(backend, "limit.value").value, longest);  // the earlier value stays
    EXPECT_FALSE(secureStoreDeleteKeys(backend, {"limit.value", "limit.probe", "never.set"}));
}

// The program's host, built as the program builds it, keeps what it stored in the
// OS store: a second run after the first has ended reads the value back.
TEST_F(SecretServiceTest, TheHostKeepsASecretAcrossRuns) {
    const AppContext context = generate_context({});
    const auto run = [&](const std::function<void(CommandBridge&)>& body) {
        HostOptions options;
        options.folders = UserFolders::underRoot(QString::fromStdString(home->path().string()),
                                                 QString::fromStdString(context.config.identifier));
        HostSession session(context, std::move(options));
        body(session.bridge());
    };
    const std::string token = "セッション-token-1";
    run([&](CommandBridge& bridge) {
        KeychainSecretBackend ready;  // the daemon may still be claiming its name
        ASSERT_FALSE(setWhenReady(ready, "probe", "x"));
        const CommandReply set = test::call(
            bridge, "secure_store_set", Json{{"key", "auth.session_token"}, {"value", token}});
        ASSERT_FALSE(set.isError()) << set.error();
    });
    run([&](CommandBridge& bridge) {
        const CommandReply got =
            test::call(bridge, "secure_store_get", Json{{"key", "auth.session_token"}});
        ASSERT_FALSE(got.isError()) << got.error();
        EXPECT_EQ(got.json(), token);
        EXPECT_FALSE(test::call(bridge, "secure_store_delete_keys",
                                Json{{"keys", {"auth.session_token", "probe"}}})
                         .isError());
    });
}

// Without any credential service the commands fail with the store's messages;
// nothing is kept in memory instead. The session bus a process first talks to
// stays its bus, so the case runs in a fresh copy of this program.
void runCommandsWithoutACredentialService() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tevro-no-bus");
    qunsetenv("XDG_CURRENT_DESKTOP");
    test::TempDir home;
    const AppContext context = generate_context({});
    HostOptions options;
    options.folders = UserFolders::underRoot(QString::fromStdString(home.path().string()),
                                             QString::fromStdString(context.config.identifier));
    HostSession session(context, std::move(options));
    const struct {
        const char* command;
        Json args;
        std::string messageStart;
    } rows[] = {
        {"secure_store_set", Json{{"key", "k"}, {"value", "v"}}, "keyring set 'k' failed: "},
        {"secure_store_get", Json{{"key", "k"}}, "keyring get 'k' failed: "},
        {"secure_store_delete", Json{{"key", "k"}}, "keyring delete 'k' failed: "},
        {"secure_store_delete_keys", Json{{"keys", {"k"}}},
         "delete 'k': keyring delete 'k' failed: "},
    };
    int failures = 0;
    for (const auto& row : rows) {
        const CommandReply reply = test::call(session.bridge(), row.command, row.args);
        if (!reply.isError() || reply.error().rfind(row.messageStart, 0) != 0) {
            std::fprintf(stderr, "%s answered %s\n", row.command,
                         reply.isError() ? reply.error().c_str() : reply.json().dump().c_str());
            ++failures;
        }
    }
    std::exit(failures == 0 ? 0 : 1);
}

TEST(SecretServiceMissing, TheCommandsFailInsteadOfKeepingSecretsInMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runCommandsWithoutACredentialService(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tevro
