// Precedence of semantic versions: numbers first, then a pre-release ranks
// below its release, identifier by identifier; build metadata never counts.
#pragma once

#include <compare>

#include "config/AppConfig.h"

namespace tevro {

std::strong_ordering compareSemVer(const SemVer& a, const SemVer& b);

}  // namespace tevro
