// The installer launch exists in Windows builds only.
#include "host/updateInstaller.h"

#ifdef _WIN32
#include <QProcess>
#include <QString>
#include <QStringList>
#endif

namespace tevro {

#ifdef _WIN32
namespace {

// An MSI goes through msiexec; our setup program takes the same mode switches.
QStringList modeSwitches(InstallMode mode) {
    switch (mode) {
    case InstallMode::Passive:
        return {"/passive"};
    case InstallMode::Quiet:
        return {"/quiet"};
    case InstallMode::BasicUi:
        break;
    }
    return {"/qb"};
}

}  // namespace

std::string installUpdatePackage(const std::string& path, InstallMode mode,
                                 const std::function<void()>& quit) {
    const QString package = QString::fromStdString(path);
    bool started = false;
    if (package.endsWith(".msi", Qt::CaseInsensitive)) {
        started = QProcess::startDetached("msiexec", QStringList{"/i", package} + modeSwitches(mode));
    } else {
        started = QProcess::startDetached(package, modeSwitches(mode));
    }
    if (!started) {
        return "the installer could not be started";
    }
    quit();
    return {};
}
#else
std::string installUpdatePackage(const std::string&, InstallMode, const std::function<void()>&) {
    return PACKAGE_MANAGER_REASON;
}
#endif

}  // namespace tevro
