// Opens an outside web address with the system's browser. Addresses come from
// feeds, documents and links the user did not write, so only web addresses go
// through; everything else is dropped with a console warning.
#pragma once

#include <functional>
#include <string>

namespace tevro {

// True when `url` is an http or https address with a host.
bool isWebAddress(const std::string& url);

// Hands a web address to the opener (the desktop host by default) and answers
// true; any other address is refused, logged and answered false.
bool openExternal(const std::string& url);

// Replaces the opener behind openExternal and returns the previous one; an
// empty opener restores the desktop host's.
using AddressOpener = std::function<void(const std::string&)>;
AddressOpener setAddressOpener(AddressOpener opener);

}  // namespace tevro
