// The toast layer: it draws the toasts that `notify` shows while it is the
// registered target, newest at the bottom, at most `maxStack` at once; each
// toast goes when its time is up, when dismissed, or when pushed out.
#pragma once

#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "app/panels/TimerSource.h"
#include "app/panels/notify.h"

class QFrame;

namespace tevro {

struct ToastItem {
    int id = 0;
    std::string message;
    ToastSeverity severity = ToastSeverity::Info;
    int duration = 3500;
    bool dismissible = true;
};

inline constexpr int DEFAULT_TOAST_DURATION_MS = 3500;
inline constexpr int DEFAULT_TOAST_STACK = 5;

class SnackbarProvider : public QWidget, public ToastTarget {
    Q_OBJECT
  public:
    // Lies over `window` and registers itself as the toast target.
    explicit SnackbarProvider(QWidget* window, int maxStack = DEFAULT_TOAST_STACK,
                              TimerSource& timers = TimerSource::system());
    ~SnackbarProvider() override;

    int show(const std::string& message, const NotifyOptions& options) override;
    void dismiss(int id);
    void dismissAll();

    const std::vector<ToastItem>& toasts() const { return _toasts; }
    // The toast's frame, or nullptr when it is not shown.
    QFrame* toastWidget(int id) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void removeAt(std::size_t index);
    void relayout();

    QWidget* _window;
    int _maxStack;
    TimerSource& _timers;
    int _nextId = 1;
    std::vector<ToastItem> _toasts;
    std::map<int, int> _timerOf;  // toast id -> timer handle
    std::map<int, QFrame*> _widgetOf;
};

}  // namespace tevro
