// Updater commands: check, download, install and both at once.
#include "host/UpdaterService.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QUrl>

#include "core/base/consoleLog.h"
#include "host/HttpsTransfer.h"
#include "host/minisignVerify.h"
#include "host/semVerOrder.h"
#include "host/updateInstaller.h"

namespace tevro {
namespace {

// Finds, downloads, verifies and installs a newer version of the program. A check reads the
// manifest and remembers it in _update; a download uses that or reads one itself, writes the
// package to a temporary file and has its signature checked on a worker thread. Only then is
// _verified set, which installPackage() requires. Network results and the outcome of the check
// come back through _context, and _busy lets one download run at a time, as there is a single
// _package.
constexpr const char* NO_KEY = "updates are not available: no update key is configured";

// Keeps an installer's extension, which Windows needs to run it.
QString packageSuffix(const std::string& url) {
    // Taking the path first leaves out a query, so "app.msi?x=1" gives "msi".
    const QString suffix = QFileInfo(QUrl(QString::fromStdString(url)).path()).suffix();
    // Anything longer than five characters or with other signs is left out, since the suffix
    // becomes part of a local file name.
    const bool plain = !suffix.isEmpty() && suffix.size() <= 5 &&
                       std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return plain ? "." + suffix : QString();
}

bool isNewer(const std::string& published, const std::string& running) {
    const auto a = parseSemVer(published), b = parseSemVer(running);
    // A version that cannot be parsed, on either side, counts as not newer, and so does an equal
    // one.
    return a && b && compareSemVer(*a, *b) > 0;
}

// The manifest's version is not signed; the trusted comment's is, and only
// it may decide that a package is newer than the running program.
std::string signedVersionProblem(const std::string& trustedComment, const std::string& running) {
    // An empty result means no problem. With 1.4.0 running, a signed 1.4.0 or 1.3.9 is refused
    // even if the manifest promises 2.0.0.
    const std::optional<std::string> version = signedVersionOf(trustedComment);
    if (!version) {
        return "its signature names no version";
    }
    if (!isNewer(*version, running)) {
        return "its signed version " + *version + " is not above the running " + running;
    }
    return {};
}

Json checkAnswer(const UpdateManifest& manifest, const std::string& running) {
    // Notes and date may be missing from the manifest; their fields are still present then, with
    // an empty value.
    return Json{{"version", manifest.version},
                {"currentVersion", running},
                {"body", manifest.notes ? Json(*manifest.notes) : Json()},
                {"date", manifest.pubDate ? Json(*manifest.pubDate) : Json()}};
}

}  // namespace

// _context owns the network manager and receives the results of the worker thread, so both end
// with it.
UpdaterService::UpdaterService(const UpdaterSettings& settings, std::string runningVersion,
                               UpdaterOptions options)
    : _settings(settings),
      _runningVersion(std::move(runningVersion)),
      _options(std::move(options)),
      _context(std::make_unique<QObject>()),
      _network(new QNetworkAccessManager(_context.get())) {
    if (!_options.quit) {
        _options.quit = [] { QCoreApplication::exit(0); };
    }
    if (_options.downloadFolder.isEmpty()) {
        _options.downloadFolder = QDir::tempPath();
    }
}

UpdaterService::~UpdaterService() {
    // The worker posts its result to _context, so running checks must finish before the members
    // are destroyed.
    _checks.waitForDone();
}

bool UpdaterService::handle(const std::string& command, const CommandRequest&,
                            const Responder& reply) {
    const bool install = command == "install", both = command == "download_and_install";
    if (command != "check" && command != "download" && !install && !both) {
        return false;
    }
    // Without a key no package could be verified, so all four commands fail here, check included.
    if (_settings.pubkey.empty()) {
        reply(CommandReply::failure(NO_KEY));
    } else if (command == "check") {
        check(reply);
    } else if (install) {
        const std::string error = installPackage();
        reply(error.empty() ? CommandReply::value(nullptr) : CommandReply::failure(error));
    } else if (_busy) {
        reply(CommandReply::failure("an update is already being downloaded"));
    } else {
        _busy = true;
        download([this, reply, both](std::string error) {
            // Cleared before the install, so a failed one does not block the next download.
            _busy = false;
            if (error.empty() && both) {
                error = installPackage();
            }
            reply(error.empty() ? CommandReply::value(nullptr) : CommandReply::failure(error));
        });
    }
    return true;
}

void UpdaterService::check(const Responder& reply) {
    readManifest(0, [this, reply](std::optional<UpdateManifest> manifest, std::string error) {
        if (!manifest) {
            return reply(CommandReply::failure(error));
        }
        if (!isNewer(manifest->version, _runningVersion)) {
            // Forgets an earlier find, so a later download reads the manifest again and does not
            // use an old one.
            _update.reset();
            return reply(CommandReply::value(nullptr));
        }
        _update = *manifest;
        reply(CommandReply::value(checkAnswer(*manifest, _runningVersion)));
    });
}

// The endpoints in their order; the first manifest that reads wins.
void UpdaterService::readManifest(std::size_t endpoint, ManifestDone done) {
    // Reached only with an empty list: onEnd below moves on only while another endpoint is left.
    if (endpoint >= _settings.endpoints.size()) {
        return done(std::nullopt, "no update endpoint is configured");
    }
    auto body = std::make_shared<QByteArray>();
    HttpsTransferSpec spec;
    spec.url = _settings.endpoints[endpoint];
    spec.failurePrefix = "update manifest fetch failed";
    spec.timeoutMs = _options.limits.manifestTimeoutMs;
    spec.maxBytes = _options.limits.manifestBytes;
    spec.context = _context.get();
    spec.onChunk = collectInto(body);
    spec.onEnd = [this, endpoint, body, done](std::optional<FetchError> error) {
        std::string reason = error ? error->message : std::string();
        if (!error) {
            ManifestRead read = readUpdateManifest(std::string_view(body->constData(), body->size()));
            if (read.manifest) {
                return done(std::move(read.manifest), {});
            }
            reason = "the update manifest is not valid: " + read.error;
        }
        // A failed fetch and an unreadable manifest both lead to the next endpoint. When none is
        // left, the reason from the last one is reported.
        if (endpoint + 1 < _settings.endpoints.size()) {
            return readManifest(endpoint + 1, done);
        }
        done(std::nullopt, reason);
    };
    startHttpsTransfer(*_network, request(), std::move(spec));
}

QNetworkRequest UpdaterService::request() const {
    QNetworkRequest request;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Added to the system's default certificates, not put in their place.
    tls.addCaCertificates(_options.extraCertificates);
    request.setSslConfiguration(tls);
    return request;
}

void UpdaterService::withUpdate(std::function<void(const UpdateManifest&)> found, StepDone failed) {
    // A manifest found by check() is used as it is, so the download matches what was offered.
    // Otherwise one is read here and must pass the same version test.
    if (_update) {
        return found(*_update);
    }
    readManifest(0, [this, found, failed](std::optional<UpdateManifest> manifest, std::string error) {
        if (!manifest) {
            return failed(error);
        }
        if (!isNewer(manifest->version, _runningVersion)) {
            return failed("no newer version is published");
        }
        _update = *manifest;
        found(*_update);
    });
}

void UpdaterService::download(StepDone done) {
    // The old package and its _verified mark go first, so an install during the download finds
    // nothing verified.
    dropPackage();
    withUpdate(
        [this, done](const UpdateManifest& manifest) {
            const std::string platform = updatePlatformKey();
            const auto it = manifest.platforms.find(platform);
            if (it == manifest.platforms.end()) {
                return done("the update manifest has no package for " + platform);
            }
            // A copy, because the callbacks run later, when another check may have replaced
            // _update.
            const UpdatePackage package = it->second;
            fetchPackage(package, [this, package, done](std::string error) {
                if (!error.empty()) {
                    dropPackage();
                    return done(error);
                }
                verifyPackage(package, done);
            });
        },
        done);
}

void UpdaterService::fetchPackage(const UpdatePackage& package, StepDone done) {
    // Made with the first byte: a refused address or length leaves no file.
    auto open = [this, suffix = packageSuffix(package.url)]() -> QTemporaryFile* {
        if (!_package) {
            _package = std::make_unique<QTemporaryFile>(
                QDir(_options.downloadFolder).filePath("tevrona-update-XXXXXX" + suffix));
            if (!_package->open()) {
                _package.reset();
            }
        }
        return _package.get();
    };
    HttpsTransferSpec spec;
    spec.url = package.url;
    spec.failurePrefix = "update download failed";
    spec.timeoutMs = _options.limits.packageTimeoutMs;
    spec.maxBytes = _options.limits.packageBytes;
    spec.context = _context.get();
    spec.onChunk = [open](const QByteArray& chunk) {
        QTemporaryFile* file = open();
        // A file that could not be opened and a short write both return false.
        return file && file->write(chunk) == chunk.size();
    };
    spec.onEnd = [this, done](std::optional<FetchError> error) {
        // No file at this point means that no byte arrived. Flushing brings out write errors that
        // buffering has held back.
        if (!error && (!_package || !_package->flush())) {
            return done("update download failed: the package is empty or could not be written");
        }
        if (!error) {
            // Closed but kept: the check and the installer open it by name.
            _package->close();
        }
        done(error ? error->message : std::string());
    };
    startHttpsTransfer(*_network, request(), std::move(spec));
}

void UpdaterService::verifyPackage(const UpdatePackage& package, StepDone done) {
    // The worker gets copies of all it needs; _package and _verified are touched only in the call
    // queued back to _context.
    const std::string path = _package->fileName().toStdString();
    const std::string keySetting = _settings.pubkey;
    const std::string signatureText = package.signature;
    QObject* context = _context.get();
    const std::string running = _runningVersion;
    _checks.start([this, context, path, keySetting, signatureText, running, done] {
        std::string error;
        const auto key = readMinisignKeySetting(keySetting);
        const auto signature = readMinisignSignature(signatureText);
        if (!key.value) {
            error = key.error;
        } else if (!signature.value) {
            error = signature.error;
        } else {
            error = verifyMinisignFile(*key.value, *signature.value, path);
        }
        // The version is read from the trusted comment only after the signature check has passed,
        // as before that the comment proves nothing.
        if (error.empty()) {
            error = signedVersionProblem(signature.value->trustedComment, running);
        }
        QMetaObject::invokeMethod(context, [this, error, done] {
            if (!error.empty()) {
                dropPackage();
                consoleWarn("[updater] package refused: " + error);
                return done("the update package was refused: " + error);
            }
            _verified = true;
            done({});
        }, Qt::QueuedConnection);
    });
}

std::string UpdaterService::installPackage() {
    // A package that is still downloading or being checked exists but is not verified, so it is
    // refused as well.
    if (!_package || !_verified) {
        return "no verified update package has been downloaded";
    }
    const std::string path = _package->fileName().toStdString();
    std::string error = installUpdatePackage(path, _settings.installMode, [this] {
        // The installer reads the file after this run has ended.
        _package->setAutoRemove(false);
        _options.quit();
    });
    if (!error.empty()) {
        // After a failed install the package is gone and has to be downloaded again.
        dropPackage();
    }
    return error;
}

void UpdaterService::dropPackage() {
    // Destroying the temporary file object also deletes the file, unless installPackage() has
    // turned that off.
    _package.reset();
    _verified = false;
}

}  // namespace tevro
