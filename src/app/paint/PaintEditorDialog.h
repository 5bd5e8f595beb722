// Registers a new paint on the user's shelf or edits one there: a maker
// template to start from (new paints only), name with the duplicate warning,
// colour, finish, maker, address, an online search, notes and the can sizes
// in the units of the settings and the currency of the active standard set.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/paint/PaintShelfActions.h"
#include "app/panels/Modal.h"
#include "core/base/Subscription.h"
#include "core/paint/paintDraft.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tevro {

class Button;
class ColorField;
class NumberInput;

struct PaintEditorServices {
    // Opens a web address; false when it was refused or failed.
    std::function<bool(const std::string& url)> openExternal;
    // The price-search address of a site for a query; none for an unknown site.
    std::function<std::optional<std::string>(const std::string& site, const std::string& query)>
        searchUrl;
};

struct PaintSpecRowFields {
    NumberInput* capacity = nullptr;
    NumberInput* area = nullptr;
    NumberInput* price = nullptr;
    QPushButton* remove = nullptr;
};

class PaintEditorDialog : public QObject {
    Q_OBJECT
  public:
    PaintEditorDialog(QWidget* anchor, PaintShelfActions& actions, PaintEditorServices services);
    ~PaintEditorDialog() override;

    // Called with the saved paint's id.
    std::function<void(const std::string& id)> onSaved;

    // Opens for `paint` (a shelf paint), or to add one.
    void openFor(std::optional<Paint> paint);
    void close();
    bool isOpen() const { return _modal != nullptr; }

    const PaintDraft& draft() const { return _draft; }
    void setDraft(PaintDraft draft);
    void chooseTemplate(const std::string& paintId);
    bool canSave() const { return draftCanSave(_draft); }
    void save();
    void searchOnline(const std::string& site);

    Modal* modal() const { return _modal; }
    QLineEdit* nameField() const { return _name; }
    QLabel* conflictWarning() const { return _conflict; }
    QComboBox* templateChoice() const { return _template; }
    QComboBox* finishChoice() const { return _finish; }
    QPushButton* searchButton() const { return _search; }
    Button* saveButton() const { return _save; }
    const std::vector<PaintSpecRowFields>& specRows() const { return _rows; }

  private:
    void build();
    void buildSpecRows();
    void refresh();
    QWidget* labelled(const char* key, bool required, QWidget* field);

    QWidget* _anchor;
    PaintShelfActions& _actions;
    PaintEditorServices _services;
    std::optional<Paint> _editing;
    PaintDraft _draft;
    QPointer<Modal> _modal;
    QComboBox* _template = nullptr;
    QLineEdit* _name = nullptr;
    QLabel* _conflict = nullptr;
    ColorField* _color = nullptr;
    QComboBox* _finish = nullptr;
    QLineEdit* _maker = nullptr;
    QLineEdit* _url = nullptr;
    QPushButton* _search = nullptr;
    QMenu* _searchMenu = nullptr;
    QPlainTextEdit* _notes = nullptr;
    QVBoxLayout* _specList = nullptr;
    QLabel* _specHint = nullptr;
    Button* _save = nullptr;
    std::vector<PaintSpecRowFields> _rows;
    Subscription _languageWatch;  // a language change resets an open form
};

}  // namespace tevro
