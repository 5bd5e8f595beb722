// Fresh object ids and the time stamps written into records.
#pragma once

#include <string>

namespace tevro {

// A random version-4 UUID, 36 lower-case characters.
std::string newUuid();

// Now as ISO 8601 in UTC with milliseconds, "2026-03-01T09:15:02.125Z".
std::string isoTimeNow();

}  // namespace tevro
