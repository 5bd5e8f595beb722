// The interface sound player and its audio output.
#include "app/scene/playSfx.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/scene/EmbeddedAssetSource.h"
#include "app/scene/decodeWav.h"
#include "app/scene/sfxRecipes.h"
#include "core/geometry/AssetSource.h"

namespace tevro::scene {
namespace {

// What the sink pulls: the mix, converted to the device's format and rate.
class MixStream : public QIODevice {
  public:
    // The sink can only read from an open device, so the stream opens itself before anyone can
    // start a sink on it.
    MixStream(std::shared_ptr<SfxMixer> mixer, const QAudioFormat& format)
        : _mixer(std::move(mixer)), _format(format) {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    // Reports at least 4096 bytes at any time, so the stream never looks exhausted to the sink,
    // even while no sound is playing.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

  protected:
    // Fills the sink's request in whole frames: it asks the mixer for the samples that span the
    // same time, then copies each one to every channel. Room for less than one frame gives 0
    // bytes.
    qint64 readData(char* data, qint64 maxSize) override {
        const int frameBytes = _format.bytesPerFrame();
        const qint64 frames = frameBytes > 0 ? maxSize / frameBytes : 0;
        if (frames <= 0) {
            return 0;
        }
        // Nearest-sample rate conversion is enough for short effects.
        const double ratio = static_cast<double>(_mixer->sampleRate()) / _format.sampleRate();
        // Rounded up so the last frame has a source sample. With a 44100 mix and a 48000 device,
        // 512 frames need 470.4 samples, so 471 are mixed.
        const auto needed = static_cast<std::size_t>(std::ceil(frames * ratio));
        _mix.resize(needed);
        _mixer->mix(_mix.data(), needed);
        const int channels = _format.channelCount();
        const int sampleBytes = _format.bytesPerSample();
        char* out = data;
        for (qint64 i = 0; i < frames; ++i) {
            // The position is truncated and held to the last mixed sample: at that ratio frame 100
            // falls at 91.875 and takes sample 91.
            const std::size_t k = std::min(needed - 1, static_cast<std::size_t>(i * ratio));
            // Summed sounds can pass full scale, and the integer conversions in writeSample rely
            // on a value within -1..1.
            const float v = std::clamp(_mix[k], -1.0f, 1.0f);
            for (int c = 0; c < channels; ++c) {
                writeSample(out, v);
                out += sampleBytes;
            }
        }
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    // Copies bytes with memcpy because the sink's buffer need not be aligned for the sample type.
    // Unsigned 8-bit is centred on 128, so -1..1 becomes 1..255; the signed formats are centred on
    // 0.
    void writeSample(char* out, float v) const {
        switch (_format.sampleFormat()) {
            case QAudioFormat::UInt8: {
                const auto s = static_cast<std::uint8_t>(std::lround(v * 127.0f + 128.0f));
                std::memcpy(out, &s, 1);
                break;
            }
            case QAudioFormat::Int16: {
                const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
                std::memcpy(out, &s, 2);
                break;
            }
            case QAudioFormat::Int32: {
                // The factor is a double because a float would round it up to 2147483648, which no
                // longer fits in 32 bits at full scale.
                const auto s = static_cast<std::int32_t>(std::lround(v * 2147483647.0));
                std::memcpy(out, &s, 4);
                break;
            }
            case QAudioFormat::Float: std::memcpy(out, &v, 4); break;
            // A format without a conversion here gets zero bytes rather than leftover buffer
            // contents.
            default: std::memset(out, 0, static_cast<std::size_t>(_format.bytesPerSample()));
        }
    }

    std::shared_ptr<SfxMixer> _mixer;
    QAudioFormat _format;
    std::vector<float> _mix;
};

class SystemAudio : public SfxOutput {
  public:
    SystemAudio(std::unique_ptr<QAudioSink> sink, std::unique_ptr<MixStream> stream)
        : _stream(std::move(stream)), _sink(std::move(sink)) {}
    // Stops the pulling first, while the stream the sink reads from still exists.
    ~SystemAudio() override { _sink->stop(); }

  private:
    // Declared before the sink so that it is destroyed after it: the sink holds a plain pointer to
    // this stream.
    std::unique_ptr<MixStream> _stream;
    std::unique_ptr<QAudioSink> _sink;
};

}  // namespace

// Asks for mono 16-bit at the mixer's own rate, which needs no rate conversion. A device that
// refuses it gets its preferred format, and MixStream converts.
std::unique_ptr<SfxOutput> openSystemAudio(std::shared_ptr<SfxMixer> mixer) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return nullptr;
    }
    QAudioFormat format;
    format.setSampleRate(mixer->sampleRate());
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        format = device.preferredFormat();
    }
    if (!format.isValid()) {
        return nullptr;
    }
    auto stream = std::make_unique<MixStream>(std::move(mixer), format);
    auto sink = std::make_unique<QAudioSink>(device, format);
    // A short buffer, so a sound starts soon after it is asked for.
    sink->setBufferSize(format.bytesForDuration(60000));
    // The buffer size has to be set before this call. 60000 microseconds at 44100 mono 16-bit are
    // 2646 frames, or 5292 bytes.
    sink->start(stream.get());
    if (sink->error() != QAudio::NoError) {
        return nullptr;
    }
    return std::make_unique<SystemAudio>(std::move(sink), std::move(stream));
}

SfxPlayer::SfxPlayer(SfxOutputFactory openOutput, int sampleRate)
    : _openOutput(std::move(openOutput)), _sampleRate(sampleRate) {
    // A zero timer fires from the event loop, so the default needs one running on the calling
    // thread.
    _defer = [](std::function<void()> work) { QTimer::singleShot(0, std::move(work)); };
}

SfxPlayer::~SfxPlayer() { *_alive = false; }

void SfxPlayer::setOutputFactory(SfxOutputFactory openOutput) {
    // ensureOutput opens a new output only while this is empty. A shutter sound already decoded
    // stays, since the sample rate does not change.
    _output.reset();
    _mixer.reset();
    _openOutput = std::move(openOutput);
}

// Sets _mixer only together with a working _output, so after true the caller may use _mixer
// without a check.
bool SfxPlayer::ensureOutput() {
    if (_output) {
        return true;
    }
    if (!_openOutput) {
        return false;
    }
    auto mixer = std::make_shared<SfxMixer>(_sampleRate);
    // Counts attempts, including those where the factory throws or returns null.
    ++_outputsOpened;
    try {
        _output = _openOutput(mixer);
    } catch (...) {
        _output.reset();
    }
    if (!_output) {
        // Tried again with the next sound.
        return false;
    }
    _mixer = std::move(mixer);
    // Loaded with the first output so that the shutter is likely ready before it is asked for.
    loadShutter();
    return true;
}

void SfxPlayer::loadShutter() {
    if (_shutter || _shutterLoading || !_assets || !_defer) {
        return;
    }
    // Set before deferring: it blocks a second load, and a _defer that runs its work at once must
    // be able to clear it.
    _shutterLoading = true;
    // The work may run after the player is gone; the weak pointer expires with it, and the check
    // comes before any member is touched.
    std::weak_ptr<bool> alive = _alive;
    _defer([this, alive] {
        if (alive.expired()) {
            return;
        }
        // Cleared before reading, so a read or decode that fails or throws does not block later
        // loads.
        _shutterLoading = false;
        // A failed load is not remembered: the next request tries again.
        if (std::optional<std::vector<std::uint8_t>> bytes = _assets->read(SHUTTER_SOUND_PATH)) {
            if (std::optional<std::vector<float>> samples = decodeWavMono(*bytes, _sampleRate)) {
                _shutter = std::make_shared<const std::vector<float>>(std::move(*samples));
            }
        }
    });
}

void SfxPlayer::play(std::string_view name) {
    try {
        if (!_settings) {
            return;
        }
        const SfxSettings settings = _settings();
        // The order matters: with sounds off the audio device is not opened at all.
        if (!settings.enabled || !ensureOutput()) {
            return;
        }
        _mixer->setMasterGain(std::clamp(settings.volume, 0.0, 1.0));
        if (name == "camera") {
            // A request that comes before the sound is decoded stays silent instead of playing
            // late; it only makes sure a load is under way.
            if (_shutter) {
                _mixer->play(_shutter);
            } else {
                loadShutter();
            }
            return;
        }
        if (std::optional<SfxRecipe> recipe = sfxRecipe(name)) {
            // The seed moves on with each rendered recipe, so repeats of one name are not rendered
            // from the same seed.
            _mixer->play(std::make_shared<const std::vector<float>>(
                renderSfx(*recipe, _sampleRate, _noiseSeed++)));
        }
    } catch (...) {
        // A sound is never worth an error.
    }
}

// Never destroyed: the audio output stays open until the process ends.
SfxPlayer& sfxPlayer() {
    static SfxPlayer* player = [] {
        auto* made = new SfxPlayer();
        made->setAssets(&programAssets());
        return made;
    }();
    return *player;
}

void playSfx(std::string_view name) { sfxPlayer().play(name); }

}  // namespace tevro::scene
