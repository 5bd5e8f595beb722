// The interface texts compiled into the program: per language one JSON object
// of groups, sub-groups and leaves, holding the same keys in both languages.
#pragma once

#include <string_view>

namespace tevro {

extern const std::string_view TEXTS_JA_JSON;
extern const std::string_view TEXTS_EN_JSON;

}  // namespace tevro
