// Build-time generator of the view-capture sound: a short shutter
// "click-clack" synthesised from decaying noise bursts, written as a
// 16-bit mono WAV file.
//
//   captureSound OUT.wav
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int RATE = 44100;

struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
    }
};

// One burst: noise through a one-pole low-pass, with a fast attack and an exponential decay.
void addBurst(std::vector<double>& out, double startSeconds, double decaySeconds, double gain,
              double smoothing) {
    Noise noise;
    double low = 0.0;
    const auto start = static_cast<std::size_t>(startSeconds * RATE);
    for (std::size_t i = start; i < out.size(); ++i) {
        const double t = static_cast<double>(i - start) / RATE;
        low += smoothing * (noise.next() - low);
        const double attack = std::min(1.0, t / 0.0015);
        out[i] += gain * attack * std::exp(-t / decaySeconds) * low;
    }
}

void put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: captureSound OUT.wav\n");
        return 1;
    }
    std::vector<double> samples(static_cast<std::size_t>(0.28 * RATE), 0.0);
    addBurst(samples, 0.000, 0.012, 0.9, 0.55);  // the shutter opening
    addBurst(samples, 0.085, 0.030, 0.7, 0.25);  // the mirror falling back
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, RATE);
    put32(out, RATE * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (double s : samples) {
        const double clipped = std::max(-1.0, std::min(1.0, s));
        put16(out, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(std::lround(clipped * 32767.0))));
    }
    return out ? 0 : 1;
}
