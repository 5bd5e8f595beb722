// Module state of the toast service: the mounted provider, if any.
#include "app/panels/notify.h"

#include "core/base/consoleLog.h"

namespace tevro {
namespace {
ToastTarget* g_target = nullptr;
}

int notify(const std::string& message, const NotifyOptions& options) {
    if (!g_target) {
        consoleWarn("[Snackbar] SnackbarProvider is not mounted; notify() is a no-op");
        return -1;
    }
    return g_target->show(message, options);
}

void registerToastTarget(ToastTarget* target) {
    g_target = target;
}

void unregisterToastTarget(ToastTarget* target) {
    if (g_target == target) {
        g_target = nullptr;
    }
}

}  // namespace tevro
