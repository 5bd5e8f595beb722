// The atomic file write: temporary file, flush, rename.
#include "core/base/writeFileAtomically.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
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

// Drawn once per process: with the process id and a count it keeps the
// temporary names of two processes apart even where their ids are alike
// (containers sharing a folder, a reused id).
std::uint64_t processSalt() {
    static const std::uint64_t salt = [] {
        std::random_device device;
        return (std::uint64_t(device()) << 32) ^ device();
    }();
    return salt;
}

// A well-mixed 64-bit value (splitmix64's finaliser).
std::uint64_t mixed(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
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
    std::FILE* file = _wfopen(temp.c_str(), L"wbx");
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
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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
    static std::atomic<std::uint64_t> writes{0};
    const std::uint64_t n = writes.fetch_add(1, std::memory_order_relaxed);
    char random[17];
    std::snprintf(random, sizeof random, "%016llx",
                  static_cast<unsigned long long>(mixed(processSalt() + n)));
    fs::path temp = path;
    temp += ".tmp-" + std::to_string(processId()) + "-" + std::to_string(n) + "-" + random;
    return temp;
}

std::optional<AtomicWriteFailure> replaceFileAtomically(const fs::path& path,
                                                        std::string_view bytes) {
    const fs::path target = finalPathOf(path);
    const fs::path temp = temporaryPathFor(target);
    std::error_code ignored;
    if (auto failed = writeTemporary(temp, bytes, target)) {
        // A temporary file that could not be created is none of ours to remove.
        if (failed->step != AtomicWriteStep::Create) {
            fs::remove(temp, ignored);
        }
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
