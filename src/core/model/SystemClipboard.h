// The operating system's clipboard as copied objects reach it: plain text in and
// out. The app wires the real one; either call may fail.
#pragma once

#include <optional>
#include <string>

namespace tevro {

class SystemClipboard {
  public:
    virtual ~SystemClipboard() = default;
    // The clipboard's text ("" when it holds none); nothing when it cannot be read.
    virtual std::optional<std::string> readText() = 0;
    // False when the text could not be written.
    virtual bool writeText(const std::string& text) = 0;
};

}  // namespace tevro
