// The decoded bytes of the pictures a design carries: one copy per distinct
// stored text, shared by every picture and texture slot that shows it, and all
// of them together held within one budget.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "core/geometry/Texture.h"

namespace tevro {

// What the pictures of the open design may inflate to together.
inline constexpr std::size_t MAX_DECODED_PICTURE_BYTES = std::size_t(512) << 20;

class StoredPictures {
  public:
    explicit StoredPictures(std::size_t budget = MAX_DECODED_PICTURE_BYTES);

    // The file bytes of a stored picture, as a texture source whose path names
    // its content. Null for an empty, broken or oversized picture, and for one
    // that would take the pictures held past the budget (warned once per call).
    std::shared_ptr<const TextureSource> source(std::string_view storedBase64);

    // Bytes held by the sources still in use.
    std::size_t bytesHeld() const;

    // The pictures every picture mesh draws from.
    static StoredPictures& shared();

  private:
    struct State;
    std::shared_ptr<State> _state;  // outlives the object while its sources live
};

}  // namespace tevro
