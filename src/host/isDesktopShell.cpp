// Host presence is the presence of the installed channel.
#include "host/isDesktopShell.h"

#include "host/HostChannel.h"

namespace tevro {

bool isDesktopShell() {
    return HostChannel::installed() != nullptr;
}

}  // namespace tevro
