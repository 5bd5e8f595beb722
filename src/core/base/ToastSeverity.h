// How a toast is meant: the one severity type from the model's feedback to the
// toast widgets, which take their colours and their accessibility role from it.
#pragma once

namespace tevro {

enum class ToastSeverity { Info, Success, Warning, Error };

// The severity's name in the style sheet: "info", "success", "warning", "error".
constexpr const char* toastSeverityName(ToastSeverity severity) {
    switch (severity) {
        case ToastSeverity::Success:
            return "success";
        case ToastSeverity::Warning:
            return "warning";
        case ToastSeverity::Error:
            return "error";
        case ToastSeverity::Info:
            break;
    }
    return "info";
}

}  // namespace tevro
