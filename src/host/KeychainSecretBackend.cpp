// QtKeychain jobs run to completion before the command answers.
#include "host/KeychainSecretBackend.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>
#include <memory>

#include "host/WindowsCredentialBackend.h"

namespace tevro {
namespace {

// The commands answer synchronously: wait for the job, ignoring user input meanwhile.
void runToEnd(QKeychain::Job& job) {
    // The callers keep the job on the stack and read its result after the wait, so it must not
    // delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    // Connected before the start, so the loop is already listening when the job ends.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Timers and other non-input events still run here, so other code can run before a read, write
    // or remove returns.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

SecretRead KeychainSecretBackend::read(const std::string& service, const std::string& account) {
    QKeychain::ReadPasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(account));
    runToEnd(job);
    // A missing entry is told apart from a store that failed, so callers can treat "no secret yet"
    // differently from an error.
    if (job.error() == QKeychain::EntryNotFound)
        return {SecretStatus::NotFound, {}, {}};
    if (job.error() != QKeychain::NoError)
        return {SecretStatus::Failed, {}, job.errorString().toStdString()};
    return {SecretStatus::Ok, job.textData().toStdString(), {}};
}

SecretChange KeychainSecretBackend::write(const std::string& service, const std::string& account,
                                          const std::string& secret) {
    QKeychain::WritePasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(account));
    // The secret passes through QString as UTF-8 here and in read(); bytes that are not valid
    // UTF-8 would not come back unchanged.
    job.setTextData(QString::fromStdString(secret));
    runToEnd(job);
    if (job.error() != QKeychain::NoError)
        return {SecretStatus::Failed, job.errorString().toStdString()};
    return {};
}

// Removing an entry that does not exist reports NotFound, neither success nor failure, and carries
// no error text.
SecretChange KeychainSecretBackend::remove(const std::string& service, const std::string& account) {
    QKeychain::DeletePasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(account));
    runToEnd(job);
    if (job.error() == QKeychain::EntryNotFound)
        return {SecretStatus::NotFound, {}};
    if (job.error() != QKeychain::NoError)
        return {SecretStatus::Failed, job.errorString().toStdString()};
    return {};
}

std::unique_ptr<SecretBackend> makePlatformSecretBackend() {
#ifdef _WIN32
    return std::make_unique<WindowsCredentialBackend>();
#else
    return std::make_unique<KeychainSecretBackend>();
#endif
}

}  // namespace tevro
