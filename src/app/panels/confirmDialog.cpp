// Module state of the question service: the mounted host and the pending answer.
#include "app/panels/confirmDialog.h"

#include <utility>

#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Not owned here; a host must unregister before it is destroyed.
ConfirmHost* g_host = nullptr;
// Empty exactly when no question is pending, which is what hasPendingQuestion reports.
std::function<void(const ConfirmAnswer&)> g_pending;

// A text counts as true unless it is empty, so "cancel" is truthy too; callers have to pick out
// such words first.
bool isTruthy(const ConfirmAnswer& answer) {
    if (const bool* b = std::get_if<bool>(&answer)) {
        return *b;
    }
    return !std::get<std::string>(answer).empty();
}

bool isText(const ConfirmAnswer& answer, const char* text) {
    const std::string* s = std::get_if<std::string>(&answer);
    return s && *s == text;
}

// Answers whatever is pending with false; each request maps that to its cancel value.
void supersedePending() {
    // The slot is emptied before the call, so the callback sees no pending question and cannot be
    // answered a second time through it.
    if (auto pending = std::exchange(g_pending, {})) {
        pending(false);
    }
}

void ask(const ConfirmOptions& options, std::function<void(const ConfirmAnswer&)> answer) {
    supersedePending();
    // Stored before present, so a host may answer from inside that call.
    g_pending = std::move(answer);
    g_host->present(options);
}

}  // namespace

void confirmDialog(const ConfirmOptions& options, std::function<void(bool)> answer) {
    if (!g_host) {
        consoleWarn(
            "[ConfirmDialog] ConfirmDialogHost is not mounted; confirmDialog() returns false");
        // Without a host the answer runs before this function returns, so callers must be ready
        // for it at once.
        answer(false);
        return;
    }
    ask(options, [answer = std::move(answer)](const ConfirmAnswer& value) {
        if (const bool* b = std::get_if<bool>(&value)) {
            answer(*b);
        } else {
            // Only these two words mean yes; "discard", "extra", "cancel" or an unknown text gives
            // false.
            answer(isText(value, "save") || isText(value, "confirm"));
        }
    });
}

void confirmSaveDialog(ConfirmOptions options, std::function<void(const std::string&)> answer) {
    if (!g_host) {
        consoleWarn(
            "[ConfirmDialog] ConfirmDialogHost is not mounted; confirmSaveDialog() returns cancel");
        answer("cancel");
        return;
    }
    // A label that is present but empty selects the save layout; one set by the caller is
    // replaced.
    options.discardLabel = std::string();
    ask(options, [answer = std::move(answer)](const ConfirmAnswer& value) {
        if (isText(value, "save") || isText(value, "discard") || isText(value, "cancel")) {
            answer(std::get<std::string>(value));
        } else {
            // Reached by bools and other words: true or "confirm" gives "save", while the false
            // from supersedePending gives "cancel".
            answer(isTruthy(value) ? "save" : "cancel");
        }
    });
}

void confirmFolderDeleteDialog(const FolderDeleteQuestion& question,
                               std::function<void(const std::string&)> answer) {
    if (!g_host) {
        consoleWarn(
            "[ConfirmDialog] ConfirmDialogHost is not mounted; confirmFolderDeleteDialog() returns "
            "cancel");
        answer("cancel");
        return;
    }
    ConfirmOptions options;
    options.message = question.message;
    options.title = question.title;
    options.confirmLabel = question.withChildrenLabel;
    options.extraLabel = question.onlyFolderLabel;
    if (question.cancelLabel) {
        // The outer optional is set only for a real label. Left absent it means the default label,
        // whereas present but null would remove the button.
        options.cancelLabel = std::optional<std::string>(*question.cancelLabel);
    }
    options.size = "md";
    ask(options, [answer = std::move(answer)](const ConfirmAnswer& value) {
        const bool* b = std::get_if<bool>(&value);
        // A superseding false matches neither this test nor "extra", so it ends as "cancel" and
        // nothing is deleted by default.
        if ((b && *b) || isText(value, "confirm")) {
            answer("withChildren");
        } else if (isText(value, "extra")) {
            answer("onlyFolder");
        } else {
            answer("cancel");
        }
    });
}

void registerConfirmHost(ConfirmHost* host) {
    g_host = host;
}

void unregisterConfirmHost(ConfirmHost* host) {
    // If a new host registered before the old one leaves, the new host and its question stay
    // untouched.
    if (g_host != host) {
        return;
    }
    // Cleared before the pending answer runs, so a callback that asks again gets the neutral
    // answer instead of reaching the departing host.
    g_host = nullptr;
    supersedePending();
}

void answerPendingQuestion(const ConfirmAnswer& answer) {
    if (auto pending = std::exchange(g_pending, {})) {
        if (g_host) {
            // The host is cleared before the callback runs; the other way round, a question asked
            // from the callback would be presented and then wiped.
            g_host->clear();
        }
        pending(answer);
    }
}

bool hasPendingQuestion() {
    return static_cast<bool>(g_pending);
}

}  // namespace tevro
