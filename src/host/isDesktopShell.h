// Whether the application runs inside the desktop host (with its command
// channel) or on its own, as in tests without the platform services.
#pragma once

namespace tevro {

bool isDesktopShell();

}  // namespace tevro
