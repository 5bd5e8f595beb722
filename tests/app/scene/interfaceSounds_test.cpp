// The interface sounds rendered offline: each recipe's length and envelope,
// the rules of the one audio output, the master gain, the shutter sound that
// arrives later, overlapping sounds in the mix, and a store command's sound
// reaching the mixer through the scene controller.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/scene/EmbeddedAssetSource.h"
#include "app/scene/SceneController.h"
#include "app/scene/decodeWav.h"
#include "app/scene/playSfx.h"
#include "app/scene/sfxRecipes.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {
namespace {

constexpr int RATE = SFX_SAMPLE_RATE;

// The value is a linear gain and the time is in seconds.
struct EnvelopePeak {
    double value;
    double time;
};

// The peaks stand in the order of the recipe's layers, because the test pairs them by index.
struct RecipeCase {
    const char* name;
    double duration;
    std::vector<EnvelopePeak> peaks;  // per layer
};

// Six of the seven sound names are here; "camera" has no recipe. For "gou", the first layer must
// peak at 0.85 after 0.22 s and the second at 0.5 after 0.2475 s.
const std::vector<RecipeCase> RECIPE_CASES{
    {"gou", 0.55, {{0.85, 0.22}, {0.5, 0.2475}}},
    {"zushin", 0.9, {{1, 0}, {0.3, 0}}},
    {"pokon", 0.23, {{0.3, 0.01}, {0.3, 0.09}}},
    {"pop", 0.08, {{0.3, 0.005}}},
    {"hyuin", 0.13, {{0.5, 0.052}}},
    {"poi", 0.31, {{0.2, 0.015}, {0.4, 0.13}, {0.15, 0.13}}},
};

// Sampled at the output rate over the layer's life.
EnvelopePeak peakOf(const SfxCurve& curve, double from, double until) {
    // Starting below zero makes the first sample count as a peak even when its gain is 0.
    EnvelopePeak peak{-1, 0};
    // The start is rounded, so a product a hair under a whole number does not begin one sample
    // early. The end is truncated, so no sample lies beyond `until`.
    for (int i = static_cast<int>(std::lround(from * RATE)); i <= static_cast<int>(until * RATE);
         ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double v = sfxCurveAt(curve, t);
        // The small margin keeps the earliest of equal samples: on a flat top, rounding noise
        // cannot move the reported time to a later point.
        if (v > peak.value + 1e-12) {
            peak = {v, t};
        }
    }
    return peak;
}

// Times are in seconds and the range excludes its end. The end is capped at the buffer's size, so
// a range past the data yields 0 instead of reading outside it. Absolute values make negative
// swings count too.
float loudestIn(const std::vector<float>& samples, double from, double to) {
    float loudest = 0;
    const auto end = std::min(samples.size(), static_cast<std::size_t>(to * RATE));
    for (auto i = static_cast<std::size_t>(from * RATE); i < end; ++i) {
        loudest = std::max(loudest, std::abs(samples[i]));
    }
    return loudest;
}

TEST(SfxRecipes, EachHasItsLengthAndEnvelopePeaksAndFadesOut) {
    // The count ties the table to the name list: adding a sound fails here until this test is
    // updated.
    ASSERT_EQ(SFX_NAMES.size(), 7u);
    for (const RecipeCase& c : RECIPE_CASES) {
        const std::optional<SfxRecipe> recipe = sfxRecipe(c.name);
        ASSERT_TRUE(recipe) << c.name;
        EXPECT_NEAR(recipe->duration(), c.duration, 1e-9) << c.name;
        ASSERT_EQ(recipe->layers.size(), c.peaks.size()) << c.name;
        for (std::size_t i = 0; i < c.peaks.size(); ++i) {
            const SfxLayer& layer = recipe->layers[i];
            const EnvelopePeak peak = peakOf(layer.gain, layer.start, layer.stop);
            // The tolerance is relative, a thousandth of the expected gain: 0.00085 for a peak of
            // 0.85. The time may be off by one and a half samples, since a true peak can fall
            // between two sampled points.
            EXPECT_NEAR(peak.value, c.peaks[i].value, c.peaks[i].value * 1e-3)
                << c.name << " layer " << i;
            EXPECT_NEAR(peak.time, c.peaks[i].time, 1.5 / RATE) << c.name << " layer " << i;
            // Each layer's gain is expected to end at 0.001 and not at exactly zero, so the check
            // is for that small remainder.
            EXPECT_NEAR(sfxCurveAt(layer.gain, layer.stop), 0.001, 1e-6) << c.name << " " << i;
        }
        const std::vector<float> samples = renderSfx(*recipe, RATE, 7);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::lround(c.duration * RATE)))
            << c.name;
        const float loud = loudestIn(samples, 0, c.duration);
        EXPECT_GT(loud, 0.02f) << c.name;
        EXPECT_LT(loud, 1.5f) << c.name;
        // The last 2 ms must stay under a twentieth of the loudest sample, for example under 0.015
        // for a sound reaching 0.3, so that the sound does not end in a click.
        EXPECT_LT(loudestIn(samples, c.duration - 0.002, c.duration), loud * 0.05f)
            << c.name << " ends faded out";
    }
    EXPECT_FALSE(sfxRecipe("camera")) << "the shutter is a recording";
    EXPECT_FALSE(sfxRecipe("boing"));
}

TEST(SfxRecipes, TonesFollowTheirEnvelopeAndNoiseFollowsItsSeed) {
    // A sine tone's loudest sample is near its gain peak: the bell notes of
    // "pokon" each reach about 0.3, the first at 0.01 s, the second at 0.09 s.
    const std::vector<float> pokon = renderSfx(*sfxRecipe("pokon"), RATE, 1);
    // The window stops at 0.08 s, ahead of the second note's peak at 0.09 s, so it measures the
    // first note alone. The next window allows a wider error because the first note's tail adds to
    // it.
    EXPECT_NEAR(loudestIn(pokon, 0, 0.08), 0.3, 0.03);
    EXPECT_NEAR(loudestIn(pokon, 0.08, 0.12), 0.3, 0.04) << "the second note overlaps the first";
    EXPECT_LT(loudestIn(pokon, 0, 0.002), 0.1) << "rises from silence";

    const SfxRecipe hyuin = *sfxRecipe("hyuin");
    // The comparison is sample by sample: equal seeds must give identical buffers. The overlap
    // test below depends on this to predict what the mixer puts out.
    EXPECT_EQ(renderSfx(hyuin, RATE, 5), renderSfx(hyuin, RATE, 5));
    EXPECT_NE(renderSfx(hyuin, RATE, 5), renderSfx(hyuin, RATE, 6));
}

// An output that opens without a device and only counts.
struct FakeAudio {
    // Counts attempts, including those that yield no output, which is how the tests see a retry.
    int opened = 0;
    // Keeps the mixer reachable so that a test can pull samples from it itself.
    std::shared_ptr<SfxMixer> mixer;
    bool available = true;
    SfxOutputFactory factory() {
        // The lambda captures `this`, so the FakeAudio must outlive every use of the factory.
        return [this](std::shared_ptr<SfxMixer> m) -> std::unique_ptr<SfxOutput> {
            ++opened;
            if (!available) {
                return nullptr;
            }
            mixer = std::move(m);
            return std::make_unique<SfxOutput>();
        };
    }
};

// A short WAV file: 16-bit stereo at 22.05 kHz, `frames` frames of a constant level.
std::vector<std::uint8_t> smallWav(int frames, std::int16_t level) {
    std::vector<std::uint8_t> b;
    // Writes the lowest byte first, as WAV requires: 22050 is 0x5622 and goes out in four bytes as
    // 22 56 00 00.
    const auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    const auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    // A frame is two channels of two bytes, so 441 frames take 1764 bytes. The RIFF size adds the
    // 36 header bytes that follow that field, giving 1800.
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 4;
    tag("RIFF");
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    // The format chunk in order: its 16-byte length, 1 for PCM, two channels, the sample rate,
    // bytes per second, bytes per frame and bits per sample. The widths of the fields must add up
    // to those 16 bytes.
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(22050, 4);
    put(22050 * 4, 4);
    put(4, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    // Two samples per frame, left and right at the same level, so mixing down to mono leaves the
    // level unchanged.
    for (int i = 0; i < 2 * frames; ++i) {
        put(static_cast<std::uint16_t>(level), 2);
    }
    return b;
}

struct OneFileAssets : AssetSource {
    // 441 frames at 22.05 kHz last 20 ms, and 16384 of 32768 is a level of 0.5. Tests may replace
    // the bytes to make a load fail.
    std::vector<std::uint8_t> wav = smallWav(441, 16384);
    int reads = 0;
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) override {
        ++reads;
        if (path != SHUTTER_SOUND_PATH) {
            return std::nullopt;
        }
        return wav;
    }
};

struct Player : ::testing::Test {
    Player() {
        // The player gets a callback that returns the current settings, so a test can change them
        // between two sounds.
        player.setSettings([this] { return settings; });
        player.setAssets(&assets);
        // Deferred work is only queued, which lets a test look at the player before and after the
        // shutter is loaded.
        player.setDeferred([this](std::function<void()> work) { later.push_back(work); });
    }
    void runLater() {
        // The queue is moved out first, so work that defers more work does not alter the vector
        // being walked; the new items wait for the next call.
        auto work = std::move(later);
        later.clear();
        for (auto& w : work) {
            w();
        }
    }
    // Each call continues where the last one stopped. A sound must have opened the output before,
    // since mixer() is null until then.
    std::vector<float> mix(std::size_t frames) {
        std::vector<float> out(frames);
        player.mixer()->mix(out.data(), frames);
        return out;
    }

    // Must come before `player`, whose initialiser calls audio.factory().
    FakeAudio audio;
    SfxPlayer player{audio.factory(), RATE};
    SfxSettings settings;
    OneFileAssets assets;
    std::vector<std::function<void()>> later;
};

TEST_F(Player, WithSoundsOffNoOutputIsOpened) {
    settings.enabled = false;
    for (std::string_view name : SFX_NAMES) {
        player.play(name);
    }
    EXPECT_EQ(audio.opened, 0);
    EXPECT_EQ(player.mixer(), nullptr);
    // Neither number can be negative, so a sum of 0 proves that nothing was read and nothing was
    // queued.
    EXPECT_EQ(assets.reads + int(later.size()), 0) << "nor the shutter loaded";

    settings.enabled = true;
    player.play("pop");
    player.play("pokon");
    EXPECT_EQ(audio.opened, 1) << "one output, opened by the first sound";
    EXPECT_EQ(player.mixer()->playing(), 2u);
}

TEST_F(Player, NoDeviceIsSilenceAndIsTriedAgain) {
    audio.available = false;
    player.play("pop");
    EXPECT_EQ(player.mixer(), nullptr);
    player.play("pop");
    // Two sounds made two attempts: a failed opening is not remembered.
    EXPECT_EQ(audio.opened, 2);
    audio.available = true;
    player.play("pop");
    ASSERT_NE(player.mixer(), nullptr);
    EXPECT_EQ(player.mixer()->playing(), 1u);
    // An unknown name adds nothing to the mixer and does not disturb the sound already playing.
    player.play("no-such-sound");
    EXPECT_EQ(player.mixer()->playing(), 1u);
}

TEST_F(Player, VolumeZeroStillRunsTheRecipeSilently) {
    settings.volume = 0;
    player.play("zushin");
    ASSERT_NE(player.mixer(), nullptr);
    EXPECT_EQ(player.mixer()->playing(), 1u);
    // Half a second is less than the 0.9 s of "zushin", so the zeros come from the gain and not
    // from the sound having ended.
    const std::vector<float> out = mix(RATE / 2);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));

    settings.volume = 0.5;
    player.play("zushin");
    const std::vector<float> louder = mix(RATE / 10);
    EXPECT_GT(loudestIn(louder, 0, 0.1), 0.1f) << "the master gain is read at each sound";
}

TEST_F(Player, ACameraBeforeTheShutterIsDecodedIsSilent) {
    player.play("camera");
    ASSERT_NE(player.mixer(), nullptr);
    // The request opens the output but plays nothing. It is not made up for later either: after
    // loading, two new calls give exactly two sounds.
    EXPECT_EQ(player.mixer()->playing(), 0u);
    EXPECT_FALSE(player.shutterReady());
    runLater();
    ASSERT_TRUE(player.shutterReady());
    EXPECT_EQ(assets.reads, 1);
    player.play("camera");
    player.play("camera");
    EXPECT_EQ(player.mixer()->playing(), 2u);
    EXPECT_EQ(assets.reads, 1) << "decoded once";
    const std::vector<float> out = mix(10);
    // Each shutter contributes 0.5 (16384 / 32768) times the gain of 0.5, so the two together give
    // 0.5 in the first sample.
    EXPECT_NEAR(out[0], 2 * 0.5 * 0.5, 1e-3) << "two shutters at half level, master gain 0.5";
}

TEST_F(Player, AFailedShutterLoadIsTriedAgain) {
    // Three bytes cannot hold a WAV header, so decoding fails. The next "camera" must then queue a
    // fresh load, which the second runLater() carries out.
    assets.wav = {1, 2, 3};
    player.play("camera");
    runLater();
    EXPECT_FALSE(player.shutterReady());
    assets.wav = smallWav(10, 100);
    player.play("camera");
    runLater();
    EXPECT_TRUE(player.shutterReady());
}

TEST_F(Player, TwoPoiInARowOverlapInTheMix) {
    player.play("poi");
    // Mixing 1000 frames moves the first "poi" ahead, so the second starts at frame 0 of the next
    // buffer while the first is at frame 1000.
    const std::vector<float> head = mix(1000);
    player.play("poi");
    EXPECT_EQ(player.mixer()->playing(), 2u);
    const std::vector<float> both = mix(2000);
    const SfxRecipe poi = *sfxRecipe("poi");
    // Seeds 1 and 2 match the first and second sound of a fresh player; the comparison holds only
    // while the player numbers its sounds that way.
    const std::vector<float> first = renderSfx(poi, RATE, 1);
    const std::vector<float> second = renderSfx(poi, RATE, 2);
    EXPECT_NEAR(head[500], 0.5f * first[500], 1e-6f);
    // Both sounds add up linearly under the gain of 0.5: at i = 97 the mix holds half of
    // first[1097] plus second[97]. A step of 97 checks 21 points across the 2000 frames.
    for (std::size_t i = 0; i < both.size(); i += 97) {
        EXPECT_NEAR(both[i], 0.5f * (first[1000 + i] + second[i]), 1e-6f) << i;
    }
}

TEST(EmbeddedShutter, DecodesFromTheProgramsFiles) {
    const std::optional<std::vector<std::uint8_t>> bytes =
        programAssets().read(SHUTTER_SOUND_PATH);
    ASSERT_TRUE(bytes);
    const std::optional<std::vector<float>> samples = decodeWavMono(*bytes, RATE);
    ASSERT_TRUE(samples);
    EXPECT_GT(samples->size(), static_cast<std::size_t>(0.1 * RATE));
    EXPECT_GT(loudestIn(*samples, 0, 0.05), 0.1f);
    EXPECT_FALSE(decodeWavMono({'R', 'I', 'F', 'F'}, RATE));
    // Half the source rate turns 100 frames into 50, and 8192 / 32768 is the 0.25 expected below.
    const std::optional<std::vector<float>> halved = decodeWavMono(smallWav(100, 8192), 11025);
    ASSERT_TRUE(halved);
    EXPECT_EQ(halved->size(), 50u) << "resampled from 22.05 kHz";
    EXPECT_NEAR(halved->front(), 0.25f, 1e-4f);
}

TEST(SceneSounds, ASelectionCommandsSoundReachesTheMixer) {
    // Held by pointer so that it can be destroyed inside the block below, before the stores it is
    // connected to.
    auto view = std::make_unique<SceneController>();
    FakeAudio audio;
    // Set before the first command, so that the sound opens the counting output.
    sfxPlayer().setOutputFactory(audio.factory());
    LocalStorage storage;
    SettingsStore settings(storage, {});
    {
        DesignStores stores(storage, *view);
        view->connectStores(
            {&stores.objects, &stores.editor, &stores.layers, &stores.appMode, &settings, nullptr});
        // The piece starts at height 1 so that placing it on the floor has a distance to move it.
        ObjectRecord raised = createLumberRecord(Json{{"position", jsonVec3({0, 1, 0})}});
        stores.objects.restoreSnapshot({raised}, {});
        stores.editor.selectObjects({raised.id});
        stores.commands.placeOnFloor();
        ASSERT_NE(audio.mixer, nullptr);
        EXPECT_EQ(audio.mixer->playing(), 1u);
        std::vector<float> out(RATE / 20);
        audio.mixer->mix(out.data(), out.size());
        EXPECT_GT(loudestIn(out, 0, 0.05), 0.2f) << "the thud";

        settings.setSfxEnabled(false);
        stores.editor.selectObjects({raised.id});
        stores.objects.copySelected();
        // Only a twentieth of a second has been mixed, so the thud is still the one sound playing;
        // a copy sound would make it two.
        EXPECT_EQ(audio.mixer->playing(), 1u) << "no \"pokon\" while sounds are off";
        view->dispose();
        view.reset();
    }
    // The factory points at the local `audio`, so it is taken out of the player before that goes
    // out of scope.
    sfxPlayer().setOutputFactory({});
}

}  // namespace
}  // namespace tevro::scene
