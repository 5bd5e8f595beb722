// Sums the sounds that are playing into one mono stream: each sound starts at
// the next sample mixed and plays to its end; any number may overlap. The
// master gain applies to all of them, as it is when they are mixed.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace tevro::scene {

using SfxClip = std::shared_ptr<const std::vector<float>>;

class SfxMixer {
  public:
    explicit SfxMixer(int sampleRate);

    int sampleRate() const { return _sampleRate; }
    void play(SfxClip clip);
    void setMasterGain(double gain);
    double masterGain() const;
    // Writes `frames` samples (silence where nothing plays) and moves on.
    void mix(float* out, std::size_t frames);
    std::size_t playing() const;

  private:
    struct Voice {
        SfxClip clip;
        std::size_t position = 0;
    };

    int _sampleRate;
    // The audio output may pull from a thread of its own.
    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    double _masterGain = 1;
};

}  // namespace tevro::scene
