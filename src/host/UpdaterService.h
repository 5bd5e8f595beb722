// The updater service: reads the update manifest, compares its version with
// the running one, and downloads, verifies and installs the package it names.
// The host makes these requests itself (https only, a deadline and a size cap
// each); a package is kept in a private temporary file and checked against
// the configured minisign key before anything else touches it.
#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/AppConfig.h"
#include "host/PlatformService.h"
#include "host/updateManifest.h"

class QNetworkAccessManager;
class QNetworkRequest;
class QTemporaryFile;

namespace tevro {

struct UpdaterLimits {
    int manifestTimeoutMs = 10000;
    qint64 manifestBytes = 1LL << 20;
    int packageTimeoutMs = 15 * 60 * 1000;
    qint64 packageBytes = 1LL << 30;
};

struct UpdaterOptions {
    UpdaterLimits limits;
    // Trusted beside the system's authorities (tests' own servers).
    QList<QSslCertificate> extraCertificates;
    // Where packages wait for their check; empty: the system's temporary folder.
    QString downloadFolder;
    // Ends the run once an installer has started.
    std::function<void()> quit;
};

class UpdaterService : public PlatformService {
  public:
    UpdaterService(const UpdaterSettings& settings, std::string runningVersion,
                   UpdaterOptions options = {});
    ~UpdaterService() override;

    std::string pluginName() const override { return "updater"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    using ManifestDone = std::function<void(std::optional<UpdateManifest>, std::string error)>;
    using StepDone = std::function<void(std::string error)>;

    void check(const Responder& reply);
    void readManifest(std::size_t endpoint, ManifestDone done);
    // Runs the check when none found an update yet; then the update's manifest.
    void withUpdate(std::function<void(const UpdateManifest&)> found, StepDone failed);
    void download(StepDone done);
    void fetchPackage(const UpdatePackage& package, StepDone done);
    void verifyPackage(const UpdatePackage& package, StepDone done);
    std::string installPackage();
    QNetworkRequest request() const;  // trusting the extra certificates
    void dropPackage();

    const UpdaterSettings& _settings;
    std::string _runningVersion;
    UpdaterOptions _options;
    std::unique_ptr<QObject> _context;  // owns the network and receives the replies
    QNetworkAccessManager* _network;
    std::optional<UpdateManifest> _update;  // what the last check found
    std::unique_ptr<QTemporaryFile> _package;  // verified when _verified is true
    bool _verified = false;
    bool _busy = false;
    QThreadPool _checks;  // the signature checks, off the main thread
};

}  // namespace tevro
