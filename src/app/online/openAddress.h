// Opens a web address in the system's browser through the desktop host, which
// accepts web and mail addresses only.
#pragma once

#include <string>

namespace tevro {

// A refusal or a missing host is logged; nothing else happens.
void openAddress(const std::string& url);

}  // namespace tevro
