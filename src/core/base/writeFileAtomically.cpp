// The atomic file write: temporary file, flush, rename.
#include "core/base/writeFileAtomically.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tevro {

namespace {

namespace fs = std::filesystem;

int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// Two writes of one file from two threads would share the temporary name;
// writes are short, so they simply take turns.
std::mutex& writeTurn() {
    static std::mutex turn;
    return turn;
}

// A link keeps pointing where it did: the file it names is the one replaced.
fs::path finalPathOf(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) {
        return path;
    }
    const fs::path target = fs::weakly_canonical(path, error);
    return error ? path : target;
}

AtomicWriteFailure failure(AtomicWriteStep step, const fs::path& path, int error) {
    return {step, path, std::strerror(error)};
}

#ifdef _WIN32
std::optional<AtomicWriteFailure> writeTemporary(const fs::path& temp, std::string_view bytes,
                                                 const fs::path&) {
    std::FILE* file = _wfopen(temp.c_str(), L"wb");
    if (file == nullptr) {
        return failure(AtomicWriteStep::Create, temp, errno);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = written && std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        return failure(AtomicWriteStep::Write, temp, error);
    }
    return std::nullopt;
}
#else
std::optional<AtomicWriteFailure> writeTemporary(const fs::path& temp, std::string_view bytes,
                                                 const fs::path& original) {
    // A file that exists keeps its permissions (a private file stays private).
    struct stat old {};
    const bool existed = ::stat(original.c_str(), &old) == 0;
    const mode_t mode = existed ? (old.st_mode & 07777) : 0666;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return failure(AtomicWriteStep::Create, temp, errno);
    }
    bool ok = !existed || ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        return failure(AtomicWriteStep::Write, temp, ok ? errno : error);
    }
    return std::nullopt;
}
#endif

// Makes the rename itself durable; failure here is not worth failing the write for.
void flushFolder([[maybe_unused]] const fs::path& folder) {
#ifndef _WIN32
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

const char* verbOf(AtomicWriteStep step) {
    switch (step) {
        case AtomicWriteStep::Create:
            return "cannot create ";
        case AtomicWriteStep::Write:
            return "cannot write ";
        case AtomicWriteStep::Replace:
            break;
    }
    return "cannot replace ";
}

}  // namespace

fs::path temporaryPathFor(const fs::path& path) {
    fs::path temp = path;
    temp += ".tmp-" + std::to_string(processId());
    return temp;
}

std::optional<AtomicWriteFailure> replaceFileAtomically(const fs::path& path,
                                                        std::string_view bytes) {
    const std::lock_guard<std::mutex> turn(writeTurn());
    const fs::path target = finalPathOf(path);
    const fs::path temp = temporaryPathFor(target);
    std::error_code ignored;
    if (auto failed = writeTemporary(temp, bytes, target)) {
        fs::remove(temp, ignored);
        return failed;
    }
    std::error_code renameError;
    fs::rename(temp, target, renameError);
    if (renameError) {
        fs::remove(temp, ignored);
        return AtomicWriteFailure{AtomicWriteStep::Replace, target, renameError.message()};
    }
    flushFolder(target.parent_path());
    return std::nullopt;
}

std::string writeFileAtomically(const fs::path& path, std::string_view bytes) {
    const auto failed = replaceFileAtomically(path, bytes);
    if (!failed) {
        return {};
    }
    return verbOf(failed->step) + failed->path.string() + ": " + failed->reason;
}

}  // namespace tevro
