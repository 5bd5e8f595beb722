// Enumerated preferences stored as their exact text: a table of value and text
// per enumeration, read back only when the stored text is one of them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tevro {

template <class E, std::size_t N>
using ChoiceNames = std::array<std::pair<E, const char*>, N>;

template <class E, std::size_t N>
std::optional<E> choiceFromText(std::optional<std::string_view> text,
                                const ChoiceNames<E, N>& names) {
    if (!text) {
        return std::nullopt;
    }
    for (const auto& [value, name] : names) {
        if (*text == name) {
            return value;
        }
    }
    return std::nullopt;
}

template <class E, std::size_t N>
const char* choiceToText(E value, const ChoiceNames<E, N>& names) {
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return names.front().second;
}

}  // namespace tevro
