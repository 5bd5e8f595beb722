// Fixtures for the shell's tests: the document stores over a recording 3D view,
// and toast, question and console recorders.
#pragma once

#include <string>
#include <vector>

#include "support/core/capturedLog.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "core/base/LocalStorage.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/model/DesignStores.h"
#include "core/model/RecordingScene.h"
#include "core/records/recordFactories.h"
#include "core/project/AppDialogStore.h"

namespace tevro {

// Lets a test run commands with no toast or question display and then read back what was announced
// or asked. The recorders register themselves on construction, append each call to a list and
// unregister on destruction, so they must outlive the commands under test. The fixture builds the
// document stores and fills them through snapshots.
struct RecordedToast {
    std::string message;
    std::string severity;
    int duration = 0;
};

struct ToastRecorder : ToastTarget {
    std::vector<RecordedToast> toasts;
    ToastRecorder() { registerToastTarget(this); }
    ~ToastRecorder() override { unregisterToastTarget(this); }
    // Options left unset are recorded as an info toast of 3500. The returned number is the new
    // count, so the first toast gets 1.
    int show(const std::string& message, const NotifyOptions& options) override {
        toasts.push_back({message, toastSeverityName(options.severity.value_or(ToastSeverity::Info)),
                          options.duration.value_or(3500)});
        return static_cast<int>(toasts.size());
    }
};

struct QuestionRecorder : ConfirmHost {
    std::vector<ConfirmOptions> shown;
    QuestionRecorder() { registerConfirmHost(this); }
    ~QuestionRecorder() override { unregisterConfirmHost(this); }
    // Only notes the question; the test has to answer it, for example with answerPendingQuestion.
    void present(const ConfirmOptions& options) override { shown.push_back(options); }
    void clear() override {}
};

using LogRecorder = test::CapturedLog;

struct StoreFixture {
    // Storage and scene come before the stores built from them, since members are constructed in
    // this order.
    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};
    AppDialogStore dialogs{storage};

    // Adds the records after the objects there are, and returns their ids.
    std::vector<std::string> add(const std::vector<ObjectRecord>& added) {
        std::vector<ObjectRecord> records = stores.objects.plainRecords();
        std::vector<std::string> ids;
        for (const ObjectRecord& record : added) {
            ids.push_back(record.id);
            records.push_back(record);
        }
        // The snapshot is the whole list, so the existing records must be in it too.
        stores.objects.restoreSnapshot(records, {});
        return ids;
    }
    std::vector<std::string> addBoards(int count) {
        std::vector<ObjectRecord> boards;
        for (int i = 0; i < count; ++i) {
            boards.push_back(createBoardRecord());
        }
        return add(boards);
    }
    std::vector<ObjectRecord> plain() const { return stores.objects.plainRecords(); }
};

}  // namespace tevro
