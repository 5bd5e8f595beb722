// Replaces a file in one step: the bytes go to a temporary file beside it, are
// flushed to disk, and the temporary file is renamed over the old one. A crash
// or a full disk part-way leaves the old file as it was; writes that overlap
// each land whole. The one atomic write of the program: the core's own files
// and the host's file commands both use it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tevro {

enum class AtomicWriteStep { Create, Write, Replace };

struct AtomicWriteFailure {
    AtomicWriteStep step = AtomicWriteStep::Write;
    std::filesystem::path path;  // the file that could not be created, written or replaced
    std::string reason;          // the system's words
};

// Nothing on success. A file that exists keeps its permissions; a symbolic link
// keeps pointing where it did, and the file it points to is replaced.
std::optional<AtomicWriteFailure> replaceFileAtomically(const std::filesystem::path& path,
                                                        std::string_view bytes);

// Empty on success; otherwise why the file could not be written.
[[nodiscard]] std::string writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// A fresh name for the temporary file of a write to `path`: "<path>.tmp-" with
// the process id, a count of the process's writes and a random part, so that
// writes overlapping in one folder, from threads or processes, never share one.
// The file is created only when no file has that name.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

}  // namespace tevro
