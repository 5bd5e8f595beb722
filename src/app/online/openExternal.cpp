// The one gate through which outside addresses reach the system's browser.
#include "app/online/openExternal.h"

#include <QUrl>

#include "app/online/openAddress.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// The opener starts empty, which openExternal reads as the desktop host. Being a local static, it
// is built on first use.
AddressOpener& currentAddressOpener() {
    static AddressOpener opener;
    return opener;
}

}  // namespace

bool isWebAddress(const std::string& url) {
    // StrictMode refuses malformed text instead of repairing it. A mail address has no host, so it
    // already fails here, before its scheme is compared.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        return false;
    }
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool openExternal(const std::string& url) {
    if (!isWebAddress(url)) {
        consoleWarn("[openExternal] not a web address, not opened: " + url);
        return false;
    }
    if (const AddressOpener& opener = currentAddressOpener()) {
        opener(url);
    } else {
        openAddress(url);
    }
    // True means the address was handed over, not that a browser opened; neither opener reports
    // back.
    return true;
}

AddressOpener setAddressOpener(AddressOpener opener) {
    AddressOpener previous = std::move(currentAddressOpener());
    currentAddressOpener() = std::move(opener);
    return previous;
}

}  // namespace tevro
