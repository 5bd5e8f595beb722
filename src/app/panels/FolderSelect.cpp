// The folder list is rebuilt from the caller's lists on every change.
#include "app/panels/FolderSelect.h"

#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "app/panels/Button.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {
}  // namespace

// Offers folder names in a combo box, with a hidden row for typing a new one, and reports the
// outcome through callbacks. setFolders stores the caller's lists, and rebuild merges them here
// into _options, whose order the combo box copies row by row. A created name is only reported; it
// joins the list when the caller passes it back through setFolders.
QStringList folderSelectOptions(const QString& defaultFolder, const QStringList& userPartFolders,
                                const QStringList& extraFolders, const QString& locale) {
    QStringList names;
    for (const QStringList* list : {&userPartFolders, &extraFolders}) {
        for (const QString& raw : *list) {
            const QString name = raw.trimmed();
            if (!name.isEmpty() && name != defaultFolder && !names.contains(name)) {
                names << name;
            }
        }
    }
    QCollator collator{QLocale(locale)};
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    // The default goes in after the sort so that it holds index 0, which rebuild falls back on.
    // With default "Parts", user folders "b ", " Parts" and "a", and extra folder "b", the result
    // is "Parts", "a", "b".
    names.prepend(defaultFolder);
    return names;
}

FolderSelect::FolderSelect(QWidget* parent)
    : QWidget(parent),
      _list(new QComboBox(this)),
      _add(new Button(uiText("import.folderAddNew"), Button::Variant::Default, Button::Size::Md,
                      this)),
      _newRow(new QWidget(this)),
      _name(new QLineEdit(_newRow)),
      _create(new LoadingButton(uiText("import.folderNewCreate"), Button::Variant::Primary,
                                Button::Size::Md, _newRow)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(this);
    label->setProperty("fieldLabel", true);
    setPlainText(label, uiText("import.folderField"));
    column->addWidget(label);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    _list->setProperty("folderSelect", true);
    row->addWidget(_list, 1);
    row->addWidget(_add);
    column->addLayout(row);
    auto* newRow = new QHBoxLayout(_newRow);
    newRow->setContentsMargins(0, 0, 0, 0);
    newRow->setSpacing(6);
    _name->setProperty("folderSelect", true);
    _name->setPlaceholderText(uiText("import.folderNewPlaceholder"));
    _name->installEventFilter(this);
    newRow->addWidget(_name, 1);
    newRow->addWidget(_create);
    column->addWidget(_newRow);
    _newRow->hide();

    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // rebuilding the list does not look like a pick.
    connect(_list, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < _options.size() && onChange) {
            onChange(_options[index]);
        }
    });
    connect(_add, &QPushButton::clicked, this, [this] { openNewFolderRow(); });
    connect(_create, &QPushButton::clicked, this, [this] { create(); });
    connect(_name, &QLineEdit::returnPressed, this, [this] { create(); });
    // No callback can be set yet, so this first rebuild fills the list without reporting anything.
    rebuild();
}

void FolderSelect::setFolders(const QString& value, const QStringList& userPartFolders,
                              const QStringList& extraFolders) {
    _value = value;
    _userPartFolders = userPartFolders;
    _extraFolders = extraFolders;
    rebuild();
}

void FolderSelect::setSelectDisabled(bool disabled) {
    _disabled = disabled;
    _list->setEnabled(!disabled);
    // The button is off for two separate reasons, so enabling the select must not turn it on while
    // the new-name row is open. closeNewFolderRow checks _disabled for the same reason.
    _add->setEnabled(!disabled && !isNewFolderRowOpen());
}

bool FolderSelect::isNewFolderRowOpen() const {
    // isHidden looks at the row's own state; isVisible would also be false whenever a parent is
    // not on screen.
    return !_newRow->isHidden();
}

void FolderSelect::rebuild() {
    _options = folderSelectOptions(uiText("import.folderDefault"), _userPartFolders, _extraFolders,
                                   QString::fromStdString(localeForLanguage()));
    {
        const QSignalBlocker block(_list);
        _list->clear();
        _list->addItems(_options);
        // An unknown value gives index -1, which is raised to 0, the default folder.
        _list->setCurrentIndex(std::max(0, static_cast<int>(_options.indexOf(_value))));
    }
    // _value itself stays as it was, so the default is reported on each rebuild until the caller
    // passes a listed value. A caller that answers by calling setFolders with the default does not
    // loop, since the default is in _options.
    if (!_options.contains(_value) && onChange) {
        onChange(_options.front());
    }
}

void FolderSelect::openNewFolderRow() {
    _newRow->show();
    _add->setEnabled(false);
    _name->setFocus();
}

void FolderSelect::closeNewFolderRow() {
    _name->clear();
    _newRow->hide();
    _add->setEnabled(!_disabled);
}

void FolderSelect::create() {
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        notify(t("import.folderNewPlaceholder"), {.severity = ToastSeverity::Warning});
        return;
    }
    // A name already listed is just selected. For a new one the caller is told to add it first; if
    // onChange came first, a rebuild in between would not find the name and would fall back to the
    // default.
    if (!_options.contains(name) && onAddExtraFolder) {
        onAddExtraFolder(name);
    }
    if (onChange) {
        onChange(name);
    }
    closeNewFolderRow();
}

bool FolderSelect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _name && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeNewFolderRow();
        // Escape closes only this row; consuming it keeps a surrounding dialog from reacting too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tevro
