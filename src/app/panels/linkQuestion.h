// Links that come from a document or an imported file open only after the
// user said yes to the address shown in full.
#pragma once

#include <functional>
#include <string>

namespace tevro {

// Asks whether to open `url` in the browser; on yes hands it to `open`.
void openLinkAfterQuestion(const std::string& url,
                           std::function<bool(const std::string&)> open);

}  // namespace tevro
