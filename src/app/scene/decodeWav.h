// Reads a RIFF WAV file of 8-, 16- or 32-bit integer or 32-bit float PCM into
// mono samples at a chosen rate (channels averaged, linear resampling).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tevro::scene {

// Nothing when the bytes are not such a file or hold no samples.
std::optional<std::vector<float>> decodeWavMono(const std::vector<std::uint8_t>& bytes,
                                                int sampleRate);

}  // namespace tevro::scene
