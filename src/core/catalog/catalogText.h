// Small readers the catalog's files share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/orderedJson.h"

namespace tevro::catalog {

inline bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The member when it is a non-empty text.
inline std::optional<std::string> nonEmptyText(const OrderedJson& in, const char* key) {
    const auto it = in.find(key);
    if (it == in.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

}  // namespace tevro::catalog
