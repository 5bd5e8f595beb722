// Replaces a file in one step: the bytes go to a temporary file beside it, are
// flushed to disk, and the temporary file is renamed over the old one. A crash
// or a full disk part-way leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tevro {

// Empty on success; otherwise why the file could not be written.
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The name of the temporary file a write to `path` uses.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

}  // namespace tevro
