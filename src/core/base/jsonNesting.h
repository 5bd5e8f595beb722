// A depth check on JSON text before it is parsed: the JSON library and the
// readers built on it (tinygltf among them) recurse once per level, so hostile
// nesting is refused while it is still only text.
#pragma once

#include <string_view>

namespace tevro {

// Deeper than any file of ours needs (a design with merged solids inside merged
// solids included), shallow enough for every recursive reader and writer.
inline constexpr int MAX_JSON_DEPTH = 256;

// Whether no array or object of the text lies more than `limit` levels deep.
// Brackets inside strings do not count; the text need not be valid JSON.
bool jsonNestingWithin(std::string_view text, int limit = MAX_JSON_DEPTH);

}  // namespace tevro
