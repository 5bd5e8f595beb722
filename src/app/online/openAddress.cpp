// The host's shell command that opens addresses.
#include "app/online/openAddress.h"

#include "core/base/consoleLog.h"
#include "host/HostChannel.h"

namespace tevro {

// The callback takes its own copy of the address, since the caller's string may be gone by the
// time a reply is logged. Without a host the address appears only in the warning.
void openAddress(const std::string& url) {
    HostChannel* host = HostChannel::installed();
    if (!host) {
        consoleWarn("[openAddress] no desktop host to open " + url);
        return;
    }
    host->invoke("plugin:shell|open", Json{{"path", url}}, [url](CommandReply reply) {
        if (reply.isError()) {
            consoleWarn("[openAddress] " + url + ": " + reply.error());
        }
    });
}

}  // namespace tevro
