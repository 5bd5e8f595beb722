// The system clipboard through Qt: copied objects and copied reports reach it here.
#pragma once

#include "core/model/SystemClipboard.h"

namespace tevro {

class QtClipboard : public SystemClipboard {
  public:
    std::optional<std::string> readText() override;
    bool writeText(const std::string& text) override;
};

}  // namespace tevro
