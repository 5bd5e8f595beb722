// The keyboard-shortcuts dialog: every command by category with its key, a
// search over labels and keys, key capture with its refusals and conflict
// question, reset one and reset all, and each command's place on the stamp menu.
// Shown while the dialog store says so; every change goes straight to the settings.
#pragma once

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

#include "core/base/Subscription.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tevro {

class AppDialogStore;
class Modal;
class SettingsStore;

class ShortcutsDialog : public QWidget {
    Q_OBJECT
  public:
    // `window` is the window the dialog covers.
    ShortcutsDialog(SettingsStore& settings, AppDialogStore& dialogs, QWidget* window);
    ~ShortcutsDialog() override;

    void setVisible(bool visible) override;
    // Closes the dialog, as its close button and Escape do.
    void reject();
    Modal* modal() const;

    void setSearchText(const QString& text);
    // Starts capturing a key for the action, as a click on its key button does.
    void startCapture(const std::string& actionId);
    const std::string& capturingId() const { return _capturing; }

    // For tests: the action ids of the rows shown, the key button and the stamp picker of a row.
    std::vector<std::string> shownRows() const;
    QPushButton* keyButton(const std::string& actionId) const;
    QPushButton* resetButton(const std::string& actionId) const;
    QComboBox* stampPicker(const std::string& actionId) const;
    QPushButton* resetAllButton() const { return _resetAll; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();
    void stopCapture();
    QWidget* stampPickerFor(const std::string& actionId, QWidget* parent);
    void followDialogStore();

    SettingsStore& _settings;
    AppDialogStore& _dialogs;
    QPointer<Modal> _modal;
    QLineEdit* _search = nullptr;
    QPushButton* _resetAll = nullptr;
    QLabel* _hint = nullptr;
    QLabel* _noResults = nullptr;
    QScrollArea* _scroll = nullptr;
    std::string _capturing;
    std::vector<std::pair<std::string, std::string>> _shownRows;  // id, label
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
