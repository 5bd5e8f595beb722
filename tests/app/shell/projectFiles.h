// Project documents for the shell's tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tevro {

struct ProjectFile;

std::shared_ptr<const ProjectFile> emptyProject();
// The reader's message for a text it refuses; nothing when it reads.
std::optional<std::string> readErrorOf(std::string_view text);

}  // namespace tevro
