// Console output goes to stderr unless a sink was installed.
#include "core/base/consoleLog.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <utility>

namespace tevro {
namespace {

// A static inside the function exists from its first use, so logging works even while other
// globals are still being built.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// Touch the returned sink only with sinkMutex held, as writeLine and setLogSink do.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

void writeLine(LogLevel level, const std::string& message) {
    // The sink is copied under the lock and called after the lock is released, so a sink may
    // itself log or call setLogSink without deadlocking.
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(level, message);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
}

}  // namespace

void consoleLog(const std::string& message) { writeLine(LogLevel::Info, message); }
void consoleWarn(const std::string& message) { writeLine(LogLevel::Warning, message); }
void consoleError(const std::string& message) { writeLine(LogLevel::Error, message); }

void consoleWarnCaught(const std::string& context) {
    std::string what = "unknown error";
    try {
        if (std::exception_ptr caught = std::current_exception()) {
            // Rethrowing is how the exception's type is found; with no exception in flight the
            // text stays "unknown error".
            std::rethrow_exception(caught);
        }
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    consoleWarn(context + ": " + what);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace tevro
