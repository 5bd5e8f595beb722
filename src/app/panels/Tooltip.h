// Hover help for one trigger widget: shown after the enter delay on pointer
// enter or focus, hidden on leave, blur, Escape or any scroll; drawn in a tool
// window of its own beside the trigger, with an arrow pointing at it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "app/panels/TimerSource.h"
#include "app/panels/computeTooltipPosition.h"

class QWidget;

namespace tevro {

class TooltipPopup;

// A shown tooltip fades in over this time.
inline constexpr int TOOLTIP_FADE_IN_MS = 100;

struct TooltipOptions {
    TooltipPlacement placement = TooltipPlacement::Top;
    int enterDelay = 200;
    int leaveDelay = 0;
    double offset = 10;
    bool disabled = false;
};

// The limits of the scrolling ancestors that clip the trigger, in the
// window's coordinates; nothing when none clips.
std::optional<ScrollBounds> findScrollBounds(QWidget* trigger, double viewportWidth,
                                             double viewportHeight);

class Tooltip : public QObject {
    Q_OBJECT
  public:
    // The tooltip belongs to the trigger and goes with it. The content is plain text.
    Tooltip(QWidget* trigger, QString content, TooltipOptions options = {},
            TimerSource& timers = TimerSource::system());
    ~Tooltip() override;

    void setContent(const QString& content);
    const QString& content() const { return _content; }
    void setOptions(const TooltipOptions& options);
    // True in the desktop shell on macOS outside full screen: avoid the window buttons.
    void setAvoidWindowButtons(bool avoid);

    void requestShow();
    void requestHide();
    bool isShown() const;
    // The tool window, or nullptr while hidden.
    QWidget* popup() const;
    const TooltipPosition& position() const { return _position; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showNow();
    void hideNow();
    void cancelTimers();
    void place();

    QPointer<QWidget> _trigger;
    QString _content;
    TooltipOptions _options;
    TimerSource& _timers;
    std::optional<bool> _avoidOverride;
    int _enterTimer = 0;
    int _leaveTimer = 0;
    std::unique_ptr<TooltipPopup> _popup;
    TooltipPosition _position;
};

}  // namespace tevro
