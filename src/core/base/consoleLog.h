// The program's console: warnings and errors that callers report but do not show the
// user. One replaceable sink, so tests can read what was said.
#pragma once

#include <functional>
#include <string>

namespace tevro {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

void consoleLog(const std::string& message);
void consoleWarn(const std::string& message);
void consoleError(const std::string& message);
// Inside a catch block: warns "<context>: <what the exception says>".
void consoleWarnCaught(const std::string& context);

// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

}  // namespace tevro
