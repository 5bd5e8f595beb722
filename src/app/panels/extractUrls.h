// The web links written in a text (a text board's), each once, in the order
// they first appear.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// "http://" or "https://" and what follows up to white space, the ideographic
// space, < > " ' ` or the closing punctuation 、 。 」 』 ） ) ] 】.
std::vector<std::string> extractUrls(std::string_view text);

}  // namespace tevro
