// The dialog that offers a found update: both versions, the release notes, a
// warning when the program cannot replace itself where it lies, and Update now
// or Later. While installing it cannot be closed.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "app/online/checkForUpdate.h"

class QLabel;

namespace tevro {

class Button;
class HttpClient;
class LoadingButton;
class MarkdownView;
class Modal;

using InstallUpdate = std::function<void(std::function<void(std::optional<std::string> error)>)>;

struct UpdateDialogServices {
    HttpClient& client;
    std::function<void()> onLater;
    InstallUpdate install = installAndRelaunch;
};

class UpdateAvailableDialog : public QWidget {
    Q_OBJECT
  public:
    UpdateAvailableDialog(UpdateInfo update, UpdateDialogServices services, QWidget* window);
    ~UpdateAvailableDialog() override;

    void setVisible(bool visible) override;

    void installNow();
    bool installing() const { return _installing; }

    Modal* modal() const;
    LoadingButton* installButton() const { return _installButton; }
    Button* laterButton() const { return _laterButton; }
    MarkdownView* notesView() const { return _notes; }
    QLabel* noNotesText() const { return _noNotes; }
    QLabel* locationWarning() const { return _locationWarning; }
    QLabel* installError() const { return _installError; }

  private:
    void build();
    void setInstalling(bool installing);
    void showError(const QString& reason);

    UpdateInfo _update;
    UpdateDialogServices _services;
    QPointer<Modal> _modal;
    bool _installing = false;
    LoadingButton* _installButton = nullptr;
    Button* _laterButton = nullptr;
    MarkdownView* _notes = nullptr;
    QLabel* _noNotes = nullptr;
    QLabel* _locationWarning = nullptr;
    QLabel* _installError = nullptr;
};

}  // namespace tevro
