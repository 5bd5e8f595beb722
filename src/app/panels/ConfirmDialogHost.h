// Draws the pending question of the question service in a Modal: the message
// as plain text and the footer buttons of its layout. Closing the dialog by
// Escape, a click beside it or its close button gives the cancel value.
#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

#include "app/panels/Modal.h"
#include "app/panels/confirmDialog.h"

class QWidget;

namespace tevro {

// What a question shows, worked out from its options.
struct ConfirmLayout {
    struct FooterButton {
        std::string label;
        std::string variant;  // "ghost" or "primary"
        ConfirmAnswer answer;
    };
    bool saveLayout = false;
    bool extraLayout = false;
    std::string title;
    std::string size;  // "sm", "md", "wide", "lg"
    ConfirmAnswer cancelValue = false;
    std::vector<FooterButton> buttons;  // left to right
};

ConfirmLayout confirmLayout(const ConfirmOptions& options);

class ConfirmDialogHost : public QObject, public ConfirmHost {
    Q_OBJECT
  public:
    // Registers itself; the dialog is drawn over `window`.
    explicit ConfirmDialogHost(QWidget* window);
    // Unregisters; a question still open is answered with its cancel value.
    ~ConfirmDialogHost() override;

    void present(const ConfirmOptions& options) override;
    void clear() override;

    // The dialog now shown, or nullptr.
    Modal* dialog() const { return _modal; }
    const std::optional<ConfirmLayout>& shownLayout() const { return _layout; }

  private:
    QWidget* _window;
    QPointer<Modal> _modal;
    std::optional<ConfirmLayout> _layout;
};

}  // namespace tevro
