// Holds what the program says on its console during one test, by level, and
// gives the previous sink back afterwards.
#pragma once

#include <string>
#include <vector>

#include "core/base/consoleLog.h"

namespace tevro::test {

class CapturedLog {
  public:
    CapturedLog() {
        _previous = setLogSink([this](LogLevel level, const std::string& text) {
            lines.push_back(text);
            if (level == LogLevel::Warning) {
                warnings.push_back(text);
            } else if (level == LogLevel::Error) {
                errors.push_back(text);
            }
        });
    }
    ~CapturedLog() { setLogSink(_previous); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Whether any line, of any level, begins with `start`.
    bool saw(const std::string& start) const {
        for (const std::string& line : lines) {
            if (line.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;

  private:
    LogSink _previous;
};

}  // namespace tevro::test
