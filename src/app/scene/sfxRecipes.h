// The interface sounds as data (oscillators and noise, filtered, each with its
// own gain envelope) and their rendering into mono PCM, without any audio
// device, so a sound can be checked sample by sample.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tevro::scene {

inline constexpr int SFX_SAMPLE_RATE = 44100;

// One point of a parameter's course: the value is set at the time, or reached
// there by a linear or exponential ramp from the point before.
struct SfxPoint {
    enum class Kind { Set, Linear, Exp };
    double time = 0;  // seconds after the sound starts
    double value = 0;
    Kind kind = Kind::Set;
};
using SfxCurve = std::vector<SfxPoint>;

// The value at `time`, as an audio parameter with these points would have it.
double sfxCurveAt(const SfxCurve& curve, double time);

struct SfxLayer {
    enum class Source { Sine, Triangle, Noise };
    enum class Filter { None, BandPass, LowPass };
    Source source = Source::Sine;
    SfxCurve frequency;  // oscillators
    double noiseSeconds = 0;  // noise: the length of its buffer
    Filter filter = Filter::None;
    double q = 1;
    SfxCurve filterFrequency;
    SfxCurve gain;
    double start = 0;
    double stop = 0;
};

struct SfxRecipe {
    std::vector<SfxLayer> layers;
    // When the last layer stops.
    double duration() const;
};

// The recipe of a synthesised sound ("gou", "zushin", "pokon", "pop", "hyuin",
// "poi"); nothing for any other name.
std::optional<SfxRecipe> sfxRecipe(std::string_view name);

// The sound as mono samples at `sampleRate`, `duration` long; the noise comes
// from `seed`, so each seed gives its own, repeatable, noise.
std::vector<float> renderSfx(const SfxRecipe& recipe, int sampleRate, std::uint32_t seed);

}  // namespace tevro::scene
