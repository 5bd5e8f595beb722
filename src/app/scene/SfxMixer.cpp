// Mixing of the interface sounds.
#include "app/scene/SfxMixer.h"

#include <algorithm>

namespace tevro::scene {

// Keeps one voice per playing sound, a shared clip with a read position. Playing appends a voice;
// mixing adds its next samples to the output and drops it at the clip's end. One mutex guards
// voices and gain.
SfxMixer::SfxMixer(int sampleRate) : _sampleRate(sampleRate) {}

void SfxMixer::play(SfxClip clip) {
    if (!clip || clip->empty()) {
        return;
    }
    std::lock_guard lock(_mutex);
    _voices.push_back({std::move(clip), 0});
}

void SfxMixer::setMasterGain(double gain) {
    std::lock_guard lock(_mutex);
    _masterGain = gain;
}

double SfxMixer::masterGain() const {
    std::lock_guard lock(_mutex);
    return _masterGain;
}

void SfxMixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(_mutex);
    const auto gain = static_cast<float>(_masterGain);
    for (Voice& voice : _voices) {
        const std::vector<float>& samples = *voice.clip;
        // Cannot wrap: empty clips are refused and finished voices erased. At position 900 of
        // 1000, a request for 256 frames adds 100 samples.
        const std::size_t count = std::min(frames, samples.size() - voice.position);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] += gain * samples[voice.position + i];
        }
        voice.position += count;
    }
    std::erase_if(_voices, [](const Voice& v) { return v.position >= v.clip->size(); });
}

std::size_t SfxMixer::playing() const {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

}  // namespace tevro::scene
