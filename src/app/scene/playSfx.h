// The interface sounds: every caller plays one by name through playSfx. The
// player opens the one audio output on the first sound played with sounds on
// (never while they are off), decodes the shutter sound once, and stays
// silent on any failure, including a machine without an audio device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "app/scene/SfxMixer.h"

namespace tevro {
class AssetSource;
}

namespace tevro::scene {

inline constexpr std::array<std::string_view, 7> SFX_NAMES = {
    "gou", "zushin", "pokon", "pop", "hyuin", "poi", "camera"};
inline constexpr const char* SHUTTER_SOUND_PATH = "/sounds/camera_sound.wav";

struct SfxSettings {
    bool enabled = true;
    double volume = 0.5;  // 0..1
};

// Keeps the audio device open for as long as it lives.
class SfxOutput {
  public:
    virtual ~SfxOutput() = default;
};
// Opens an output that plays what the mixer gives; null when there is none.
using SfxOutputFactory =
    std::function<std::unique_ptr<SfxOutput>(std::shared_ptr<SfxMixer> mixer)>;
// The system's default audio device through Qt Multimedia.
std::unique_ptr<SfxOutput> openSystemAudio(std::shared_ptr<SfxMixer> mixer);

class SfxPlayer {
  public:
    // `sampleRate` is the rate of the mix and of the output.
    explicit SfxPlayer(SfxOutputFactory openOutput = openSystemAudio,
                       int sampleRate = 44100);
    ~SfxPlayer();

    // Read at each sound; without a reader the player is silent.
    void setSettings(std::function<SfxSettings()> settings) { _settings = std::move(settings); }
    // Closes the output there is; the next sound opens one through `openOutput`.
    void setOutputFactory(SfxOutputFactory openOutput);
    void setAssets(AssetSource* assets) { _assets = assets; }
    // Runs the shutter load later on this thread; by default on the next turn of the event loop.
    void setDeferred(std::function<void(std::function<void()>)> defer) {
        _defer = std::move(defer);
    }

    // Plays now; an unknown name, sounds off or no audio give silence.
    void play(std::string_view name);

    // The mix, once the output is open (null before).
    SfxMixer* mixer() const { return _mixer.get(); }
    int outputsOpened() const { return _outputsOpened; }
    bool shutterReady() const { return bool(_shutter); }

  private:
    bool ensureOutput();
    void loadShutter();

    SfxOutputFactory _openOutput;
    int _sampleRate;
    std::function<SfxSettings()> _settings;
    AssetSource* _assets = nullptr;
    std::function<void(std::function<void()>)> _defer;
    std::shared_ptr<SfxMixer> _mixer;
    std::unique_ptr<SfxOutput> _output;
    int _outputsOpened = 0;
    SfxClip _shutter;
    bool _shutterLoading = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::uint32_t _noiseSeed = 1;
};

// The program's player (over the embedded files); made on first use.
SfxPlayer& sfxPlayer();
// Plays through sfxPlayer(). Never throws.
void playSfx(std::string_view name);

}  // namespace tevro::scene
