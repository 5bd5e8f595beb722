// Copied objects on the system clipboard: sealed with the clipboard key and
// stamped with the time on the way out, opened and checked on the way in.
#pragma once

#include "core/model/SystemClipboard.h"
#include "core/records/ObjectRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

class ObjectClipboard {
  public:
    // `keyBase64` answers the key setting's current value and `nowMs` the time
    // (the system clock when not given).
    void connect(SystemClipboard& clipboard, std::function<std::string()> keyBase64,
                 std::function<double()> nowMs = {});

    // False when nothing is connected, the key is unusable or the write failed.
    [[nodiscard]] bool write(const std::vector<ObjectRecord>& records);
    // The objects on the clipboard; nothing when it holds none of ours or they do
    // not open. `readFailed` tells a clipboard that could not be read at all.
    std::optional<std::vector<ObjectRecord>> read(bool& readFailed);

  private:
    double now() const;

    SystemClipboard* _clipboard = nullptr;
    std::function<std::string()> _key;
    std::function<double()> _clock;
};

}  // namespace tevro
