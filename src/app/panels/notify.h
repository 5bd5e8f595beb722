// The one toast service. Any code, inside or outside the widget tree, calls `notify`;
// the mounted toast provider draws the toast. Without a provider it only warns.
#pragma once

#include <optional>
#include <string>

#include "core/base/ToastSeverity.h"

namespace tevro {

struct NotifyOptions {
    std::optional<ToastSeverity> severity{};  // Info when not given
    std::optional<int> duration{};            // ms, default 3500; 0 or less stays until dismissed
    std::optional<bool> dismissible{};        // default true
};

// What a provider does with a toast; the provider registers itself while mounted.
class ToastTarget {
  public:
    virtual ~ToastTarget() = default;
    virtual int show(const std::string& message, const NotifyOptions& options) = 0;
};

// Shows a toast and returns its id, or -1 when no provider is mounted.
int notify(const std::string& message, const NotifyOptions& options = {});

void registerToastTarget(ToastTarget* target);
// Unregisters only when `target` is still the registered one.
void unregisterToastTarget(ToastTarget* target);

}  // namespace tevro
