// Playback, holds and per-frame posing of movable groups.
#include "app/scene/MovablePlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

#include "core/geometry/SceneObject.h"
#include "core/model/AppModeStore.h"
#include "core/model/BaseModel.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SlideStore.h"
#include "core/model/movableGroupTree.h"

namespace tevro::scene {

namespace {

// Turns play time into one value per movable group and those values into mesh poses. A start call
// builds a schedule and its end time; applyMovableTransforms, run every frame, reads the clock,
// refreshes the group values and poses the driven meshes. When a slide's motion ends, its end
// poses are merged into the holds, which later frames overlay on the slide's stored base poses. An
// engaged `_schedule` is what counts as playing, so stopping means resetting it together with the
// values. Recording shares the schedule and the posing but sets the time from outside and leaves
// the store's flags alone.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double POSE_EPS = 1e-6;

bool posesDiffer(const ObjectPose& a, const ObjectPose& b) {
    const auto off = [](double x, double y) { return !(std::abs(x - y) < POSE_EPS); };
    return off(a.position.x, b.position.x) || off(a.position.y, b.position.y) ||
           off(a.position.z, b.position.z) || off(a.quaternion.x, b.quaternion.x) ||
           off(a.quaternion.y, b.quaternion.y) || off(a.quaternion.z, b.quaternion.z) ||
           off(a.quaternion.w, b.quaternion.w);
}

// Copies whole records, because the schedule functions take a vector of records while the slide
// filter hands out pointers. The pointers are dereferenced unchecked and must not be null.
std::vector<MovableGroupRecord> copies(const std::vector<const MovableGroupRecord*>& groups) {
    std::vector<MovableGroupRecord> out;
    out.reserve(groups.size());
    for (const MovableGroupRecord* g : groups) {
        out.push_back(*g);
    }
    return out;
}

std::unordered_map<std::string, double> startsOf(const std::vector<ScheduleEntry>* schedule) {
    std::unordered_map<std::string, double> starts;
    if (schedule) {
        for (const ScheduleEntry& e : *schedule) {
            // emplace keeps the first start time if a group id occurs twice in the schedule.
            starts.emplace(e.groupId, e.startMs);
        }
    }
    return starts;
}

// Poses already in `into` are overwritten, and ids missing from `poses` keep what they had. The
// order of overlays therefore decides which source wins.
void overlay(ObjectPoses& into, const ObjectPoses& poses) {
    for (const auto& [id, pose] : poses) {
        into[id] = pose;
    }
}

}  // namespace

MovablePlayer::MovablePlayer(Sources sources, Hooks hooks)
    : _s(sources), _hooks(std::move(hooks)) {}

const std::vector<MovableGroupRecord>& MovablePlayer::groups() const {
    // A static empty list gives the returned reference something to refer to when there is no
    // store.
    static const std::vector<MovableGroupRecord> none;
    return _s.groups ? _s.groups->state().groups : none;
}

const std::vector<SlideRecord>& MovablePlayer::slides() const {
    static const std::vector<SlideRecord> none;
    return _s.slides ? _s.slides->state().slides : none;
}

// Lists the models in store order. The addresses serve as a fingerprint that holdsOutdated
// compares later.
std::vector<const BaseModel*> MovablePlayer::currentModels() const {
    std::vector<const BaseModel*> models;
    if (_s.objects) {
        models.reserve(_s.objects->objects().size());
        for (const auto& model : _s.objects->objects()) {
            models.push_back(model.get());
        }
    }
    return models;
}

void MovablePlayer::setStorePlaying(bool playing, bool paused, std::optional<int> slideId) {
    if (_s.groups) {
        _s.groups->setIsPlaying(playing);
        _s.groups->setIsPaused(paused);
        // The slide id is written along with the flags, so a stop, which passes no id, leaves no
        // playing slide behind in the store.
        _s.groups->setPlayingSlideId(slideId);
    }
}

// ---------------------------------------------------------------- playback

void MovablePlayer::startMovablePlay(const std::vector<MovableGroupRecord>& groups) {
    // Played without a slide, the motion leaves no hold at its end, and the active slide stays as
    // it was.
    beginMovablePlay(groups, false);
}

// Turning manual edit off makes groups outside the schedule rest at 0 during posing instead of at
// their current value. The active slide id set here is also the one finishMovablePlay files the
// hold under.
void MovablePlayer::startMovablePlayBySlide(int slideId) {
    _activePlaybackSlideId = slideId;
    _activeSlideIsManualEdit = false;
    beginMovablePlay(copies(groupsForSlides(groups(), {slideId})), true, slideId);
}

void MovablePlayer::beginMovablePlay(const std::vector<MovableGroupRecord>& groups, bool bySlide,
                                     std::optional<int> slideId) {
    // Both early returns come before any member is changed, so a start with nothing to play leaves
    // a running playback as it is.
    if (groups.empty()) {
        return;
    }
    std::vector<ScheduleEntry> schedule = buildPlaySchedule(groups);
    if (schedule.empty()) {
        return;
    }
    // The end time has to be computed before the schedule is moved from on the next line.
    _endMs = scheduleEndMs(groups, schedule);
    _schedule = std::move(schedule);
    _startMs = now();
    _elapsedMs = 0;
    // Engaged but empty: playback has begun, yet no group has a value until the first update.
    _overrides = GroupValues{};
    _bySlide = bySlide;
    _paused = false;
    _pausedElapsedMs = 0;
    _recording = false;
    setStorePlaying(true, false, slideId);
    if (_hooks.hideGizmo) {
        _hooks.hideGizmo(true);
    }
}

// Needs an engaged `_schedule`. Groups are looked up by id on each call, so a group deleted during
// play drops out and an edited one is played as edited. Each group gets its own local time: at 700
// ms, a group starting at 500 is asked for its value at 200, and one starting at 900 for its value
// at -200.
void MovablePlayer::setValuesAt(double elapsed) {
    GroupValues values;
    for (const ScheduleEntry& e : *_schedule) {
        if (const MovableGroupRecord* g = findGroup(groups(), e.groupId)) {
            values[e.groupId] = groupValueAt(*g, elapsed - e.startMs);
        }
    }
    _overrides = std::move(values);
}

void MovablePlayer::updateMovablePlayOverride() {
    if (!_schedule || _paused) {
        return;
    }
    _elapsedMs = now() - _startMs;
    // With a start at 1000 and an end of 500, a frame at 1500 finishes the motion. An infinite end
    // is never reached, so such a motion runs until it is stopped.
    if (_elapsedMs >= _endMs) {
        finishMovablePlay();
        return;
    }
    setValuesAt(_elapsedMs);
    // No values means that none of the scheduled groups exists any more, so there is nothing left
    // to play and no hold to take.
    if (_overrides->empty()) {
        stopMovablePlay();
    }
}

// Clears only the player's own play state. The active slide, the holds, the store's flags and the
// gizmo are left to the caller.
void MovablePlayer::resetPlayState() {
    _schedule.reset();
    _overrides.reset();
    _bySlide = false;
    _paused = false;
    _pausedElapsedMs = 0;
    _recording = false;
}

// Drops the motion without taking a hold; callers that want one capture it first, since the
// schedule and values are gone afterwards.
void MovablePlayer::stopMovablePlay() {
    if (!_schedule) {
        return;
    }
    // Read before the reset, which clears the flag.
    const bool recording = _recording;
    resetPlayState();
    if (recording) {
        return;  // the export never set the store's flags or hid the gizmo
    }
    setStorePlaying(false, false, std::nullopt);
    if (_hooks.hideGizmo) {
        _hooks.hideGizmo(false);
    }
}

void MovablePlayer::clearActivePlaybackSlide() {
    _activePlaybackSlideId.reset();
    _activeSlideIsManualEdit = false;
}

void MovablePlayer::restoreActivePlaybackSlideToOpenPage() {
    _activePlaybackSlideId = _s.groups ? _s.groups->state().openPageKey : std::nullopt;
    _activeSlideIsManualEdit = true;
}

// Stops midway and keeps the parts where they are: the hold is captured from the values of the
// last update, not from the motion's end. Only a playback begun by slide is held, as the hold
// needs a slide to belong to.
void MovablePlayer::stopMovablePlayCarryingHold() {
    if (!_schedule) {
        return;
    }
    const std::optional<GroupValues> values = _overrides;
    const ObjectPoses poses =
        captureVolatileBasePosesFrom(*_schedule, values.value_or(GroupValues{}));
    if (_bySlide && _activePlaybackSlideId) {
        mergeVolatileBasePoses(*_activePlaybackSlideId, poses, true);
    }
    stopMovablePlay();
}

void MovablePlayer::finishMovablePlay() {
    if (!_schedule) {
        return;
    }
    // Without values the capture takes the groups at their end, so the hold does not depend on how
    // late the last frame came.
    const ObjectPoses poses = captureVolatileBasePosesFrom(*_schedule);
    if (_bySlide && _activePlaybackSlideId) {
        mergeVolatileBasePoses(*_activePlaybackSlideId, poses, true);
    }
    stopMovablePlay();
}

void MovablePlayer::pauseMovablePlay() {
    if (!_schedule || _paused) {
        return;
    }
    // Elapsed time is what survives a pause. Started at 1000 and paused at 1400, it keeps 400; a
    // resume at 9000 sets the start to 8600, so the next frame continues from 400 without a jump.
    _pausedElapsedMs = now() - _startMs;
    _elapsedMs = _pausedElapsedMs;
    _paused = true;
    if (_s.groups) {
        _s.groups->setIsPaused(true);
    }
}

void MovablePlayer::resumeMovablePlay() {
    if (!_schedule || !_paused) {
        return;
    }
    _startMs = now() - _pausedElapsedMs;
    _paused = false;
    _pausedElapsedMs = 0;
    if (_s.groups) {
        _s.groups->setIsPaused(false);
    }
}

// Uses the same schedule functions as a real start, so the result matches the end time playback
// would use, but it changes no state.
double MovablePlayer::getMovablePlayDurationForSlide(int slideId) const {
    const std::vector<MovableGroupRecord> ofSlide = copies(groupsForSlides(groups(), {slideId}));
    if (ofSlide.empty()) {
        return 0;
    }
    return scheduleEndMs(ofSlide, buildPlaySchedule(ofSlide));
}

// ---------------------------------------------------------------- recording

double MovablePlayer::beginMovablePlayForRecording(int slideId) {
    // Set even when there is nothing to play, so the slide's base poses and holds apply to the
    // exported frames as well.
    _activePlaybackSlideId = slideId;
    _activeSlideIsManualEdit = false;
    const std::vector<MovableGroupRecord> ofSlide = copies(groupsForSlides(groups(), {slideId}));
    std::vector<ScheduleEntry> schedule = buildPlaySchedule(ofSlide);
    if (ofSlide.empty() || schedule.empty()) {
        // Returning 0 goes with a reset state, so the later recording calls find no schedule.
        resetPlayState();
        return 0;
    }
    _endMs = scheduleEndMs(ofSlide, schedule);
    _schedule = std::move(schedule);
    _startMs = 0;
    _elapsedMs = 0;
    _overrides = GroupValues{};
    _bySlide = true;
    _recording = true;
    _paused = false;
    return _endMs;
}

void MovablePlayer::setMovablePlayOverridesAtForRecording(double ms) {
    if (!_schedule || !_overrides) {
        return;
    }
    // The time comes from the caller, and applyMovableTransforms skips the clock while recording,
    // so it does not overwrite this value.
    _elapsedMs = ms;
    setValuesAt(ms);
    applyMovableTransforms();
}

void MovablePlayer::endMovablePlayForRecording() {
    if (_schedule) {
        // Poses and the by-slide flag are taken before the reset wipes the schedule and values
        // they come from. The hold shows the last exported frame, not the end of the motion.
        const ObjectPoses poses =
            captureVolatileBasePosesFrom(*_schedule, _overrides.value_or(GroupValues{}));
        const bool bySlide = _bySlide;
        resetPlayState();
        if (bySlide && _activePlaybackSlideId) {
            mergeVolatileBasePoses(*_activePlaybackSlideId, poses, true);
        }
    }
    // Runs without a schedule too, so meshes left posed by the export settle on the hold or on
    // their records.
    applyMovableTransforms();
}

// ---------------------------------------------------------------- holds

const ObjectPoses* MovablePlayer::holdOf(std::optional<int> slideId) const {
    // The pointer leads into `_holds` and must not be used after the holds are merged, restored or
    // cleared.
    if (!_holds || !slideId) {
        return nullptr;
    }
    for (const auto& [id, poses] : *_holds) {
        if (id == *slideId) {
            return &poses;
        }
    }
    return nullptr;
}

ObjectPoses MovablePlayer::basePosesOf(std::optional<int> slideId) const {
    ObjectPoses base;
    if (!slideId) {
        return base;
    }
    for (const SlideRecord& slide : slides()) {
        if (slide.id == *slideId && slide.baseObjectPoses) {
            for (const auto& [id, pose] : *slide.baseObjectPoses) {
                base[id] = pose;
            }
        }
    }
    // The hold is laid on last, so for an object in both, it wins over the stored base pose.
    if (const ObjectPoses* hold = holdOf(slideId)) {
        overlay(base, *hold);
    }
    return base;
}

// Works out where the scheduled groups leave their targets, starting from the active slide's base
// poses or, failing that, the object's record. With values given, a group missing from them stands
// at its current value; without values every group the resolver asks about is taken at its end,
// also one outside the schedule.
ObjectPoses MovablePlayer::captureVolatileBasePosesFrom(const std::vector<ScheduleEntry>& schedule,
                                                        const std::optional<GroupValues>& values) {
    ObjectPoses out;
    if (!_s.objects) {
        return out;
    }
    const std::vector<MovableGroupRecord>& all = groups();
    std::vector<std::string> targets;
    std::unordered_map<std::string, double> starts;
    for (const ScheduleEntry& e : schedule) {
        if (const MovableGroupRecord* g = findGroup(all, e.groupId)) {
            targets.insert(targets.end(), g->targetObjectIds.begin(), g->targetObjectIds.end());
            // Start 0 together with an infinite elapsed time puts every scheduled group's start in
            // the past.
            starts.emplace(e.groupId, 0);
        }
    }
    const MovablePoseResolver resolver(
        all, _activePlaybackSlideId,
        [&values](const MovableGroupRecord& g) -> std::optional<double> {
            if (!values) {
                return groupValueAt(g, INF);
            }
            auto found = values->find(g.id);
            return found != values->end() ? found->second : groupCurrentValue(g);
        },
        std::move(starts), INF);
    const ObjectPoses base = basePosesOf(_activePlaybackSlideId);
    for (const std::string& id : targets) {
        const BaseModel* model = _s.objects->findObject(id);
        if (!model || out.contains(id)) {
            continue;
        }
        auto found = base.find(id);
        const ObjectPose start =
            found != base.end() ? found->second
                                : ObjectPose{model->record().position, model->record().quaternion};
        const ObjectPose posed = resolver.poseFor(id, start);
        // Unmoved objects are left out, so an object gets into the hold only if the motion changed
        // its pose.
        if (posesDiffer(posed, start)) {
            out[id] = posed;
        }
    }
    return out;
}

void MovablePlayer::mergeVolatileBasePoses(int slideId, const ObjectPoses& poses, bool bySlide) {
    if (poses.empty()) {
        return;
    }
    if (!_holds) {
        _holds.emplace();
    }
    auto entry = std::find_if(_holds->begin(), _holds->end(),
                              [slideId](const auto& e) { return e.first == slideId; });
    // A slide new to the holds goes to the end; a known one is updated in place and keeps its
    // position. resolveActiveMovableSlideId relies on this order.
    if (entry == _holds->end()) {
        _holds->emplace_back(slideId, poses);
    } else {
        overlay(entry->second, poses);
    }
    // Once set, the flag stays until the holds are cleared or restored from a snapshot.
    _holdsBySlide = _holdsBySlide || bySlide;
    _holdGroupsRef = groups();
    _holdObjectsRef = currentModels();
}

void MovablePlayer::clearVolatileBasePoses() {
    _holds.reset();
    _holdsBySlide = false;
    _holdGroupsRef.clear();
    _holdObjectsRef.clear();
}

void MovablePlayer::clearMovablePlayHoldForSlide(int slideId) {
    if (_holds) {
        std::erase_if(*_holds, [slideId](const auto& e) { return e.first == slideId; });
        // The last hold takes the flag and the reference copies with it, so an empty list never
        // stands for existing holds.
        if (_holds->empty()) {
            clearVolatileBasePoses();
        }
    }
    applyMovableTransforms();
}

std::optional<MovableHoldSnapshot> MovablePlayer::getMovablePlayHoldSnapshot() const {
    if (!_holds) {
        return std::nullopt;
    }
    return MovableHoldSnapshot{*_holds, _holdsBySlide};
}

void MovablePlayer::restoreMovablePlayHoldSnapshot(
    const std::optional<MovableHoldSnapshot>& snapshot) {
    if (!snapshot || snapshot->entries.empty()) {
        clearVolatileBasePoses();
        return;
    }
    _holds = snapshot->entries;
    _holdsBySlide = snapshot->bySlide;
    // The references are taken anew, so restored holds count as current for the groups and objects
    // of this moment.
    _holdGroupsRef = groups();
    _holdObjectsRef = currentModels();
}

// Groups are compared by value, objects by address and order. Adding, removing, replacing or
// reordering objects outdates the holds, while a change inside an object's record does not. The
// stored addresses are only compared here, not dereferenced.
bool MovablePlayer::holdsOutdated() const {
    if (!_holds) {
        return false;
    }
    if (_holdGroupsRef != groups()) {
        return true;
    }
    if (!_s.objects) {
        return false;
    }
    const auto& objects = _s.objects->objects();
    if (objects.size() != _holdObjectsRef.size()) {
        return true;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].get() != _holdObjectsRef[i]) {
            return true;
        }
    }
    return false;
}

void MovablePlayer::openPageChanged(std::optional<int> page) {
    stopMovablePlay();
    clearVolatileBasePoses();
    _activePlaybackSlideId = page;
    _activeSlideIsManualEdit = true;
}

// ---------------------------------------------------------------- posing

std::map<int, ObjectPoses> MovablePlayer::buildMovableSlideResolvers() const {
    std::map<int, ObjectPoses> bySlide;
    for (const SlideRecord& slide : slides()) {
        if (slide.baseObjectPoses) {
            bySlide[slide.id] = basePosesOf(slide.id);
        }
    }
    // Adds slides that have a hold but no stored base poses; the others already got their hold in
    // basePosesOf.
    if (_holds) {
        for (const auto& [id, poses] : *_holds) {
            if (!bySlide.contains(id)) {
                bySlide[id] = poses;
            }
        }
    }
    return bySlide;
}

std::optional<int> MovablePlayer::resolveActiveMovableSlideId() const {
    if (_activePlaybackSlideId) {
        return _activePlaybackSlideId;
    }
    // Without an active slide, the slide that entered the holds last stands in for it.
    if (_holdsBySlide && _holds && !_holds->empty()) {
        return _holds->back().first;
    }
    return std::nullopt;
}

void MovablePlayer::applyMovableTransforms() {
    // Outdated holds must go first, because the base poses below are built from them. The clock
    // comes next, as it may finish the motion and add a hold this very frame has to show.
    if (holdsOutdated()) {
        clearVolatileBasePoses();
    }
    if (_schedule && !_recording) {
        updateMovablePlayOverride();
    }
    const std::optional<int> active = resolveActiveMovableSlideId();
    // Only the active slide's poses are read, so only they are built.
    const ObjectPoses base = basePosesOf(active);
    // Stays valid for the loop below: the holds are cleared further down only when posing is not
    // in force, and then the loop does not run.
    const ObjectPoses* held = holdOf(active);
    const bool movableMode = _s.appMode && _s.appMode->isMovableMode();
    const bool inForce = movableMode || (_schedule && _bySlide) ||
                         (_holdsBySlide && _holds && !_holds->empty()) ||
                         _activePlaybackSlideId.has_value();
    const std::vector<MovableGroupRecord>& all = groups();
    const bool carriedOut = inForce && (active.has_value() || !all.empty());
    _commentPoints.clear();
    // A playback that cannot be shown is ended, for example one started without a slide outside
    // movable mode with no active slide and no holds.
    if (!carriedOut && _schedule && !_recording) {
        stopMovablePlay();
    }
    if (!inForce) {
        clearVolatileBasePoses();
    }

    std::vector<std::string> posedIds;
    if (carriedOut && _s.objects) {
        const MovablePoseResolver resolver(
            all, active,
            [this](const MovableGroupRecord& g) -> std::optional<double> {
                // A playing value comes first, then the current value if the slide is edited by
                // hand, otherwise 0.
                if (_overrides) {
                    if (auto found = _overrides->find(g.id); found != _overrides->end()) {
                        return found->second;
                    }
                }
                return _activeSlideIsManualEdit ? groupCurrentValue(g) : 0.0;
            },
            startsOf(_schedule ? &*_schedule : nullptr), _elapsedMs);
        for (const auto& model : _s.objects->objects()) {
            const std::string& id = model->id();
            auto baseFound = base.find(id);
            const bool hasBase = baseFound != base.end();
            if (!hasBase && !resolver.hasDriver(id)) {
                continue;
            }
            SceneObject* mesh = _hooks.mesh ? _hooks.mesh(id) : nullptr;
            if (!mesh) {
                continue;
            }
            const ObjectRecord& record = model->record();
            const ObjectPose start =
                hasBase ? baseFound->second : ObjectPose{record.position, record.quaternion};
            const auto* comment = record.tryAs<CommentRecord>();
            ObjectPose pose = start;
            std::optional<Vec3> arrow = comment ? std::optional(comment->arrowPoint) : std::nullopt;
            // A held pose already contains the motion, and resolving it again would apply the
            // motion twice. Such an object stays put under a running schedule until its hold is
            // cleared.
            if (!(held && held->contains(id))) {
                pose = resolver.poseFor(id, start);
                if (arrow) {
                    arrow = resolver.pointFor(id, *arrow);
                }
            }
            mesh->position = pose.position;
            mesh->quaternion = pose.quaternion;
            posedIds.push_back(id);
            if (arrow) {
                _commentPoints[id] = {pose.position, *arrow};
            }
        }
    }
    // Meshes no longer driven go back to their records, in this frame only.
    if (!_transformedIds.empty() && _s.objects) {
        // This local set hides the member function now() inside the block.
        const std::unordered_set<std::string> now(posedIds.begin(), posedIds.end());
        for (const std::string& id : _transformedIds) {
            if (now.contains(id)) {
                continue;
            }
            const BaseModel* model = _s.objects->findObject(id);
            SceneObject* mesh = _hooks.mesh ? _hooks.mesh(id) : nullptr;
            if (model && mesh) {
                mesh->position = model->record().position;
                mesh->quaternion = model->record().quaternion;
            }
        }
    }
    // Replaced only after the comparison above, which needs the previous frame's list. A mesh put
    // back once is then off the list and is no longer touched here.
    _transformedIds = std::move(posedIds);
    if (_hooks.posed) {
        _hooks.posed();
    }
}

}  // namespace tevro::scene
