// Store toasts become `notify` calls, store questions the confirm dialog; cut-list
// settings saved in the design mark it changed.
#include "app/shell/connectStoreFeedback.h"

#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "app/shell/AppStores.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
void connectStoreFeedback(AppStores& stores) {
    stores.design.objects.onToast = [](const Toast& toast) {
        notify(toast.message, {.severity = toast.severity, .duration = toast.durationMs});
    };
    stores.design.objects.onWarning = [](const std::string& text) { consoleWarn(text); };
    stores.design.commands.onConfirm = [](const Question& question,
                                          std::function<void(bool)> answer) {
        confirmDialog({.message = question.message, .title = question.title}, std::move(answer));
    };
    stores.settings.onToast = [](std::string_view key) {
        notify(t(key), {.severity = ToastSeverity::Info});
    };
    EditorStore* editor = &stores.design.editor;
    stores.cutList.onDocumentDirty = [editor] { editor->setDirty(true); };
}

}  // namespace tevro
