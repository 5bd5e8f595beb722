// WAV decoding for the embedded sounds.
#include "app/scene/decodeWav.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace tevro::scene {
namespace {

// Turns the bytes of a WAV file into mono float samples at a requested rate. decodeWavMono walks
// the chunks to find the format and the sample data, checks that the encoding is one sampleAt can
// read, averages the channels of each frame and passes the result to resample. All header numbers
// go through le, which reads little-endian bytes on any host. Malformed or unsupported input gives
// nothing instead of partial sound.
std::uint32_t le(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

struct Format {
    int tag = 0;  // 1 integer PCM, 3 float
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

float sampleAt(const std::uint8_t* p, const Format& f) {
    switch (f.bits) {
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about 0.992; the
        // wider integers are signed.
        case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<std::int16_t>(le(p, 2))) / 32768.0f;
        case 32:
            if (f.tag == 3) {
                float v = 0;
                // Sample data may start at any address, so the float is copied out and not read
                // through a cast pointer.
                std::memcpy(&v, p, 4);
                return v;
            }
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(le(p, 4))) /
                                      2147483648.0);
        default: return 0;
    }
}

std::vector<float> resample(const std::vector<float>& in, int from, int to) {
    if (from == to || in.empty()) {
        return in;
    }
    const double step = static_cast<double>(from) / to;
    // Counts the output positions that do not pass the last input sample: 3 samples from rate 2 to
    // 4 have a step of 0.5 and give 5 outputs, at 0, 0.5, 1, 1.5 and 2.
    const auto count = static_cast<std::size_t>(std::floor((in.size() - 1) / step)) + 1;
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double pos = i * step;
        const auto k = static_cast<std::size_t>(pos);
        const double f = pos - k;
        // The last sample has no successor and stands in for it, which keeps the read inside the
        // input.
        const float next = k + 1 < in.size() ? in[k + 1] : in[k];
        out[i] = static_cast<float>(in[k] * (1 - f) + next * f);
    }
    return out;
}

}  // namespace

std::optional<std::vector<float>> decodeWavMono(const std::vector<std::uint8_t>& bytes,
                                                int sampleRate) {
    const auto tag = [&](std::size_t at, std::string_view name) {
        return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, name.data(), 4) == 0;
    };
    if (!tag(0, "RIFF") || !tag(8, "WAVE") || sampleRate <= 0) {
        return std::nullopt;
    }
    Format format;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = le(bytes.data() + at + 4, 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees that body is within the bytes, so the subtraction cannot
        // wrap; a chunk that claims more than is left rejects the whole file.
        if (size > bytes.size() - body) {
            return std::nullopt;
        }
        if (tag(at, "fmt ") && size >= 16) {
            const std::uint8_t* p = bytes.data() + body;
            format = {static_cast<int>(le(p, 2)), static_cast<int>(le(p + 2, 2)),
                      static_cast<int>(le(p + 4, 4)), static_cast<int>(le(p + 14, 2))};
        } else if (tag(at, "data")) {
            data = bytes.data() + body;
            dataSize = size;
        }
        // RIFF pads chunks of odd size with one byte: a body of 5 bytes moves on by 6. Unknown
        // chunks are skipped the same way.
        at = body + size + (size & 1);
    }
    const bool integer = format.tag == 1 && (format.bits == 8 || format.bits == 16 ||
                                             format.bits == 32);
    const bool floating = format.tag == 3 && format.bits == 32;
    // These checks also keep the frame size below from being 0, and resample from dividing by a
    // zero rate.
    if (!data || (!integer && !floating) || format.channels < 1 || format.rate <= 0) {
        return std::nullopt;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(format.channels) * (format.bits / 8);
    // A trailing partial frame is dropped: 10 bytes of 16-bit stereo make 2 frames of 4 bytes.
    const std::size_t frames = dataSize / frameBytes;
    if (frames == 0) {
        return std::nullopt;
    }
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < format.channels; ++c) {
            sum += sampleAt(data + i * frameBytes + c * (format.bits / 8), format);
        }
        // The mean, not the sum, keeps loud stereo within the range of one channel.
        mono[i] = sum / static_cast<float>(format.channels);
    }
    return resample(mono, format.rate, sampleRate);
}

}  // namespace tevro::scene
