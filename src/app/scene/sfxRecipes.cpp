// The six synthesised sounds and a small renderer with the semantics of an
// audio graph: parameter ramps, biquad band- and low-pass filters, oscillators
// and noise buffers that start and stop at their times.
#include "app/scene/sfxRecipes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tevro::scene {
namespace {

using Kind = SfxPoint::Kind;
using Source = SfxLayer::Source;
using Filter = SfxLayer::Filter;

// These three make the points of a curve. Times count from the start of the whole sound, not of
// the layer, and must be given in ascending order, because sfxCurveAt walks the points in
// sequence.
SfxPoint at(double time, double value) { return {time, value, Kind::Set}; }
SfxPoint linTo(double time, double value) { return {time, value, Kind::Linear}; }
SfxPoint expTo(double time, double value) { return {time, value, Kind::Exp}; }

// The filter stays at None and noiseSeconds at 0, so renderLayer sends the oscillator straight to
// its gain. A frequency or gain curve that ends before `stop` holds its last value until then.
SfxLayer tone(Source source, SfxCurve frequency, SfxCurve gain, double start, double stop) {
    SfxLayer layer;
    layer.source = source;
    layer.frequency = std::move(frequency);
    layer.gain = std::move(gain);
    layer.start = start;
    layer.stop = stop;
    return layer;
}

// `stop` follows from the buffer's length, so noise plays once and never loops. Both curves still
// use the sound's clock: a layer with a later `start` needs that start added to its points.
SfxLayer noise(double seconds, Filter filter, double q, SfxCurve filterFrequency, SfxCurve gain,
               double start) {
    SfxLayer layer;
    layer.source = Source::Noise;
    layer.noiseSeconds = seconds;
    layer.filter = filter;
    layer.q = q;
    layer.filterFrequency = std::move(filterFrequency);
    layer.gain = std::move(gain);
    layer.start = start;
    layer.stop = start + seconds;
    return layer;
}

// A bell note from `s`: a quick rise, then a decay.
SfxLayer bell(double frequency, double s) {
    // The rise is linear because an exponential ramp can't leave 0, and the decay ends at 0.001
    // because one can't reach 0 either: sfxCurveAt would hold 0.3 and then drop. With s = 0.08 the
    // note peaks at 0.09 and stops at 0.23.
    return tone(Source::Sine, {at(s, frequency)},
                {at(s, 0), linTo(s + 0.01, 0.3), expTo(s + 0.15, 0.001)}, s, s + 0.15);
}

SfxRecipe gou() {
    return {{noise(0.55, Filter::BandPass, 1.2, {at(0, 50), expTo(0.2475, 250), expTo(0.55, 65)},
                   {at(0, 0), linTo(0.22, 0.85), expTo(0.55, 0.001)}, 0),
             tone(Source::Triangle, {at(0, 25), expTo(0.2475, 55), expTo(0.55, 20)},
                  {at(0, 0), linTo(0.2475, 0.5), expTo(0.55, 0.001)}, 0, 0.55)}};
}

// Both pitches finish falling early and then hold, the sine at 28 Hz from 0.2 to 0.9 s, while the
// gains go on decaying.
SfxRecipe zushin() {
    return {{tone(Source::Sine, {at(0, 100), expTo(0.2, 28)}, {at(0, 1), expTo(0.9, 0.001)}, 0, 0.9),
             tone(Source::Triangle, {at(0, 60), expTo(0.3, 35)}, {at(0, 0.3), expTo(0.7, 0.001)}, 0,
                  0.7)}};
}

SfxRecipe pokon() { return {{bell(523.25, 0), bell(783.99, 0.08)}}; }

SfxRecipe pop() {
    return {{tone(Source::Sine, {at(0, 200), expTo(0.06, 900)},
                  {at(0, 0), linTo(0.005, 0.3), expTo(0.08, 0.001)}, 0, 0.08)}};
}

SfxRecipe hyuin() {
    return {{noise(0.13, Filter::BandPass, 4, {at(0, 1000), expTo(0.065, 3500), expTo(0.13, 1800)},
                   {at(0, 0), linTo(0.052, 0.5), expTo(0.13, 0.001)}, 0)}};
}

// Two parts: a rising band of noise until 0.08 s, then, after a gap, a falling tone with a short
// low-passed click, both starting at `s`. The tone ends last, so the sound lasts 0.31 s.
SfxRecipe poi() {
    const double s = 0.13;
    return {{noise(0.08, Filter::BandPass, 2, {at(0, 800), expTo(0.08, 1800)},
                   {at(0, 0), linTo(0.015, 0.2), expTo(0.08, 0.001)}, 0),
             tone(Source::Sine, {at(s, 220), expTo(s + 0.06, 80)}, {at(s, 0.4), expTo(s + 0.18, 0.001)},
                  s, s + 0.18),
             noise(0.025, Filter::LowPass, 1, {at(s, 1200)}, {at(s, 0.15), expTo(s + 0.025, 0.001)},
                   s)}};
}

// Uniform in -1..1, the same run for the same seed.
class NoiseSource {
  public:
    // A state of 0 would stay 0 through every shift and xor and give a constant -1, so seed 0 is
    // replaced. From any other state the steps never arrive at 0.
    explicit NoiseSource(std::uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    float next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(static_cast<double>(_state) / 4294967295.0 * 2.0 - 1.0);
    }

  private:
    std::uint32_t _state;
};

// A biquad whose coefficients follow the automated frequency.
class Biquad {
  public:
    Biquad(Filter type, double q, int rate) : _type(type), _q(q), _rate(rate) {}

    float process(float x, double frequency) {
        // Coefficients are worked out again only when the frequency moves, so a constant curve
        // costs one calculation. The initial -1 differs from any real frequency and forces the
        // first one. The delayed samples are kept across changes, so a sweep runs on without a
        // restart.
        if (frequency != _frequency) {
            setFrequency(frequency);
        }
        const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        // The older sample must be moved on before the newer one overwrites it.
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return static_cast<float>(y);
    }

  private:
    void setFrequency(double frequency) {
        _frequency = frequency;
        const double nyquist = _rate / 2.0;
        // At 0 or at half the sample rate sin(w0) would vanish and alpha with it, so the frequency
        // is kept 1 Hz inside both ends.
        const double w0 = 2 * std::numbers::pi * std::clamp(frequency, 1.0, nyquist - 1) / _rate;
        const double cosW = std::cos(w0);
        double b0 = 0, b1 = 0, b2 = 0;
        double alpha = 0;
        if (_type == Filter::LowPass) {
            // The low-pass quality is a resonance in decibels.
            alpha = std::sin(w0) / (2 * std::pow(10.0, _q / 20));
            b0 = (1 - cosW) / 2;
            b1 = 1 - cosW;
            b2 = b0;
        } else {
            // Here q is a plain ratio, not decibels, and its floor keeps the division away from
            // zero. With b1 left at 0, the band-pass has a gain of 1 at its centre frequency.
            alpha = std::sin(w0) / (2 * std::max(_q, 1e-4));
            b0 = alpha;
            b2 = -alpha;
        }
        const double a0 = 1 + alpha;
        _b0 = b0 / a0;
        _b1 = b1 / a0;
        _b2 = b2 / a0;
        _a1 = -2 * cosW / a0;
        _a2 = (1 - alpha) / a0;
    }

    Filter _type;
    double _q;
    int _rate;
    double _frequency = -1;
    double _b0 = 0, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// `phase` counts cycles and must lie in 0..1. The triangle gives 1 at 0.25, 0 at 0.5 and -1 at
// 0.75, where the next branch takes over without a jump.
float oscillator(Source source, double phase) {
    if (source == Source::Sine) {
        return static_cast<float>(std::sin(2 * std::numbers::pi * phase));
    }
    // A triangle that starts at 0 going up, like the sine.
    if (phase < 0.25) {
        return static_cast<float>(4 * phase);
    }
    if (phase < 0.75) {
        return static_cast<float>(2 - 4 * phase);
    }
    return static_cast<float>(4 * phase - 4);
}

// Adds one layer to the mix in `out`. The noise generator is shared by the sound's layers, so a
// noise layer's samples depend on how many earlier layers have drawn.
void renderLayer(const SfxLayer& layer, int rate, NoiseSource& noise, std::vector<float>& out) {
    const auto first = static_cast<std::size_t>(std::lround(layer.start * rate));
    const auto end = std::min(out.size(), static_cast<std::size_t>(std::lround(layer.stop * rate)));
    std::vector<float> buffer;
    if (layer.source == Source::Noise) {
        buffer.resize(static_cast<std::size_t>(std::floor(layer.noiseSeconds * rate)));
        for (float& sample : buffer) {
            sample = noise.next();
        }
    }
    Biquad filter(layer.filter, layer.q, rate);
    double phase = 0;
    for (std::size_t i = first; i < end; ++i) {
        const double time = static_cast<double>(i) / rate;
        float x = 0;
        if (layer.source == Source::Noise) {
            const std::size_t k = i - first;
            // Length and times are rounded separately, so the buffer can fall a sample short:
            // 0.025 s at 44100 Hz gives 1102 values, while the span from 0.13 to 0.155 s can round
            // to 1103.
            if (k >= buffer.size()) {
                break;
            }
            x = buffer[k];
        } else {
            x = oscillator(layer.source, phase);
            // The phase is summed step by step, so a gliding frequency bends the wave smoothly;
            // sin(2πft) with a changing f would jump. Dropping whole cycles keeps it in the range
            // that oscillator expects.
            phase += sfxCurveAt(layer.frequency, time) / rate;
            phase -= std::floor(phase);
        }
        if (layer.filter != Filter::None) {
            x = filter.process(x, sfxCurveAt(layer.filterFrequency, time));
        }
        // Layers are summed with no limit, so overlapping ones can go beyond -1..1.
        out[i] += static_cast<float>(x * sfxCurveAt(layer.gain, time));
    }
}

}  // namespace

double sfxCurveAt(const SfxCurve& curve, double time) {
    if (curve.empty()) {
        return 0;
    }
    // The last point at or before the time, and the next one after it.
    std::size_t next = 0;
    // Among points at the same time the last one wins, since the loop passes them all.
    while (next < curve.size() && curve[next].time <= time) {
        ++next;
    }
    if (next == 0) {
        return curve.front().kind == Kind::Set ? curve.front().value : 0;
    }
    const SfxPoint& from = curve[next - 1];
    // A Set point takes effect only at its own time, so the value before it holds; after the last
    // point it holds for good.
    if (next == curve.size() || curve[next].kind == Kind::Set) {
        return from.value;
    }
    const SfxPoint& to = curve[next];
    const double span = to.time - from.time;
    const double f = span > 0 ? (time - from.time) / span : 1;
    if (to.kind == Kind::Linear) {
        return from.value + (to.value - from.value) * f;
    }
    // An exponential ramp needs two values of one sign; otherwise it holds.
    if (from.value == 0 || (from.value > 0) != (to.value > 0)) {
        return from.value;
    }
    // Equal times multiply by equal factors: from 100 to 28 over 0.2 s, the value at 0.1 s is 100
    // · √0.28, about 52.9, where a linear ramp would give 64.
    return from.value * std::pow(to.value / from.value, f);
}

double SfxRecipe::duration() const {
    double end = 0;
    for (const SfxLayer& layer : layers) {
        end = std::max(end, layer.stop);
    }
    return end;
}

std::optional<SfxRecipe> sfxRecipe(std::string_view name) {
    if (name == "gou") {
        return gou();
    }
    if (name == "zushin") {
        return zushin();
    }
    if (name == "pokon") {
        return pokon();
    }
    if (name == "pop") {
        return pop();
    }
    if (name == "hyuin") {
        return hyuin();
    }
    if (name == "poi") {
        return poi();
    }
    return std::nullopt;
}

std::vector<float> renderSfx(const SfxRecipe& recipe, int sampleRate, std::uint32_t seed) {
    // The length comes from the latest stop, so a recipe without layers gives an empty result.
    std::vector<float> out(static_cast<std::size_t>(std::lround(recipe.duration() * sampleRate)),
                           0.0f);
    NoiseSource noise(seed);
    for (const SfxLayer& layer : recipe.layers) {
        renderLayer(layer, sampleRate, noise, out);
    }
    return out;
}

}  // namespace tevro::scene
