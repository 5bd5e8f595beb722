/*
 * Shows a window for adding or editing one paint and writes the result to the paint shelf. The
 * draft is the single source: handlers copy what the user enters into it, setDraft copies a whole
 * draft back into the widgets, and refresh derives warnings and button states from it. openFor
 * makes the draft, then build creates the widgets and ends with setDraft, so that order matters.
 * Capacity, area and price rows are thrown away and rebuilt whenever their number changes. Saving
 * turns the draft into a record, updates the shelf, rebuilds meshes if the look changed, and
 * closes.
 */
#include "app/paint/PaintEditorDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <map>

#include "app/panels/Button.h"
#include "app/panels/ColorField.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/notify.h"
#include "app/panels/numberEntry.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/catalog/priceSearch.h"
#include "core/cutlist/currencyFormat.h"
#include "core/paint/paintCatalogs.h"
#include "core/records/units.h"

namespace tevro {
namespace {

constexpr int EDITOR_WARNING_TOAST_MS = 6000;
// These values are stored in the draft and also complete the "paint.finishLabel." text keys, so a
// new finish needs a label text too. The first one is shown when a draft's finish is not in the
// list.
constexpr const char* EDITOR_FINISHES[] = {"flat", "smooth", "rough", "wood", "transparent"};

QLabel* editorFieldLabel(const QString& text) {
    auto* label = new QLabel;
    setPlainText(label, text);
    label->setFont(uiFont(12, QFont::DemiBold));
    return label;
}

std::string editorLanguage() { return I18n::getInstance().language(); }

// A capacity typed as the value already shown (1 where 1.00 gal shows for
// 3785.412 ml) still means that many units: the number field reports only
// changed values, so the typed number is taken here before it commits.
class TypedCapacity : public QObject {
  public:
    // The field is the parent, so the filter is deleted together with it and its pointer to the
    // field needs no clearing.
    TypedCapacity(NumberInput* field, std::function<void(double)> apply)
        : QObject(field), _field(field), _apply(std::move(apply)) {
        field->lineEdit()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool enter = event->type() == QEvent::KeyPress &&
                           (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        // Enter and loss of focus are the two moments at which a typed number is taken, and only
        // while the field is being edited; merely tabbing through leaves the capacity alone.
        if ((enter || event->type() == QEvent::FocusOut) && _field->isEditing()) {
            const double current = _field->value().value_or(0);
            const double typed =
                parseNumberEntry(_field->lineEdit()->text().toStdString(), current);
            // Exact equality is meant: a number that differs is left to the field's own onChange,
            // so one entry is not applied by both routes.
            if (std::isfinite(typed) && typed == current && typed >= 0) {
                _apply(typed);
            }
        }
        // The event is passed on, so the field still does its own handling of Enter and focus.
        return false;
    }

  private:
    NumberInput* _field;
    std::function<void(double)> _apply;
};

}  // namespace

PaintEditorDialog::PaintEditorDialog(QWidget* anchor, PaintShelfActions& actions,
                                     PaintEditorServices services)
    : QObject(anchor), _anchor(anchor), _actions(actions), _services(std::move(services)) {
    // An open window is built anew, because its labels, template list and units were made when it
    // was built. The argument is a copy of _editing, which matters as openFor moves it back into
    // _editing.
    _languageWatch = I18n::getInstance().subscribeLanguageChanged([this](const std::string&) {
        if (isOpen()) {
            openFor(_editing);
        }
    });
}

PaintEditorDialog::~PaintEditorDialog() { close(); }

// Without a paint the dialog adds a new one; with one it edits a copy, and the shelf stays
// untouched until save. The draft has to exist before build, which fills the widgets from it.
void PaintEditorDialog::openFor(std::optional<Paint> paint) {
    close();
    _editing = std::move(paint);
    _draft = _editing ? paintDraftFromPaint(*_editing) : newPaintDraft(editorLanguage());
    build();
    _modal->setOpen(true);
    _name->setFocus();
}

// Runs from the window's own buttons and its onClose, while their handlers are still on the stack.
// The rows go too, because they hold plain pointers to the window's fields.
void PaintEditorDialog::close() {
    dropModalLater(_modal);
    _rows.clear();
}

// The returned box has no parent until the caller puts it into a layout; the field then belongs to
// the box.
QWidget* PaintEditorDialog::labelled(const char* key, bool required, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(4));
    column->addWidget(editorFieldLabel(uiText(key) + QStringLiteral(" ") +
                                 uiText(required ? "paint.requiredSuffix" : "paint.optionalSuffix")));
    column->addWidget(field);
    return box;
}

void PaintEditorDialog::build() {
    ModalOptions options;
    options.title = uiText(_editing ? "paint.editPaint" : "paint.addPaint");
    options.size = ModalOptions::Size::Wide;
    options.withFooter = true;
    _modal = new Modal(_anchor->window(), options);
    _modal->setObjectName(QStringLiteral("paintEditor"));
    _modal->onClose = [this] { close(); };
    QVBoxLayout* body = _modal->bodyLayout();
    body->setSpacing(uiPx(10));

    // Templates are offered only for new paints. The pointer is cleared first, since it may still
    // point into an earlier window; chooseTemplate tests it for null.
    _template = nullptr;
    if (!_editing) {
        _template = new QComboBox;
        // The empty id marks the "none" entry, which chooseTemplate ignores, so picking it leaves
        // the draft as it is.
        _template->addItem(uiText("paint.importNoneOption"), QString());
        auto* model = qobject_cast<QStandardItemModel*>(_template->model());
        const PaintShelf& catalogue = paintTemplateCatalog(editorLanguage());
        // The map sorts its keys, so the order of first appearance is kept separately. Paints in
        // the categories Wood, Metal, Wood give the headings Wood, Metal, while the map alone
        // would give Metal, Wood.
        std::vector<std::string> order;
        std::map<std::string, std::vector<const Paint*>> groups;
        for (const Paint& p : catalogue.paints) {
            const std::string group = p.category.value_or(t("paint.categoryOther"));
            if (!groups.count(group)) order.push_back(group);
            groups[group].push_back(&p);
        }
        for (const std::string& group : order) {
            auto* heading = new QStandardItem(QString::fromStdString(group));
            // Without flags the heading can be neither selected nor activated. It goes into the
            // same model that addItem appends to, so its paints follow it.
            heading->setFlags(Qt::NoItemFlags);
            model->appendRow(heading);
            for (const Paint* p : groups[group]) {
                _template->addItem(QStringLiteral("  ") +
                                       QString::fromStdString(p->maker.value_or("") + " / " + p->name),
                                   QString::fromStdString(p->id));
            }
        }
        // activated fires for the user's choice only, so chooseTemplate can set the index itself
        // without being called again.
        connect(_template, &QComboBox::activated, this, [this](int index) {
            chooseTemplate(_template->itemData(index).toString().toStdString());
        });
        // Its label says "(optional)" itself.
        auto* templateBox = new QWidget;
        auto* templateColumn = new QVBoxLayout(templateBox);
        templateColumn->setContentsMargins(0, 0, 0, 0);
        templateColumn->setSpacing(uiPx(4));
        templateColumn->addWidget(editorFieldLabel(uiText("paint.importMakerField")));
        templateColumn->addWidget(_template);
        body->addWidget(templateBox);
        QLabel* help = editorFieldLabel(uiText("paint.importHelpText"));
        help->setFont(uiFont(11));
        help->setWordWrap(true);
        body->addWidget(help);
        auto* rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        body->addWidget(rule);
    }

    _name = new QLineEdit;
    _name->setObjectName(QStringLiteral("paintName"));
    _name->setPlaceholderText(uiText("paint.paintNamePlaceholder"));
    // textEdited, unlike textChanged, stays silent on setText, so setDraft can fill the line
    // without writing back into the draft. The maker and address lines rely on the same.
    connect(_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        _draft.name = text.toStdString();
        refresh();
    });
    body->addWidget(labelled("paint.paintNameField", true, _name));
    _conflict = new QLabel;
    setPlainText(_conflict, uiText("paint.paintNameConflict"));
    _conflict->setWordWrap(true);
    _conflict->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("warning").name()));
    body->addWidget(_conflict);

    auto* lookRow = new QHBoxLayout;
    _color = new ColorField;
    _color->setPalette(ColorPalette::Free);
    _color->setAccessibleName(uiText("paint.colorAria"));
    _color->onChange = [this](const std::string& hex) {
        _draft.color = paintHexToColor(hex);
        refresh();
    };
    lookRow->addWidget(labelled("paint.colorField", true, _color), 1);
    _finish = new QComboBox;
    for (const char* f : EDITOR_FINISHES) {
        _finish->addItem(uiText(std::string("paint.finishLabel.") + f), QString::fromLatin1(f));
    }
    connect(_finish, &QComboBox::activated, this, [this](int index) {
        _draft.finish = _finish->itemData(index).toString().toStdString();
    });
    lookRow->addWidget(labelled("paint.finishField", true, _finish), 1);
    body->addLayout(lookRow);

    auto* makerRow = new QHBoxLayout;
    _maker = new QLineEdit;
    _maker->setPlaceholderText(uiText("paint.makerPlaceholder"));
    connect(_maker, &QLineEdit::textEdited, this, [this](const QString& text) {
        _draft.maker = text.toStdString();
        // The maker is part of the search query, so the search button may have to change state.
        refresh();
    });
    makerRow->addWidget(labelled("paint.makerField", false, _maker), 1);
    _url = new QLineEdit;
    _url->setPlaceholderText(uiText("paint.urlPlaceholder"));
    connect(_url, &QLineEdit::textEdited, this,
            [this](const QString& text) { _draft.url = text.toStdString(); });
    makerRow->addWidget(labelled("paint.urlField", false, _url), 1);
    body->addLayout(makerRow);

    _search = new Button(uiText("paint.netSearch"), Button::Variant::Default, Button::Size::Sm);
    _search->setIcon(mdiButtonIcon("magnify", 16, {uiColor("fg"), std::nullopt, std::nullopt}));
    _searchMenu = new QMenu(_search);
    connect(_search, &QPushButton::clicked, this, [this] {
        // The menu is refilled at each click, so that its last line shows the query for the name
        // and maker as they are now.
        _searchMenu->clear();
        const std::optional<std::string> query = paintSearchQuery(_draft.name, _draft.maker);
        for (const LabeledOption& site : PRICE_SEARCH_SITES()) {
            // The handler runs after the loop has ended, so it captures its own string.
            const std::string id(site.value);
            _searchMenu->addAction(uiText(site.labelKey), this, [this, id] { searchOnline(id); });
        }
        QAction* queryLine = _searchMenu->addAction(
            uiText("paint.netSearchQueryLabel", {{"query", query.value_or("")}}));
        // This entry only displays the query and cannot be chosen.
        queryLine->setEnabled(false);
        _searchMenu->popup(_search->mapToGlobal(QPoint(0, _search->height())));
    });
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(_search);
    searchRow->addStretch(1);
    body->addLayout(searchRow);

    _notes = new QPlainTextEdit;
    _notes->setPlaceholderText(uiText("paint.notesPlaceholder"));
    _notes->setFixedHeight(uiPx(64));
    // QPlainTextEdit has no signal for user edits alone: textChanged also fires on setPlainText,
    // which is why setDraft blocks it.
    connect(_notes, &QPlainTextEdit::textChanged, this,
            [this] { _draft.notes = _notes->toPlainText().toStdString(); });
    body->addWidget(labelled("paint.notesField", false, _notes));

    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    body->addWidget(rule);
    auto* specHead = new QHBoxLayout;
    specHead->addWidget(editorFieldLabel(uiText("paint.specsField") + QStringLiteral(" ") +
                                   uiText("paint.specsRequiredHint")));
    specHead->addStretch(1);
    auto* addSpec = new Button(QString(), Button::Variant::Ghost, Button::Size::Sm);
    addSpec->setObjectName(QStringLiteral("paintSpecAdd"));
    addSpec->setIcon(mdiButtonIcon("plus", 16, {uiColor("fg"), std::nullopt, std::nullopt}));
    addSpec->setToolTip(uiText("paint.specAddTip"));
    addSpec->setAccessibleName(uiText("paint.specAdd"));
    connect(addSpec, &QPushButton::clicked, this, [this] {
        // The new row exists only in the draft until buildSpecRows gives it widgets.
        _draft.specs.push_back(PaintSpec{});
        buildSpecRows();
        refresh();
    });
    specHead->addWidget(addSpec);
    body->addLayout(specHead);
    auto* heads = new QGridLayout;
    const char* headKeys[] = {"paint.specCapacity", "paint.specArea", "paint.specPrice"};
    for (int i = 0; i < 3; ++i) {
        heads->addWidget(editorFieldLabel(uiText(headKeys[i])), 0, i);
        heads->setColumnStretch(i, 1);
    }
    // The empty fourth column stands over the delete buttons. Its width and the three equal
    // stretches match those in buildSpecRows; change them together, or headings and fields drift
    // apart.
    heads->setColumnMinimumWidth(3, uiPx(28));
    body->addLayout(heads);
    _specList = new QVBoxLayout;
    body->addLayout(_specList);
    _specHint = new QLabel;
    setPlainText(_specHint, uiText("paint.specsRequireOneHint"));
    _specHint->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("danger").name()));
    body->addWidget(_specHint);

    auto* cancel = new Button(uiText("paint.cancelLabel"), Button::Variant::Ghost);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    _modal->footerLayout()->addWidget(cancel);
    _save = new Button(uiText(_editing ? "paint.saveLabel" : "paint.registerLabel"),
                       Button::Variant::Primary);
    _save->setObjectName(QStringLiteral("paintSave"));
    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    _modal->footerLayout()->addWidget(_save);
    // Must come last: it fills the widgets created above, builds the first rows and sets the
    // button states.
    setDraft(_draft);
}

// Rebuilds all rows from the draft, because each handler keeps its row's index. After the second
// of three rows is removed, the old third row would still use index 2 in a list of two; the
// rebuild gives it index 1.
void PaintEditorDialog::buildSpecRows() {
    while (QLayoutItem* item = _specList->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The call often comes from a field or button inside the row being removed, so the
            // widget is only hidden now and deleted once control is back in the event loop.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands the layout item to the caller, and deleting it does not delete the widget.
        delete item;
    }
    _rows.clear();
    const int decimals = currencyDecimals();
    for (std::size_t i = 0; i < _draft.specs.size(); ++i) {
        const PaintSpec& spec = _draft.specs[i];
        const std::string n = std::to_string(i + 1);
        auto* row = new QWidget;
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        PaintSpecRowFields fields;
        fields.capacity = new NumberInput;
        const UnitFieldSpec volume = volumeFieldSpec(spec.capacity);
        fields.capacity->setRange(0, 1e9);
        fields.capacity->setInteger(false);
        fields.capacity->setStep(volume.step);
        fields.capacity->setUnit(QString::fromStdString(volume.suffix));
        fields.capacity->setValue(volume.display.value_or(0));
        fields.capacity->setAccessibleLabel(uiText("paint.specCapacityAria", {{"n", n}}));
        // Serves both the field's onChange and TypedCapacity. The rows are rebuilt because the
        // suffix, step and shown number all come from volumeFieldSpec for the stored capacity.
        const auto setCapacity = [this, i](double value) {
            // An old row can outlive its entry until it is deleted, so the index is tested before
            // use, here and in the other handlers.
            if (i < _draft.specs.size()) {
                _draft.specs[i].capacity = volumeInputToMl(value, std::nullopt, _draft.specs[i].capacity);
                buildSpecRows();
                refresh();
            }
        };
        fields.capacity->onChange = setCapacity;
        new TypedCapacity(fields.capacity, setCapacity);
        fields.area = new NumberInput;
        const UnitFieldSpec area = areaFieldSpec(spec.area);
        fields.area->setRange(0, 1e9);
        fields.area->setInteger(false);
        fields.area->setStep(area.step);
        fields.area->setUnit(QString::fromStdString(area.suffix));
        fields.area->setValue(area.display.value_or(0));
        fields.area->setAccessibleLabel(uiText("paint.specAreaAria", {{"n", n}}));
        fields.area->onChange = [this, i](double value) {
            if (i < _draft.specs.size()) {
                _draft.specs[i].area = displayToArea(value);
                refresh();
            }
        };
        fields.price = new NumberInput;
        fields.price->setRange(0, 1e12);
        // A currency with no decimals takes whole numbers in steps of 1; with two decimals the
        // step is 10^-2 = 0.01.
        fields.price->setInteger(decimals == 0);
        fields.price->setStep(decimals == 0 ? 1 : std::pow(10.0, -decimals));
        fields.price->setPrefix(QString::fromStdString(currencySymbol()));
        fields.price->setValue(spec.price);
        fields.price->setAccessibleLabel(uiText("paint.specPriceAria", {{"n", n}}));
        fields.price->onChange = [this, i](double value) {
            if (i < _draft.specs.size()) {
                _draft.specs[i].price = value;
                refresh();
            }
        };
        auto* remove = new QPushButton;
        remove->setIcon(mdiButtonIcon("delete-outline", 16, {uiColor("fg-muted"), std::nullopt, uiColor("fg")}));
        remove->setFlat(true);
        remove->setAccessibleName(uiText("paint.specDeleteAriaTpl", {{"n", n}}));
        // One row has to remain. The button is disabled for a single row, and its handler tests
        // the count again.
        const bool last = _draft.specs.size() == 1;
        remove->setEnabled(!last);
        remove->setToolTip(uiText(last ? "paint.specRemoveDisabled" : "paint.specRemove"));
        connect(remove, &QPushButton::clicked, this, [this, i] {
            if (_draft.specs.size() > 1 && i < _draft.specs.size()) {
                _draft.specs.erase(_draft.specs.begin() + std::ptrdiff_t(i));
                buildSpecRows();
                refresh();
            }
        });
        fields.remove = remove;
        grid->addWidget(fields.capacity, 0, 0);
        grid->addWidget(fields.area, 0, 1);
        grid->addWidget(fields.price, 0, 2);
        grid->addWidget(remove, 0, 3);
        for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(3, uiPx(28));
        _specList->addWidget(row);
        _rows.push_back(fields);
    }
}

// Takes the draft by value, so build can pass _draft itself. With no window open the draft is only
// stored.
void PaintEditorDialog::setDraft(PaintDraft draft) {
    _draft = std::move(draft);
    if (!_modal) {
        return;
    }
    _name->setText(QString::fromStdString(_draft.name));
    _color->setValue(paintColorToHex(_draft.color));
    // findData answers -1 for a finish that is not listed, and the first entry is shown then.
    const int finish = _finish->findData(QString::fromStdString(_draft.finish));
    _finish->setCurrentIndex(finish >= 0 ? finish : 0);
    _maker->setText(QString::fromStdString(_draft.maker));
    _url->setText(QString::fromStdString(_draft.url));
    {
        const QSignalBlocker quiet(_notes);
        _notes->setPlainText(QString::fromStdString(_draft.notes));
    }
    buildSpecRows();
    refresh();
}

// A template replaces the whole draft, including anything typed before. An empty or unknown id
// changes nothing.
void PaintEditorDialog::chooseTemplate(const std::string& paintId) {
    if (paintId.empty()) {
        return;
    }
    for (const Paint& p : paintTemplateCatalog(editorLanguage()).paints) {
        if (p.id == paintId) {
            setDraft(paintDraftFromPaint(p));
            if (_template) {
                // Keeps the list in step when the template was not chosen through the list itself.
                _template->setCurrentIndex(_template->findData(QString::fromStdString(paintId)));
            }
            return;
        }
    }
}

// Every change to the draft that affects a warning or a button has to end here, since nothing else
// updates them after the window is built.
void PaintEditorDialog::refresh() {
    if (!_modal) {
        return;
    }
    const bool blank = trimmedText(_draft.name).empty();
    // A blank name raises no conflict warning. When editing, the paint's own id is passed along,
    // so that its unchanged name need not count as a clash with itself.
    _conflict->setVisible(
        !blank && draftNameConflicts(_draft, _actions.shelf().state().shelf.paints,
                                     _editing ? std::optional(_editing->id) : std::nullopt));
    _search->setEnabled(paintSearchQuery(_draft.name, _draft.maker).has_value());
    _specHint->setVisible(!draftHasSpecValue(_draft));
    _save->setEnabled(canSave());
}

void PaintEditorDialog::searchOnline(const std::string& site) {
    const std::optional<std::string> query = paintSearchQuery(_draft.name, _draft.maker);
    if (!query || !_services.searchUrl) {
        return;
    }
    const std::optional<std::string> url = _services.searchUrl(site, *query);
    if (!url) {
        return;
    }
    // A missing opener and a refused address end the same way, in a log line and an error toast.
    if (!_services.openExternal || !_services.openExternal(*url)) {
        consoleWarn("[PaintEditorDialog] openExternal failed: " + *url);
        notify(t("dialog.browserOpenFailed"), {ToastSeverity::Error, {}, {}});
    }
}

void PaintEditorDialog::save() {
    // Tested again here, so that saving does not depend on the button's state alone.
    if (!canSave()) {
        return;
    }
    const bool editing = _editing.has_value();
    // An edited paint keeps its id, so the record replaces the old one on the shelf; only a new
    // paint gets a new id.
    const std::string id = editing ? _editing->id : newPaintId();
    // Compares the draft with the paint as it was when the dialog opened. A new paint never counts
    // as changed.
    const bool lookChanged = editing && draftChangesLook(_draft, *_editing);
    const Paint record = paintFromDraft(_draft, id);
    if (editing) {
        _actions.shelf().updatePaintInShelf(record);
    } else {
        _actions.shelf().addPaintToShelf(record);
    }
    // Comes after the shelf update, so that the rebuild can find the new look there.
    if (lookChanged) {
        _actions.rebuildAllMeshes("[PaintEditorDialog] rebuildAllMeshes failed (non-fatal):");
    }
    const TextValues values = {
        {"name", record.name},
        {"verb", t(editing ? "dialog.paintActionUpdated" : "dialog.paintActionRegister")}};
    // The callback captures only the texts, not the dialog, which is closed below and may be gone
    // when the answer arrives. A failed save gives a warning, but the shelf change above stays.
    _actions.saveShelf([values](std::optional<std::string>, const std::string& error) {
        if (error.empty()) {
            notify(t("dialog.paintSavedTpl", values), {ToastSeverity::Success, {}, {}});
            return;
        }
        consoleWarn("[PaintEditorDialog] saveShelf failed: " + error);
        notify(t("dialog.paintSavedFailedTpl", values), {ToastSeverity::Warning, EDITOR_WARNING_TOAST_MS, {}});
    });
    // The listener is told as soon as the shelf holds the paint, whatever the outcome of
    // saveShelf, and before the window closes.
    if (onSaved) {
        onSaved(id);
    }
    close();
}

}  // namespace tevro
