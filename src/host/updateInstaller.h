// Installing a verified update package is the platform's business: Windows runs
// the installer in the configured mode and the program ends; every other
// platform installs updates through its package manager.
#pragma once

#include <functional>
#include <string>

#include "config/AppConfig.h"

namespace tevro {

// The answer of a platform that does not install packages itself.
constexpr const char* PACKAGE_MANAGER_REASON = "this platform installs updates through its package manager";

// Starts the installer at `path` (already verified) and calls `quit` to end
// the run; returns why it could not, or, on a platform without an installer,
// PACKAGE_MANAGER_REASON without running anything.
std::string installUpdatePackage(const std::string& path, InstallMode mode,
                                 const std::function<void()>& quit);

}  // namespace tevro
