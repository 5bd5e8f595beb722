// The motion of movable groups in the 3D view: the playback of a schedule on
// the view's clock (or frame by frame for the video export), the end poses a
// slide holds after its motion, and the per-frame posing of the parts the
// groups drive. Posing moves meshes only; the part records never change.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/scene/MovablePlayback.h"
#include "core/model/motionSchedule.h"
#include "core/records/SlideRecord.h"

namespace tevro {
class AppModeStore;
class BaseModel;
class MovableGroupStore;
class ObjectStore;
class SlideStore;
struct SceneObject;
}  // namespace tevro

namespace tevro::scene {

// The holds of every slide, in the order the slides entered them.
struct MovableHoldSnapshot {
    std::vector<std::pair<int, ObjectPoses>> entries;
    bool bySlide = false;
};

struct CommentPoint {
    Vec3 position;
    Vec3 arrowPoint;
};

class MovablePlayer : public MovablePlayback {
  public:
    struct Sources {
        MovableGroupStore* groups = nullptr;
        ObjectStore* objects = nullptr;
        SlideStore* slides = nullptr;
        AppModeStore* appMode = nullptr;
    };
    struct Hooks {
        std::function<double()> now;                           // milliseconds
        std::function<SceneObject*(const std::string&)> mesh;  // a registered mesh, or null
        std::function<void(bool hidden)> hideGizmo;
        std::function<void()> posed;  // after every posing (markers, a frame)
    };

    MovablePlayer(Sources sources, Hooks hooks);
    void setSources(Sources sources) { _s = sources; }

    // MovablePlayback.
    void startMovablePlay(const std::vector<MovableGroupRecord>& groups) override;
    void stopMovablePlay() override;
    void pauseMovablePlay() override;
    void resumeMovablePlay() override;

    void updateMovablePlayOverride();
    void startMovablePlayBySlide(int slideId);
    void beginMovablePlay(const std::vector<MovableGroupRecord>& groups, bool bySlide,
                          std::optional<int> slideId = std::nullopt);
    bool isMovablePlaying() const { return _schedule.has_value(); }
    bool isMovablePlayPaused() const { return _schedule && _paused; }
    void clearActivePlaybackSlide();
    void markMovableSlideManualEdit() { _activeSlideIsManualEdit = true; }
    void restoreActivePlaybackSlideToOpenPage();
    void stopMovablePlayCarryingHold();
    void clearMovablePlayHoldForSlide(int slideId);
    void finishMovablePlay();
    ObjectPoses captureVolatileBasePosesFrom(const std::vector<ScheduleEntry>& schedule,
                                             const std::optional<GroupValues>& values = {});
    void mergeVolatileBasePoses(int slideId, const ObjectPoses& poses, bool bySlide);
    void clearVolatileBasePoses();
    std::optional<MovableHoldSnapshot> getMovablePlayHoldSnapshot() const;
    void restoreMovablePlayHoldSnapshot(const std::optional<MovableHoldSnapshot>& snapshot);
    // 0 without groups; infinite when one repeats without end.
    double getMovablePlayDurationForSlide(int slideId) const;

    // The video export sets each frame's time itself; the store's playing
    // flags stay off and the gizmo stays.
    double beginMovablePlayForRecording(int slideId);
    void setMovablePlayOverridesAtForRecording(double ms);
    void endMovablePlayForRecording();

    // Every frame: poses the driven parts.
    void applyMovableTransforms();
    // Slide id to the poses its parts start from: its stored base poses
    // overlaid by its hold.
    std::map<int, ObjectPoses> buildMovableSlideResolvers() const;
    std::optional<int> resolveActiveMovableSlideId() const;

    // The playback values of this moment (none while nothing plays).
    const std::optional<GroupValues>& playValues() const { return _overrides; }
    const std::map<std::string, CommentPoint>& commentPoints() const { return _commentPoints; }
    const std::vector<std::string>& transformedIds() const { return _transformedIds; }
    std::optional<int> activePlaybackSlideId() const { return _activePlaybackSlideId; }
    bool activeSlideIsManualEdit() const { return _activeSlideIsManualEdit; }
    bool isRecording() const { return _recording; }
    // A slide started the motion that plays now (the video export's frames aside).
    bool isPlayingBySlide() const { return _schedule && _bySlide && !_recording; }
    double elapsedMs() const { return _elapsedMs; }
    // Frames must keep coming: the clock drives a schedule.
    bool isAnimating() const { return _schedule && !_paused && !_recording; }

    // The open page changed: playback stops, the holds go, the page is the
    // active slide, edited by hand.
    void openPageChanged(std::optional<int> page);

  private:
    const std::vector<MovableGroupRecord>& groups() const;
    const std::vector<SlideRecord>& slides() const;
    double now() const { return _hooks.now ? _hooks.now() : 0; }
    void setValuesAt(double elapsed);
    void resetPlayState();
    void setStorePlaying(bool playing, bool paused, std::optional<int> slideId);
    bool holdsOutdated() const;
    // The active slide's base poses overlaid by its hold.
    ObjectPoses basePosesOf(std::optional<int> slideId) const;
    const ObjectPoses* holdOf(std::optional<int> slideId) const;
    std::vector<const BaseModel*> currentModels() const;

    Sources _s;
    Hooks _hooks;

    std::optional<std::vector<ScheduleEntry>> _schedule;
    double _startMs = 0;
    double _endMs = 0;
    std::optional<GroupValues> _overrides;
    double _elapsedMs = 0;
    bool _bySlide = false;
    bool _paused = false;
    double _pausedElapsedMs = 0;
    bool _recording = false;
    std::optional<std::vector<std::pair<int, ObjectPoses>>> _holds;
    bool _holdsBySlide = false;
    std::optional<int> _activePlaybackSlideId;
    bool _activeSlideIsManualEdit = false;
    std::vector<MovableGroupRecord> _holdGroupsRef;
    std::vector<const BaseModel*> _holdObjectsRef;

    std::vector<std::string> _transformedIds;
    std::map<std::string, CommentPoint> _commentPoints;
};

}  // namespace tevro::scene
