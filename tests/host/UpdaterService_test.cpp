// The updater against a TLS server on loopback, with keys, packages and
// signatures made here by minisign, whose own verdict each case must match.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include "bridgeTesting.h"
#include "core/base/base64.h"
#include "host/UpdaterService.h"
#include "host/minisignVerify.h"
#include "host/semVerOrder.h"
#include "host/updateInstaller.h"
#include "support/qt/LoopbackHttpsServer.h"

namespace tevro {
namespace {

using test::FakeAnswer;
using test::LoopbackHttpsServer;

// Checks UpdaterService end to end against a loopback HTTPS server, and tests the signature,
// manifest and version-order readers on their own. The fixture publishes a manifest and a package,
// builds a service over a temporary download folder, sends it a command, waits for the reply and
// counts the files left behind. Keys and signatures come from the minisign program, which must
// therefore be installed where QProcess can find it. Settings and limits reach the service when it
// is built, so a test that changes them does so before calling service().
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates, so a file name reused by the next case holds just the new bytes.
// The assertion leaves only this helper; the calling test records the failure and goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// True only when minisign ran to its end within 20 seconds and exited with 0. A program that can't
// be started, crashes or hangs counts as false, the same as a refused signature.
bool runMinisign(const QStringList& arguments) {
    QProcess process;
    process.start("minisign", arguments);
    // With its input closed, a prompt in minisign reads end of file instead of waiting out the 20
    // seconds.
    process.closeWriteChannel();
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

std::string base64Of(const QByteArray& bytes) {
    return encodeBase64(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Two key pairs, and signing and checking by minisign itself.
class MinisignKit {
  public:
    // The -W option makes keys without a password, so signing later needs no prompt. The checks
    // are EXPECT because a constructor can't use the ASSERT forms, which return.
    MinisignKit() {
        for (const char* name : {"ours", "other"}) {
            const QString base = _dir.filePath(name);
            EXPECT_TRUE(runMinisign({"-G", "-W", "-f", "-p", base + ".pub", "-s", base + ".key"}));
        }
    }
    QString path(const QString& name) const { return _dir.filePath(name); }
    QByteArray publicKey(const char* name = "ours") const { return readAll(path(QString(name) + ".pub")); }
    // The signature file's text for `file`, signing the version in its trusted comment.
    QByteArray sign(const QString& file, bool legacy, const char* key = "ours",
                    const QString& trustedComment = "file:tevrona-9.0.0.bin\tversion:9.0.0") const {
        QStringList args = {"-S", "-s", path(QString(key) + ".key"), "-m", file, "-x", file + ".minisig",
                            "-t", trustedComment};
        // Legacy signatures cover the file's own bytes, while the default format signs a hash of
        // the file. The verifier has to handle both.
        if (legacy) {
            args << "-l";
        }
        EXPECT_TRUE(runMinisign(args));
        return readAll(file + ".minisig");
    }
    // Checks against "ours" whichever key signed. The signature goes to a separate .check file, so
    // the .minisig written by sign() is not overwritten with a spoiled one.
    bool minisignAccepts(const QString& file, const QByteArray& signature) const {
        writeAll(file + ".check", signature);
        return runMinisign({"-V", "-q", "-p", path("ours.pub"), "-m", file, "-x", file + ".check"});
    }

  private:
    QTemporaryDir _dir;
};

// One byte of the decoded signature line (line 2) or of the trusted comment (line 3) changed.
QByteArray flipInSignature(const QByteArray& signatureFile, int line) {
    // Lines are indexed from zero here: 1 picks the signature line, and any other value picks the
    // trusted comment at index 2.
    QList<QByteArray> lines = signatureFile.split('\n');
    if (line == 1) {
        QByteArray raw = QByteArray::fromBase64(lines[1]);
        // The decoded line starts with a 2-byte algorithm mark and an 8-byte key id, so byte 20
        // lies in the signature proper. Format and key id still match, and only the cryptographic
        // check can refuse it.
        raw[20] = static_cast<char>(raw[20] ^ 0x01);
        lines[1] = raw.toBase64();
    } else {
        // With the default trusted comment this turns the final 0 of version:9.0.0 into 1. The
        // result still names a version above 4.1.7, so the refusal has to come from the signature
        // over the comment.
        lines[2][lines[2].size() - 1] = static_cast<char>(lines[2].back() ^ 0x01);
    }
    return lines.join('\n');
}

// The manifest's url and the server's answer both use this path, so the two can't drift apart.
std::string packagePath() {
    return "/downloads/tevrona-9.0.0" + std::string(".bin");
}

class UpdaterFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(downloads.isValid());
        settings.endpoints = {server.baseText() + "/data/updater.json"};
        // The setting is the base64 of the whole .pub file, its comment line included, not just of
        // the key line.
        settings.pubkey = base64Of(kit().publicKey());
    }

    // The key pairs are made once, on first use, and shared by the tests of this process. The
    // folder is shared too, which is why each test works on a file name of its own.
    static const MinisignKit& kit() {
        static const MinisignKit shared;
        return shared;
    }

    // Replaces any earlier service, so state such as a downloaded package does not pass from one
    // case to the next through the object. It runs as version 4.1.7, the number the expected texts
    // and comparisons below rely on.
    UpdaterService& service(UpdaterLimits limits = {}) {
        UpdaterOptions options;
        options.limits = limits;
        options.extraCertificates = {server.certificate()};
        options.downloadFolder = downloads.path();
        // Counts the requests to quit instead of ending the test program.
        options.quit = [this] { ++quits; };
        _service = std::make_unique<UpdaterService>(settings, "4.1.7", std::move(options));
        return *_service;
    }

    // Sends one command and blocks until its reply or 20 seconds have passed; a time-out comes
    // back as a failure reply. The service must also claim the command by returning true from
    // handle().
    CommandReply run(const std::string& command) {
        QObject context;
        // Uses the service the test has built, or builds one with default limits. Several runs in
        // a row therefore talk to the same service, which the install test needs.
        UpdaterService* target = _service ? _service.get() : &service();
        return test::waitForReply([&](Responder::Callback done) {
            EXPECT_TRUE(target->handle(command, CommandRequest{}, Responder(&context, std::move(done))));
        }, 20000);
    }

    // A manifest for 9.0.0 naming a package of this platform.
    void publish(const QByteArray& package, const QByteArray& signature, std::string url = {},
                 std::string version = "9.0.0") {
        // An empty url stands for the package on this server; the http case passes its own
        // address.
        if (url.empty()) {
            url = server.baseText() + packagePath();
        }
        // The platform entry is filed under the key of the machine running the test, so the
        // updater finds a package wherever the tests run.
        const Json manifest = {{"version", version},
                               {"notes", "Faster drawing"},
                               {"pub_date", "2026-12-01T00:00:00Z"},
                               {"platforms", {{updatePlatformKey(), {{"url", url}, {"signature", signature.toStdString()}}}}}};
        server.answer("/data/updater.json", {200, QByteArray::fromStdString(manifest.dump())});
        server.answer(QString::fromStdString(packagePath()), {200, package, "application/octet-stream"});
    }

    // Looks only at files directly in the download folder.
    int filesLeft() const { return static_cast<int>(QDir(downloads.path()).entryList(QDir::Files).size()); }

    LoopbackHttpsServer server;
    QTemporaryDir downloads;
    UpdaterSettings settings;
    int quits = 0;

  private:
    std::unique_ptr<UpdaterService> _service;
};

// One way to sign and then spoil a package. The accepted field is the verdict expected from
// minisign, from the verifier and from the download command alike.
struct SignatureCase {
    const char* name;
    bool legacy;
    // Runs after signing and may change the package, the signature or both; an empty function
    // leaves them intact. The file argument is the path of the package as signed, so a case can
    // sign it again.
    std::function<void(QByteArray& package, QByteArray& signature, const QString& file)> spoil;
    bool accepted;
};

// Each case asks three judges in turn: the minisign program, the verifying functions called
// directly, and the service's download command.
TEST_F(UpdaterFixture, SignatureVerdictsMatchMinisignAndARefusedPackageLeavesNoFile) {
    const QByteArray original = QByteArray("installer bytes ").repeated(4096);
    const std::vector<SignatureCase> cases = {
        {"prehashed", false, {}, true},
        {"legacy", true, {}, true},
        {"flipped package byte, prehashed", false,
         [](QByteArray& p, QByteArray&, const QString&) { p[100] = static_cast<char>(p[100] ^ 1); }, false},
        {"flipped package byte, legacy", true,
         [](QByteArray& p, QByteArray&, const QString&) { p[100] = static_cast<char>(p[100] ^ 1); }, false},
        {"flipped signature byte", false,
         [](QByteArray&, QByteArray& s, const QString&) { s = flipInSignature(s, 1); }, false},
        {"flipped trusted comment", false,
         [](QByteArray&, QByteArray& s, const QString&) { s = flipInSignature(s, 2); }, false},
        {"signed by another key", false,
         [](QByteArray&, QByteArray& s, const QString& f) { s = kit().sign(f, false, "other"); }, false},
        {"missing signature", false, [](QByteArray&, QByteArray& s, const QString&) { s.clear(); }, false},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = kit().path("package.bin");
        writeAll(file, original);
        QByteArray signature = kit().sign(file, c.legacy);
        QByteArray package = original;
        if (c.spoil) {
            // The file on disk still holds the original bytes here, so the "other" key signs a
            // correct package and the key is all that is wrong.
            c.spoil(package, signature, file);
        }
        // Must come after the spoiling, because minisign and verifyMinisignFile both read the
        // package from disk.
        writeAll(file, package);
        EXPECT_EQ(kit().minisignAccepts(file, signature), c.accepted);

        const auto key = readMinisignKeySetting(settings.pubkey);
        const auto read = readMinisignSignature(signature.toStdString());
        ASSERT_TRUE(key.value) << key.error;
        // A signature that can't be read, such as the empty one, counts as refused. An empty text
        // from verifyMinisignFile means the file was accepted.
        const bool ours = read.value && verifyMinisignFile(*key.value, *read.value, file.toStdString()).empty();
        EXPECT_EQ(ours, c.accepted);

        publish(package, signature);
        service();
        const CommandReply downloaded = run("download");
        EXPECT_EQ(!downloaded.isError(), c.accepted) << downloaded.error();
        if (!c.accepted) {
            EXPECT_NE(downloaded.error().find("the update package was refused"), std::string::npos);
        }
        // The folder is shared by the cases, so this also covers leftovers: the second accepted
        // case must show 1 file, not 2, and the refused case after it 0.
        EXPECT_EQ(filesLeft(), c.accepted ? 1 : 0);
    }
}

// The manifest's version is unsigned: an older, validly signed package was
// accepted when offered under a higher number.
TEST_F(UpdaterFixture, APackageWhoseSignedVersionIsNotAboveTheRunningOneIsRefused) {
    // Every package here is properly signed by "ours" and offered as 9.0.0, so the trusted comment
    // alone decides. The signed version need not equal the offered one: 4.1.8 passes because it is
    // above 4.1.7. The version must start a tab-separated field, so "file:version:9.0.0" names
    // none.
    const struct {
        const char* trustedComment;
        const char* refusal;  // empty: accepted
    } cases[] = {
        {"file:tevrona-9.0.0.bin\tversion:9.0.0", ""},
        {"version:4.1.8", ""},
        {"timestamp:1765000000\tfile:tevrona-4.1.6.bin\tversion:4.1.6",
         "the update package was refused: its signed version 4.1.6 is not above the running 4.1.7"},
        {"version:4.1.7", "the update package was refused: its signed version 4.1.7 is not above the running 4.1.7"},
        {"version:nine", "the update package was refused: its signed version nine is not above the running 4.1.7"},
        {"tevrona test package", "the update package was refused: its signature names no version"},
        {"file:version:9.0.0", "the update package was refused: its signature names no version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trustedComment);
        const QString file = kit().path("versioned.bin");
        writeAll(file, "installer bytes");
        publish(readAll(file), kit().sign(file, false, "ours", c.trustedComment));  // offered as 9.0.0
        service();
        const CommandReply downloaded = run("download");
        // Success is mapped to an empty text, so one comparison covers accepted and refused cases.
        EXPECT_EQ(downloaded.isError() ? downloaded.error() : std::string(), c.refusal);
        EXPECT_EQ(filesLeft(), *c.refusal ? 0 : 1);
    }
}

TEST(MinisignSignature, TextsLongerThanASignatureCanBeAreRefusedUnread) {
    const std::string untrusted = "untrusted comment: signature from minisign secret key\n";
    // The signature line is 100 base64 characters with one pad, which decode to 74 bytes: 2 for
    // the algorithm, 8 for the key id and 64 for the signature.
    const std::string lines = "RUQ" + std::string(96, 'A') + "=\ntrusted comment: ";  // "ED", zeros
    // 88 characters with two pads decode to the 64 bytes of the global signature.
    const std::string global = "\n" + std::string(86, 'A') + "==\n";
    const auto signatureWith = [&](std::size_t trustedBytes) {
        return untrusted + lines + std::string(trustedBytes, 'x') + global;
    };
    ASSERT_TRUE(readMinisignSignature(signatureWith(8)).value) << readMinisignSignature(signatureWith(8)).error;
    // The limit itself is still accepted, and it counts only the text after "trusted comment: ".
    // The first refused case is longer by a single byte.
    ASSERT_TRUE(readMinisignSignature(signatureWith(MINISIGN_TRUSTED_COMMENT_MAX_BYTES)).value);
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"a trusted comment past minisign's limit", signatureWith(MINISIGN_TRUSTED_COMMENT_MAX_BYTES + 1),
         "a comment of the signature is longer than minisign allows"},
        {"an untrusted comment past minisign's limit",
         "untrusted comment: " + std::string(MINISIGN_COMMENT_MAX_BYTES + 1, 'u') + "\n" + lines + "x" + global,
         "a comment of the signature is longer than minisign allows"},
        {"a signature followed by a megabyte", signatureWith(8) + std::string(1 << 20, '\n'),
         "the signature is longer than a minisign signature file can be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readMinisignSignature(c.text);
        EXPECT_FALSE(read.value);
        EXPECT_EQ(read.error, c.error);
    }
}

// The signature and version are good, so the refusal comes from the install step and not from
// verification.
TEST_F(UpdaterFixture, OnLinuxAVerifiedPackageIsNotRunAndLeavesNoFile) {
    const QString file = kit().path("verified.bin");
    writeAll(file, "#!/bin/sh\ntouch ran\n");
    publish(readAll(file), kit().sign(file, false));
    service();
    const CommandReply installed = run("download_and_install");
    ASSERT_TRUE(installed.isError());
    EXPECT_EQ(installed.error(), PACKAGE_MANAGER_REASON);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(filesLeft(), 0);
    // Asks the same service again: the refused install has also dropped its record of the verified
    // package.
    EXPECT_EQ(run("install").error(), "no verified update package has been downloaded");
}

TEST_F(UpdaterFixture, RefusedTransfersKeepNoByte) {
    const QString file = kit().path("large.bin");
    writeAll(file, QByteArray(64 * 1024, 'x'));
    const QByteArray package = readAll(file), signature = kit().sign(file, false);
    // The arrange function runs inside the loop, just before its case, because each publish
    // replaces what the server offers.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        UpdaterLimits limits;
        std::string reason;
    };
    UpdaterLimits capped;
    // The package has 65536 bytes, far over this cap.
    capped.packageBytes = 1024;
    UpdaterLimits hurried;
    hurried.packageTimeoutMs = 400;
    const std::vector<Case> cases = {
        {"an http address",
         [&] { publish(package, signature, "http://127.0.0.1:9" + packagePath()); }, {},
         "only https addresses are fetched"},
        {"over the cap", [&] { publish(package, signature); }, capped, "larger than 1024 bytes"},
        {"a stalled package",
         [&] {
             // Publishing comes first because it also sets a fast answer for the package path,
             // which the slow one then replaces.
             publish(package, signature);
             FakeAnswer slow(200, package, "application/octet-stream");
             // 65536 bytes in chunks of 1024 make 64 chunks; at 200 ms each that is about 12.8
             // seconds, well past the 400 ms limit.
             slow.chunkBytes = 1024;
             slow.chunkDelayMs = 200;
             server.answer(QString::fromStdString(packagePath()), slow);
         },
         hurried, "aborted after 400 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        service(c.limits);
        const CommandReply reply = run("download");
        ASSERT_TRUE(reply.isError());
        EXPECT_NE(reply.error().find(c.reason), std::string::npos) << reply.error();
        EXPECT_EQ(filesLeft(), 0);
    }
}

TEST_F(UpdaterFixture, CheckComparesThePublishedVersionWithTheRunningOne) {
    struct Case {
        std::string version;
        bool offered;
    };
    // A pre-release of 4.1.8 is still above 4.1.7, build metadata does not make a version newer,
    // and 4.10.0 wins because 10 is compared with 1 as a number.
    for (const Case& c : {Case{"4.1.7", false}, Case{"4.1.6", false}, Case{"4.1.8-beta.1", true},
                          Case{"4.1.7+build.5", false}, Case{"4.10.0", true}}) {
        SCOPED_TRACE(c.version);
        // "sig" is no valid signature, yet the check succeeds: it reports the version without
        // judging the package.
        publish("x", "sig", {}, c.version);
        const CommandReply reply = run("check");
        ASSERT_FALSE(reply.isError()) << reply.error();
        if (!c.offered) {
            // Having nothing newer is a successful reply of null, not an error.
            EXPECT_TRUE(reply.json().is_null());
            continue;
        }
        EXPECT_EQ(reply.json()["version"], c.version);
        EXPECT_EQ(reply.json()["currentVersion"], "4.1.7");
        EXPECT_EQ(reply.json()["body"], "Faster drawing");
        EXPECT_EQ(reply.json()["date"], "2026-12-01T00:00:00Z");
    }
}

TEST_F(UpdaterFixture, AnUnreadableManifestFailsTheCheck) {
    server.answer("/data/updater.json", {200, R"({"version": 9})"});
    EXPECT_NE(run("check").error().find("version is not a semantic version"), std::string::npos);
    // The status alone must fail the check, even though the body is valid JSON.
    server.answer("/data/updater.json", {500, "{}"});
    EXPECT_NE(run("check").error().find("status 500"), std::string::npos);
}

TEST_F(UpdaterFixture, WithoutAConfiguredKeyEveryCommandIsNotAvailable) {
    // Cleared before service() is called, since the settings are passed on there.
    settings.pubkey.clear();
    publish("x", "sig");
    service();
    for (const char* command : {"check", "download", "download_and_install", "install"}) {
        SCOPED_TRACE(command);
        const CommandReply reply = run(command);
        ASSERT_TRUE(reply.isError());
        EXPECT_EQ(reply.error(), "updates are not available: no update key is configured");
    }
    // The commands are refused before any network access: even the manifest published above is not
    // requested.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(SemVerOrder, FollowsSemanticVersionPrecedence) {
    // Each is lower than the next.
    const std::vector<std::string> ascending = {
        "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
        "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.2.0", "1.10.0", "2.0.0"};
    // Comparing each neighbour in both directions also catches an order that is not symmetric. The
    // pair beta.2 and beta.11 needs numeric comparison, as text order would put 11 first.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        SCOPED_TRACE(ascending[i]);
        EXPECT_TRUE(compareSemVer(*parseSemVer(ascending[i]), *parseSemVer(ascending[i + 1])) < 0);
        EXPECT_TRUE(compareSemVer(*parseSemVer(ascending[i + 1]), *parseSemVer(ascending[i])) > 0);
    }
    // Build metadata takes no part in the order, so these two are equal.
    EXPECT_TRUE(compareSemVer(*parseSemVer("1.0.0+a"), *parseSemVer("1.0.0+b")) == 0);
}

TEST(UpdateManifest, RefusesEveryOtherShapeNamingTheField) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Broken JSON and JSON of the wrong kind give the same text; after that the error names the
    // field at fault. A leading v makes a version invalid.
    for (const Case& c : {
             Case{"[]", "the manifest is not a JSON object"},
             Case{"{", "the manifest is not a JSON object"},
             Case{R"({"notes":"x"})", "version is not a semantic version"},
             Case{R"({"version":"v1.0.0"})", "version is not a semantic version"},
             Case{R"({"version":"1.0.0","notes":3})", "notes is not a text"},
             Case{R"({"version":"1.0.0","pub_date":{}})", "pub_date is not a text"},
             Case{R"({"version":"1.0.0","platforms":[]})", "platforms is not an object"},
             Case{R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://a"}}})",
                  "platforms.linux-x86_64 needs the texts url and signature"},
         }) {
        SCOPED_TRACE(c.text);
        const ManifestRead read = readUpdateManifest(c.text);
        EXPECT_FALSE(read.manifest);
        EXPECT_EQ(read.error, c.error);
    }
    // A null notes field counts as absent, unlike the number refused above, and a manifest without
    // platforms is valid with an empty list.
    const ManifestRead plain = readUpdateManifest(R"({"version":"1.2.3","notes":null})");
    ASSERT_TRUE(plain.manifest);
    EXPECT_FALSE(plain.manifest->notes);
    EXPECT_TRUE(plain.manifest->platforms.empty());
}

}  // namespace
}  // namespace tevro
