// The picker of a font installed on the computer for 3D text: a searchable
// list of the fonts with a sample of each; Apply stores the chosen font as
// "local:" and its PostScript name, with its full name and its file.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/localFonts.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;

namespace tevro {

class Button;
class Modal;
class SettingsStore;

class LocalFontPicker : public QObject {
    Q_OBJECT
  public:
    // Without a font source the picker only says that fonts cannot be picked here.
    LocalFontPicker(SettingsStore& settings, LocalFontSource* fonts, QWidget* window);
    ~LocalFontPicker() override;

    // Called when the picker asks to close (Cancel, x, Escape, a font applied).
    std::function<void()> onClose;
    void setOpen(bool open);
    bool isOpen() const;

    // For tests and the dialog.
    QLineEdit* searchField() const { return _search; }
    QListWidget* list() const { return _list; }
    Button* applyButton() const { return _apply; }
    // The message shown instead of the list (loading, error, none matching), or empty.
    QString message() const;
    // The PostScript names of the fonts shown, in their order.
    std::vector<std::string> shownFonts() const;
    void selectFont(const std::string& postScriptName);
    void apply();

  private:
    void load();
    void clear();
    void refresh();

    SettingsStore& _settings;
    LocalFontSource* _fonts;
    QPointer<Modal> _modal;  // the window may delete it first
    QLineEdit* _search;
    QStackedWidget* _stack;
    QLabel* _message;
    QListWidget* _list;
    Button* _apply;
    std::optional<std::vector<LocalFontRecord>> _records;
    std::vector<LocalFontRecord> _shown;
    std::optional<std::string> _selected;
    bool _loading = false;
    std::optional<std::string> _error;
    // Replies to an older opening are dropped.
    std::shared_ptr<int> _generation = std::make_shared<int>(0);
};

}  // namespace tevro
