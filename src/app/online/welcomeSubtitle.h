// The greeting under the welcome screen's title: time of day, a season line
// and a closing question, or the plain subtitle when any of them is missing.
#pragma once

#include <QDateTime>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

// Where the greeting's texts come from; tests give tables of their own.
struct GreetingTexts {
    std::function<std::optional<std::string>(const std::string& key)> text;
    std::function<std::vector<std::string>(const std::string& key)> list;
};

// The interface's tables in the current language.
GreetingTexts interfaceGreetingTexts();

// `pick(n)` chooses one of n season lines; by default uniformly at random.
std::string welcomeSubtitle(const GreetingTexts& texts, const QDateTime& now,
                            const std::function<std::size_t(std::size_t)>& pick = {});

}  // namespace tevro
