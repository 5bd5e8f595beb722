/*
 * Builds the dialogs that create a user set and ask for the region of an imported one. Each wraps
 * a Modal and reports through callbacks its owner assigns; cancelling or confirming does not hide
 * the modal here, so the owner has to close it. The create dialog checks the typed name against
 * the sets of the current region, puts the new set into the shared store, hands it to the save
 * hook and then reports its id. The region dialog changes no store: it shows a guess, preselects
 * it and passes the chosen region back.
 */
#include "app/catalog/StandardSetDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/catalog/standardPanelModel.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/catalog/StandardSetStore.h"
#include "core/catalog/builtInStandardSets.h"
#include "core/catalog/standardIds.h"

namespace tevro {

namespace {

QLabel* fieldLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(uiFont(12, QFont::DemiBold));
    return label;
}

QLabel* hintLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(uiFont(11));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, uiColor("fg-muted"));
    label->setPalette(p);
    return label;
}


// The sets a new set may clone: the region's sets but the printer sets.
std::vector<StandardSetPtr> createBases(const StandardSetStore& sets) {
    // The region follows the interface language, so the choice is worked out anew on each call
    // rather than kept.
    const std::string region = localeForLanguage();
    std::vector<StandardSetPtr> bases;
    for (const StandardSetPtr& set : sets.state().sets) {
        if (set->region == region && !isPrinterPartsSet(set->id)) {
            bases.push_back(set);
        }
    }
    return bases;
}

}  // namespace

StandardSetCreateDialog::StandardSetCreateDialog(QWidget* window, StandardSetStore& sets,
                                                 StandardSetFileServices hooks)
    : QObject(window), _sets(sets), _hooks(std::move(hooks)) {
    ModalOptions options;
    options.title = uiText("catalog.setCreateTitle");
    options.size = ModalOptions::Size::Sm;
    options.withFooter = true;
    _modal = new Modal(window, options);
    _modal->setObjectName("standardSetCreateDialog");
    // The callback is looked up when the modal closes, so the owner may assign it after
    // construction.
    _modal->onClose = [this] {
        if (onClose) {
            onClose();
        }
    };
    QVBoxLayout* body = _modal->bodyLayout();
    body->addWidget(fieldLabel(uiText("catalog.setCreateName")));
    _name = new QLineEdit;
    _name->setPlaceholderText(uiText("catalog.setCreatePlaceholder"));
    connect(_name, &QLineEdit::textChanged, this, &StandardSetCreateDialog::refresh);
    // Return follows the same rule as the button: an empty or duplicate name does nothing.
    connect(_name, &QLineEdit::returnPressed, this, [this] {
        if (_create->isEnabled()) {
            create();
        }
    });
    body->addWidget(_name);
    _duplicate = new QLabel(uiText("catalog.setCreateNameDuplicate"));
    _duplicate->setFont(uiFont(11));
    QPalette red = _duplicate->palette();
    red.setColor(QPalette::WindowText, uiColor("severity-error-bg"));
    _duplicate->setPalette(red);
    body->addWidget(_duplicate);
    body->addWidget(fieldLabel(uiText("catalog.setCreateBase")));
    _base = new QComboBox;
    body->addWidget(_base);
    body->addWidget(hintLabel(uiText("catalog.setCreateBaseHint")));

    auto* cancel = new Button(uiText("common.cancel"), Button::Variant::Ghost);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onClose) {
            onClose();
        }
    });
    _create = new Button(uiText("catalog.setCreateButton"), Button::Variant::Primary);
    connect(_create, &QPushButton::clicked, this, &StandardSetCreateDialog::create);
    _modal->footerLayout()->addWidget(cancel);
    _modal->footerLayout()->addWidget(_create);
    // Needs the name field, the note and the button to exist, so it comes last. With the name
    // still empty it hides the note and disables the button.
    refresh();
}

// The QPointer turns null if the modal was destroyed elsewhere, so it is not deleted twice.
StandardSetCreateDialog::~StandardSetCreateDialog() { delete _modal.data(); }

// The text shown is translated, so each entry carries its set id as item data, and the first one
// carries CREATE_BASE_EMPTY. create() reads the data, not the label.
void StandardSetCreateDialog::fillBases() {
    _base->clear();
    _base->addItem(uiText("catalog.setCreateBaseEmpty"), QString::fromUtf8(CREATE_BASE_EMPTY));
    for (const StandardSetPtr& set : createBases(_sets)) {
        _base->addItem(uiText("catalog.setCreateBaseCloneTpl",
                              {{"name", set->name}, {"count", set->standards.size()}}),
                       QString::fromStdString(set->id));
    }
    _base->setCurrentIndex(0);
}

// The reset happens only on the change from closed to open, so a second setOpen(true) keeps what
// the user has typed. The bases are refilled then because sets may have been added, removed or
// renamed since the last time.
void StandardSetCreateDialog::setOpen(bool open) {
    if (open && !isOpen()) {
        _name->clear();
        fillBases();
        // Clearing a field that is already empty emits no textChanged, so the check is run
        // explicitly.
        refresh();
    }
    _modal->setOpen(open);
    if (open) {
        _name->setFocus();
    }
}

bool StandardSetCreateDialog::isOpen() const { return _modal && _modal->isOpen(); }

// Compares the trimmed name exactly, case included: with a set "Oak" among the bases, " Oak " is a
// duplicate and "oak" is not. An empty name disables the button without showing the duplicate
// note.
void StandardSetCreateDialog::refresh() {
    const std::string name = _name->text().trimmed().toStdString();
    const std::vector<StandardSetPtr> bases = createBases(_sets);
    const bool duplicate = !name.empty() && std::any_of(bases.begin(), bases.end(), [&](const auto& s) {
        return s->name == name;
    });
    _duplicate->setVisible(duplicate);
    _create->setEnabled(!name.empty() && !duplicate);
}

void StandardSetCreateDialog::create() {
    // This method is public and the store may have changed since the last keystroke, so the name
    // is checked again before anything is made.
    refresh();
    if (!_create->isEnabled()) {
        return;
    }
    StandardSet set;
    set.id = newUserSetId();
    set.name = _name->text().trimmed().toStdString();
    set.version = std::string(STANDARD_SET_FORMAT_VERSION);
    set.editable = true;
    set.region = localeForLanguage();
    const std::string base = _base->currentData().toString().toStdString();
    if (base != CREATE_BASE_EMPTY) {
        // A base that has left the store since the list was filled gives a null pointer, and the
        // new set then stays empty.
        if (const StandardSetPtr from = _sets.getSet(base)) {
            set.standards = cloneStandardSet(*from).standards;  // ids kept
        }
    }
    // The set enters the store before it is saved, so it can be used even if writing its file
    // fails; that failure only changes the toast.
    _sets.addSet(set);
    const std::string created = t("dialog.setCreatedTpl", {{"name", set.name}});
    if (_hooks.saveUserSet) {
        const StandardSetPtr stored = _sets.getSet(set.id);
        // An empty error means success. The callback captures only the message, so it does not
        // depend on this dialog still existing when it runs. The set is saved as the store holds
        // it, with the local copy as fallback.
        _hooks.saveUserSet(stored ? *stored : set, [created](const std::string& error) {
            if (error.empty()) {
                notify(created, {ToastSeverity::Success, std::nullopt, std::nullopt});
                return;
            }
            consoleWarn("[StandardSetCreateDialog] saveUserSet failed: " + error);
            notify(created + " (" + t("dialog.saveFailed") + ")",
                   {ToastSeverity::Warning, LONG_TOAST_MS, std::nullopt});
        });
    }
    // Reported before onClose, so the owner learns the new id while the dialog still counts as
    // open.
    if (onCreated) {
        onCreated(set.id);
    }
    if (onClose) {
        onClose();
    }
}

RegionAskDialog::RegionAskDialog(QWidget* window) : QObject(window) {
    ModalOptions options;
    options.title = uiText("dialog.setRegionAskTitle");
    options.size = ModalOptions::Size::Sm;
    options.withFooter = true;
    _modal = new Modal(window, options);
    _modal->setObjectName("regionAskDialog");
    _modal->onClose = [this] {
        if (onCancel) {
            onCancel();
        }
    };
    _body = new QLabel;
    _body->setWordWrap(true);
    _body->setTextFormat(Qt::PlainText);
    _modal->bodyLayout()->addWidget(_body);
    _ja = new QRadioButton;
    _en = new QRadioButton;
    // The group makes the two choices exclusive, which lets selectedRegion() decide by looking at
    // one button alone.
    auto* group = new QButtonGroup(this);
    group->addButton(_ja);
    group->addButton(_en);
    _modal->bodyLayout()->addWidget(_ja);
    _modal->bodyLayout()->addWidget(_en);
    auto* cancel = new Button(uiText("common.cancel"), Button::Variant::Ghost);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onCancel) {
            onCancel();
        }
    });
    _confirm = new Button(uiText("dialog.setRegionAskConfirm"), Button::Variant::Primary);
    connect(_confirm, &QPushButton::clicked, this, [this] {
        if (onConfirm) {
            // Passes on the user's choice, which may differ from the guess.
            onConfirm(selectedRegion());
        }
    });
    _modal->footerLayout()->addWidget(cancel);
    _modal->footerLayout()->addWidget(_confirm);
}

RegionAskDialog::~RegionAskDialog() { delete _modal.data(); }

void RegionAskDialog::open(const std::string& setName, const std::optional<RegionGuess>& guess) {
    auto regionLabel = [](const std::string& region) {
        return t(region == "en-US" ? "dialog.setRegionAskEn" : "dialog.setRegionAskJa");
    };
    std::string text = t("dialog.setRegionAskBodyTpl", {{"name", setName}});
    if (guess) {
        // Indexed by the numeric value of the guess's reason, so the order and length of this list
        // must follow that enum. A value of 1, for example, picks "metricSize".
        static const char* const REASONS[] = {"japaneseText", "metricSize", "fallbackUiLang"};
        text += "\n" + t(std::string("dialog.setRegionAskReason.") +
                             REASONS[static_cast<int>(guess->reason)],
                         {{"region", regionLabel(guess->region)}});
    }
    _body->setText(QString::fromStdString(text));
    const std::string selected = guess ? guess->region : std::string("ja-JP");
    // The mark goes on the guessed region only. Both labels are set on each opening, so a mark
    // from an earlier import does not linger.
    const std::string mark = " " + t("dialog.setRegionAskGuessMark");
    _ja->setText(QString::fromStdString(regionLabel("ja-JP") +
                                        (guess && guess->region == "ja-JP" ? mark : "")));
    _en->setText(QString::fromStdString(regionLabel("en-US") +
                                        (guess && guess->region == "en-US" ? mark : "")));
    (selected == "en-US" ? _en : _ja)->setChecked(true);
    _modal->setOpen(true);
}

void RegionAskDialog::close() {
    if (_modal) {
        _modal->setOpen(false);
    }
}

bool RegionAskDialog::isOpen() const { return _modal && _modal->isOpen(); }

// Any state in which the English button is unchecked counts as "ja-JP".
std::string RegionAskDialog::selectedRegion() const { return _en->isChecked() ? "en-US" : "ja-JP"; }

QRadioButton* RegionAskDialog::choice(const std::string& region) const {
    return region == "en-US" ? _en : _ja;
}

}  // namespace tevro
