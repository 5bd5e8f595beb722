// A repeating period built from one-shot timers, re-armed at every tick.
#include "app/shell/AutoSaveTimer.h"

#include <algorithm>

#include "core/base/consoleLog.h"

namespace tevro {

// Turns two settings into a chain of one-shot timers and guards each backup run started from it. A
// settings change goes through restart(), which drops the current Period and arms a new one; each
// tick arms its successor and then may call the runner. The runner reports back through two
// callbacks that drive the editor's autosaving flag. Those callbacks can outlive this object, so
// they test a weak pointer before touching it.
AutoSaveTimer::AutoSaveTimer(SettingsStore& settings, EditorStore& editor, TimerSource& timers,
                             Runner run)
    : _settings(settings), _editor(editor), _timers(timers), _run(std::move(run)) {
    _enabled = _settings.state().autoSaveEnabled;
    _intervalMin = _settings.state().autoSaveIntervalMin;
    restart();
    _settingsSubscription = _settings.subscribe([this](const SettingsState& s) {
        // Any settings change arrives here; restarting on unrelated ones would keep pushing the
        // next backup back.
        if (s.autoSaveEnabled != _enabled || s.autoSaveIntervalMin != _intervalMin) {
            _enabled = s.autoSaveEnabled;
            _intervalMin = s.autoSaveIntervalMin;
            restart();
        }
    });
}

AutoSaveTimer::~AutoSaveTimer() {
    *_alive = false;
    stop();
}

void AutoSaveTimer::stop() {
    if (_tickTimer) {
        // The id is zeroed as it is cancelled, so a second stop() does nothing.
        _timers.cancelTimer(std::exchange(_tickTimer, 0));
    }
    if (_period) {
        // Marked before release, because a timer callback or unfinished run may still hold this
        // Period.
        _period->stopped = true;
        _period.reset();
    }
}

void AutoSaveTimer::restart() {
    stop();
    if (!_enabled || _intervalMin <= 0) {
        return;
    }
    _period = std::make_shared<Period>();
    // Minutes become milliseconds: 5 gives 300000.
    arm(_period, _intervalMin * 60 * 1000);
}

void AutoSaveTimer::arm(const std::shared_ptr<Period>& period, int intervalMs) {
    _tickTimer = _timers.startTimer(intervalMs, [this, period, intervalMs] {
        _tickTimer = 0;
        if (period->stopped) {
            return;
        }
        // Armed before the run, so the interval counts from tick to tick and not from the end of a
        // backup.
        arm(period, intervalMs);
        tick(period);
    });
}

void AutoSaveTimer::tick(const std::shared_ptr<Period>& period) {
    if (period->inFlight || !_editor.state().isDirty) {
        return;
    }
    period->inFlight = true;
    const SettingsState& s = _settings.state();
    // Shared by both callbacks; it stays empty when the run ends without starting a write.
    auto writeStartedAt = std::make_shared<std::optional<std::int64_t>>();
    RunRequest request;
    request.nowMs = _timers.nowMs();
    request.limits.maxGenerations = s.autoSaveMaxGenerations;
    // Widened before multiplying: 2048 MB is 2147483648 bytes, one more than a 32-bit int holds.
    request.limits.maxSizeBytes = static_cast<std::int64_t>(s.autoSaveMaxSizeMb) * 1024 * 1024;
    request.lastFingerprint = _fingerprint;
    std::weak_ptr<bool> alive = _alive;
    request.onWriteStart = [this, alive, writeStartedAt] {
        if (alive.expired()) {
            return;
        }
        *writeStartedAt = _timers.nowMs();
        _editor.setAutoSaving(true);
    };
    auto answered = std::make_shared<bool>(false);
    auto finish = [this, alive, period, writeStartedAt, answered](AutoSaveResult result) {
        // A runner may answer and then throw, which would finish the run twice; the first answer
        // counts.
        if (*answered) {
            return;
        }
        *answered = true;
        // Cleared before the alive check: the callback shares ownership of the Period, so this
        // works even after the timer object is gone.
        period->inFlight = false;
        if (alive.expired()) {
            return;
        }
        if (result.error.empty()) {
            // Passed to the next run as lastFingerprint; a failed run leaves the earlier one in
            // place.
            _fingerprint = result.fingerprint;
        } else {
            consoleWarn("[App] auto-save failed " + result.error);
        }
        if (!*writeStartedAt) {
            _editor.setAutoSaving(false);
            return;
        }
        // With a 600 ms minimum, a write started at 1000 and finished at 1250 leaves 350 ms; one
        // finished at 1700 leaves 0.
        const std::int64_t left = std::max<std::int64_t>(
            0, **writeStartedAt + AUTOSAVE_INDICATOR_MIN_MS - _timers.nowMs());
        if (left == 0) {
            _editor.setAutoSaving(false);
            return;
        }
        // This timer's id is not kept, so stop() cannot cancel it and the callback checks for
        // itself.
        _timers.startTimer(static_cast<int>(left), [this, alive] {
            if (!alive.expired()) {
                _editor.setAutoSaving(false);
            }
        });
    };
    // A run that throws is a failed run: logged, and the next tick runs again.
    try {
        _run(request, finish);
    } catch (const std::exception& e) {
        AutoSaveResult failed;
        failed.error = e.what();
        finish(failed);
    }
}

}  // namespace tevro
