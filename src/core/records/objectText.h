// Default object names ("objects." keys) in the interface language in force.
#pragma once

#include <string>
#include <string_view>

namespace tevro {

// The Japanese text for a key without an English one; the key itself when unknown.
std::string objectText(std::string_view key);
std::string objectText(std::string_view key, std::string_view language);

}  // namespace tevro
