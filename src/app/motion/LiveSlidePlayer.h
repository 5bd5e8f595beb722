// The program's slide player: the show of `SlideShowPlayer` on Qt timers,
// flying the live view's camera and playing the slides' motions in it.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/motion/SlidePlayer.h"
#include "core/motion/SlideShowPlayer.h"

class QTimer;

namespace tevro::scene {
class SceneController;
}

namespace tevro {

class EditorStore;
class LayerStore;
class SceneSlideView;
class SlideFlights;
class SlideView;
class WalkthroughStore;

struct SlidePlaybackStores {
    EditorStore& editor;
    LayerStore& layers;
    WalkthroughStore& walkthrough;
    // The 3D view, when there is one.
    std::function<scene::SceneController*()> scene;
};

// A monotonic clock with single-shot timers on the Qt event loop.
class QtShowClock : public SlideShowClock {
  public:
    QtShowClock();
    ~QtShowClock() override;
    double nowMs() const override;
    TimerId startTimer(double ms, std::function<void()> fire) override;
    void cancelTimer(TimerId id) override;

  private:
    QElapsedTimer _elapsed;
    QObject _owner;
    std::map<TimerId, QTimer*> _timers;
    TimerId _lastId = 0;
};

class LiveSlidePlayer : public SlidePlayer, private SlideShowScene {
  public:
    explicit LiveSlidePlayer(SlidePlaybackStores stores);
    ~LiveSlidePlayer() override;

    bool playing() const override { return _show.playing(); }
    bool paused() const override { return _show.paused(); }
    std::optional<int> currentSlideId() const override { return _show.currentSlideId(); }
    std::optional<double> getStayProgress() const override { return _show.getStayProgress(); }
    Subscription subscribe(std::function<void(bool)> listener) override {
        return _show.subscribe(std::move(listener));
    }
    void start(const std::vector<SlideRecord>& slides, double staySec, int startIndex,
               bool waitForMotion) override {
        _show.start(slides, staySec, startIndex, waitForMotion);
    }
    void pause() override { _show.pause(); }
    void resume() override { _show.resume(); }
    void stop() override { _show.stop(); }
    // One slide on its own (the album's row button): flight, then its motions.
    void playSingleSlide(const SlideRecord& slide) override;
    // The live view as the flights see it (slides are taken from it); none
    // without a 3D view.
    SlideView* liveView();
    // The camera flight alone, on the same flights as the show, so one camera
    // has one writer; `arrived` unless a newer flight took over.
    void flyToSlide(const SlideRecord& slide, std::function<void()> arrived);

  private:
    // SlideShowScene
    void playSlide(const SlideRecord& slide, std::function<void()> settled) override;
    void clearMovablePlayHoldForSlide(int slideId) override;
    void startMovablePlayBySlide(int slideId) override;
    double getMovablePlayDurationForSlide(int slideId) const override;
    void pauseMovablePlay() override;
    void resumeMovablePlay() override;
    void stopMovablePlay() override;
    void stopMovablePlayCarryingHold() override;
    void clearActivePlaybackSlide() override;
    void reenterWalkthroughForSlide(const SlideRecord* slide) override;

    SlideFlights* flights();

    SlidePlaybackStores _stores;
    QtShowClock _clock;
    SlideShowPlayer _show;
    scene::SceneController* _flightsScene = nullptr;
    std::unique_ptr<SceneSlideView> _view;
    std::unique_ptr<SlideFlights> _flights;
};

}  // namespace tevro
