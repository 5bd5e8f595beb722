// Copied parts travel on the clipboard as an envelope; pasted into a text
// field they would show as gibberish. This guard refuses such a paste (keys,
// and the middle-button paste of X11) with a warning toast; any other paste,
// and pastes outside text fields, go through.
#pragma once

#include <QObject>

class QWidget;

namespace tevro {

inline constexpr int PASTE_BLOCKED_TOAST_MS = 2000;

// True for the widgets a paste types into.
bool isTextInputWidget(const QObject* widget);

class PasteGuard : public QObject {
    Q_OBJECT
  public:
    // Watches the whole application while it lives.
    explicit PasteGuard(QObject* parent = nullptr);
    ~PasteGuard() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool refuse();
};

}  // namespace tevro
