// Addresses of the manual's pages on the maker's asset host, in the manual
// edition that matches this program's version.
#pragma once

#include <string>
#include <string_view>

namespace tevro {

// The edition folder of the manual for a program version: the version itself
// from 4.1.5 on, "v4" for older or unreadable versions.
std::string manualVersionSegment(std::string_view version);

// The address of a manual page ("guide", "quickstart", "reference") in
// `language`, by default the current interface language.
std::string manualUrl(std::string_view page, std::string_view language = {});

}  // namespace tevro
