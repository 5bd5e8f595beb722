// The autosave period: while autosave is on, every interval a run writes a
// backup of a dirty design (the writing and pruning rules are runAutoSave's).
// A run still in flight makes the next tick do nothing; once a write has
// started, the status bar's indicator stays on at least 600 ms.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/panels/TimerSource.h"
#include "core/base/Subscription.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/EditorStore.h"
#include "core/project/runAutoSave.h"

namespace tevro {

class AutoSaveTimer {
  public:
    using RunRequest = AutoSaveRequest;
    // Runs once and calls `done` with its result (now or later).
    using Runner = std::function<void(const RunRequest&, std::function<void(AutoSaveResult)> done)>;

    AutoSaveTimer(SettingsStore& settings, EditorStore& editor, TimerSource& timers, Runner run);
    ~AutoSaveTimer();
    AutoSaveTimer(const AutoSaveTimer&) = delete;
    AutoSaveTimer& operator=(const AutoSaveTimer&) = delete;

    bool isRunning() const { return _tickTimer != 0; }
    const std::optional<std::string>& fingerprint() const { return _fingerprint; }

  private:
    // One timer's life: a replaced timer lets its run finish with its own mark.
    struct Period {
        bool inFlight = false;
        bool stopped = false;
    };

    void restart();
    void stop();
    void arm(const std::shared_ptr<Period>& period, int intervalMs);
    void tick(const std::shared_ptr<Period>& period);

    SettingsStore& _settings;
    EditorStore& _editor;
    TimerSource& _timers;
    Runner _run;
    std::optional<std::string> _fingerprint;  // kept across restarts
    std::shared_ptr<Period> _period;
    int _tickTimer = 0;
    bool _enabled = false;
    int _intervalMin = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Subscription _settingsSubscription;
};

}  // namespace tevro
