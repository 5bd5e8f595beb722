/*
 * Runs the set manager, a modal listing the current region's standard sets, where user sets can be
 * created, renamed, deleted, imported and exported. The shared store is the source of truth:
 * actions change it, and a subscription rebuilds the rows from it. Files are reached through
 * optional hooks that report failures as text, which ends up in the log and in a toast. A rename
 * lives in two fields outside the rows so that it survives a rebuild. An import may pause for the
 * region question and resume from a pending copy of the file.
 */
#include "app/catalog/StandardSetManagerModal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/catalog/StandardSetDialogs.h"
#include "app/catalog/standardPanelModel.h"
#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Modal.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/rowLists.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/catalog/StandardSetStore.h"
#include "core/catalog/builtInStandardSets.h"
#include "core/catalog/standardIds.h"
#include "core/catalog/standardSetFiles.h"

namespace tevro {

namespace {

// rebuild() gives the field this name and renameField() finds it by it, so one constant serves
// both.
const char* const RENAME_FIELD = "setRenameField";

NotifyOptions toast(ToastSeverity severity, std::optional<int> duration = std::nullopt) {
    return {severity, duration, std::nullopt};
}


// Plain text, because the text may hold a set's version, which can come from an imported file and
// must not be read as markup.
QLabel* mutedLabel(const QString& text, int px) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(uiFont(px));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, uiColor("fg-muted"));
    label->setPalette(p);
    return label;
}

}  // namespace

StandardSetManagerModal::StandardSetManagerModal(QWidget* window, StandardSetStore& sets,
                                                 StandardSetFileServices hooks)
    : QObject(window), _sets(sets), _hooks(std::move(hooks)) {
    ModalOptions options;
    options.title = uiText("catalog.setManagerTitle");
    options.size = ModalOptions::Size::Md;
    _modal = new Modal(window, options);
    _modal->setObjectName("standardSetManager");
    _modal->onClose = [this] {
        if (onClose) {
            onClose();
        }
    };
    QVBoxLayout* body = _modal->bodyLayout();
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    _count = new QLabel;
    _count->setFont(uiFont(12));
    headerRow->addWidget(_count, 1);
    _import = new Button(uiText("catalog.setManagerImportBtn"), Button::Variant::Default);
    _import->setIcon(mdiButtonIcon("import", uiPx(16), {uiColor("fg-primary"), {}, {}}));
    connect(_import, &QPushButton::clicked, this, &StandardSetManagerModal::startImport);
    headerRow->addWidget(_import);
    _create = new Button(uiText("catalog.setManagerCreateBtn"), Button::Variant::Primary);
    _create->setIcon(mdiButtonIcon("plus", uiPx(16), {uiColor("accent2-fg"), {}, {}}));
    connect(_create, &QPushButton::clicked, this, &StandardSetManagerModal::openCreate);
    headerRow->addWidget(_create);
    body->addWidget(header);

    _list = new QWidget;
    _list->setObjectName("standardSetList");
    _listColumn = new QVBoxLayout(_list);
    _listColumn->setContentsMargins(0, 0, 0, 0);
    _listColumn->setSpacing(uiPx(2));
    body->addWidget(_list);
    auto* note = mutedLabel(uiText("catalog.setManagerFooterNote"), 11);
    note->setWordWrap(true);
    body->addWidget(note);

    // The argument `hooks` was moved into _hooks above, so the dialog is given a copy of the
    // member.
    _createDialog = new StandardSetCreateDialog(window, _sets, _hooks);
    _createDialog->onClose = [this] { _createDialog->setOpen(false); };
    // The create dialog makes its set for the current region, so the set made active here is also
    // one that the list shows.
    _createDialog->onCreated = [this](const std::string& id) { _sets.setActiveSet(id); };
    _regionDialog = new RegionAskDialog(window);
    // Cancelling drops the waiting file as well, so nothing of it is imported later.
    _regionDialog->onCancel = [this] {
        _pendingImport.reset();
        _regionDialog->close();
    };
    _regionDialog->onConfirm = [this](const std::string& region) {
        _regionDialog->close();
        // The pending file is taken out before it is imported, so a second confirm finds nothing
        // and the same file is not added twice.
        if (std::optional<PendingImport> pending = std::exchange(_pendingImport, std::nullopt)) {
            importText(pending->fileName, pending->text, region);
        }
    };

    // Subscribed only once the list and the dialogs exist, since a store change rebuilds the rows
    // at once. The subscription captures `this` and must end before the widgets go.
    _subscriptions.push_back(_sets.subscribe([this](const auto&) { rebuild(); }));
    rebuild();
}

// The subscription and the application filter go first, so neither a store change nor a key event
// can reach this object while its widgets are being deleted. The two dialogs have the window as
// parent, not this object, so they are deleted here by hand.
StandardSetManagerModal::~StandardSetManagerModal() {
    _subscriptions.clear();
    qApp->removeEventFilter(this);
    delete _createDialog;
    delete _regionDialog;
    delete _deleteModal.data();
    delete _modal.data();
}

// Closing abandons a rename in progress, so the next opening starts with plain rows.
void StandardSetManagerModal::setOpen(bool open) {
    if (!open) {
        _renamingId.reset();
    }
    _modal->setOpen(open);
    rebuild();
}

bool StandardSetManagerModal::isOpen() const { return _modal && _modal->isOpen(); }

// Keeps the store's order and includes the printer sets. It also decides which names a rename is
// checked against and which sets may be exported.
std::vector<std::string> StandardSetManagerModal::listedIds() const {
    const std::string region = localeForLanguage();
    std::vector<std::string> ids;
    for (const StandardSetPtr& set : _sets.state().sets) {
        if (set->region == region) {
            ids.push_back(set->id);
        }
    }
    return ids;
}

// Rows are found by object name, which rebuild() composes from the set id; both places must use
// the same prefix.
QWidget* StandardSetManagerModal::row(const std::string& setId) const {
    return _list->findChild<QWidget*>(QString::fromStdString("setRow:" + setId));
}

// `which` is "edit", "export", "rename" or "delete", or "commit" or "cancel" in the row being
// renamed. The result is null when the row is absent or does not show that button at the moment.
IconButton* StandardSetManagerModal::rowButton(const std::string& setId, const std::string& which) const {
    QWidget* r = row(setId);
    return r ? r->findChild<IconButton*>(QString::fromStdString("setRowButton:" + which)) : nullptr;
}

QLineEdit* StandardSetManagerModal::renameField() const {
    return _list->findChild<QLineEdit*>(RENAME_FIELD);
}

// Replaces all rows with new ones made from the store. It is often reached from a click on a
// button inside a row, so a row being cleared can hold the very widget whose signal is still
// running. Pointers to rows or their buttons must not be kept across a call.
void StandardSetManagerModal::rebuild() {
    clearRowsLater(_listColumn);
    const std::vector<std::string> ids = listedIds();
    _count->setText(uiText("catalog.setManagerLoadedCount", {{"count", ids.size()}}));
    const std::string active = _sets.state().activeSetId;
    for (const std::string& id : ids) {
        const StandardSetPtr set = _sets.getSet(id);
        // Sets that are not editable keep their buttons, but disabled and with a tip of their own.
        const bool readOnly = !set->editable;
        const bool printer = isPrinterPartsSet(id);
        auto* r = new QWidget(_list);
        r->setObjectName(QString::fromStdString("setRow:" + id));
        if (id == active) {
            r->setAutoFillBackground(true);
            QPalette p = r->palette();
            p.setColor(QPalette::Window, uiColor("selected-bg"));
            r->setPalette(p);
        }
        auto* line = new QHBoxLayout(r);
        line->setContentsMargins(uiPx(8), uiPx(4), uiPx(4), uiPx(4));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(uiPx(2));
        auto* top = new QHBoxLayout;
        top->setSpacing(uiPx(6));
        // Captures by reference and so must stay inside this pass of the loop; the lambdas
        // connected below copy `id` instead, because they outlive it.
        auto button = [&](const char* which, const char* icon, const QString& tip, bool enabled) {
            auto* b = new IconButton(mdiIconPath(icon), IconButton::Size::Md, r);
            b->setObjectName(QString::fromUtf8("setRowButton:") + which);
            b->setToolTip(tip);
            b->setAccessibleName(tip);
            b->setEnabled(enabled);
            return b;
        };
        const bool renaming = _renamingId == id;
        if (renaming) {
            // Filled from _renameText rather than the set's name, so a rebuild caused by another
            // store change brings back what was typed so far.
            auto* field = new QLineEdit(_renameText, r);
            field->setObjectName(RENAME_FIELD);
            // textEdited fires for user input only, so filling the field in code does not write
            // back.
            connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { _renameText = text; });
            connect(field, &QLineEdit::returnPressed, this, &StandardSetManagerModal::commitRename);
            top->addWidget(field, 1);
        } else {
            auto* name = new QLabel(QString::fromStdString(set->name), r);
            name->setTextFormat(Qt::PlainText);
            name->setFont(uiFont(13, QFont::DemiBold));
            // Ignoring the width hint lets a long name be cut instead of widening the dialog; the
            // tooltip then shows it whole.
            name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            name->setToolTip(plainToolTip(QString::fromStdString(set->name)));
            top->addWidget(name, 1);
            if (readOnly) {
                top->addWidget(mutedLabel(uiText("catalog.setManagerPresetLabel"), 11));
            }
            if (id == active) {
                auto* inUse = new QLabel(uiText("catalog.setManagerActiveLabel"), r);
                inUse->setFont(uiFont(11, QFont::DemiBold));
                QPalette p = inUse->palette();
                p.setColor(QPalette::WindowText, uiColor("accent"));
                inUse->setPalette(p);
                top->addWidget(inUse);
            }
        }
        texts->addLayout(top);
        texts->addWidget(mutedLabel(uiText("catalog.setManagerSetMeta",
                                           {{"count", set->standards.size()}, {"version", set->version}}),
                                    11));
        line->addLayout(texts, 1);
        if (renaming) {
            auto* commit = button("commit", "check", uiText("catalog.setManagerRenameCommit"), true);
            connect(commit, &QPushButton::clicked, this, &StandardSetManagerModal::commitRename);
            auto* cancel = button("cancel", "close", uiText("catalog.setManagerRenameCancel"), true);
            connect(cancel, &QPushButton::clicked, this, &StandardSetManagerModal::cancelRename);
            line->addWidget(commit);
            line->addWidget(cancel);
        } else {
            // The printer case is tested first, so a printer set gets its own tip whether or not
            // it is editable. Only `readOnly` decides if the button works.
            auto* edit = button("edit", "playlist-edit",
                                uiText(printer    ? "catalog.setManagerEditTipPrinterParts"
                                       : readOnly ? "catalog.setManagerViewPresetTip"
                                                  : "catalog.setManagerEditTip"),
                                !readOnly);
            connect(edit, &QPushButton::clicked, this, [this, id] {
                if (openEditor) {
                    openEditor(id);
                }
            });
            auto* exportButton = button("export", "export",
                                        uiText(printer    ? "catalog.setManagerExportTipPrinterParts"
                                               : readOnly ? "catalog.setManagerExportTipPreset"
                                                          : "catalog.setManagerExportTip"),
                                        !readOnly);
            connect(exportButton, &QPushButton::clicked, this, [this, id] { exportSet(id); });
            // Printer sets get no wording of their own here or for deleting, unlike for editing
            // and exporting.
            auto* rename = button("rename", "rename-outline",
                                  uiText(readOnly ? "catalog.setManagerRenameTipPreset"
                                                  : "catalog.setManagerRenameTipNormal"),
                                  !readOnly);
            connect(rename, &QPushButton::clicked, this, [this, id] { startRename(id); });
            auto* remove = button("delete", "delete-outline",
                                  uiText(readOnly ? "catalog.setManagerDeleteTipPreset"
                                                  : "catalog.setManagerDeleteTip2"),
                                  !readOnly);
            connect(remove, &QPushButton::clicked, this, [this, id] { askDelete(id); });
            for (IconButton* b : {edit, exportButton, rename, remove}) {
                line->addWidget(b);
            }
        }
        _listColumn->addWidget(r);
    }
    // The field is a new widget after each rebuild, so focus has to be given again or typing would
    // stop.
    if (QLineEdit* field = renameField()) {
        field->setFocus();
    }
}

// ---- rename

void StandardSetManagerModal::startRename(const std::string& setId) {
    // Checked again although the button is disabled for such sets, because the set may have left
    // the store since its row was built.
    const StandardSetPtr set = _sets.getSet(setId);
    if (!set || !set->editable) {
        return;
    }
    _renamingId = setId;
    _renameText = QString::fromStdString(set->name);
    // In front of the dialog's own Escape handling, so Escape in the field ends only the rename.
    qApp->removeEventFilter(this);
    // Installed on the application, so it sees the events of every widget until the rename ends;
    // Qt runs the filter installed last first.
    qApp->installEventFilter(this);
    rebuild();
}

// Also the normal end of a successful commit: it only drops the editing state and shows the row
// from the store again.
void StandardSetManagerModal::cancelRename() {
    _renamingId.reset();
    qApp->removeEventFilter(this);
    rebuild();
}

void StandardSetManagerModal::commitRename() {
    if (!_renamingId) {
        return;
    }
    // Copied, because _renamingId is reset before this method returns.
    const std::string id = *_renamingId;
    const std::string name = _renameText.trimmed().toStdString();
    // A refused name leaves the rename open with its text, so the user can correct it.
    if (name.empty()) {
        notify(t("dialog.setNameRequired"), toast(ToastSeverity::Warning));
        return;
    }
    for (const std::string& other : listedIds()) {
        const StandardSetPtr set = _sets.getSet(other);
        // The set itself is skipped, so confirming an unchanged name is accepted. With sets "A"
        // and "B", renaming "A" to " A " stores "A", while "B" is refused.
        if (other != id && set && set->name == name) {
            notify(t("dialog.setNameDuplicate"), toast(ToastSeverity::Warning));
            return;
        }
    }
    // Only the name is given; the second member of the change stays empty. The store's subscribers
    // may rebuild the list here, while the rename is still open.
    _sets.updateSetMeta(id, {name, std::nullopt});
    // The set is read back so that the saved file holds the new name. Without a save hook the
    // rename stays in the store and no toast appears.
    if (const StandardSetPtr renamed = _sets.getSet(id); renamed && _hooks.saveUserSet) {
        _hooks.saveUserSet(*renamed, [name](const std::string& error) {
            if (error.empty()) {
                notify(t("dialog.setNameChangedTpl", {{"name", name}}), toast(ToastSeverity::Success));
                return;
            }
            // A failed save does not undo the rename in the store; the warning says that only the
            // saving went wrong.
            consoleWarn("[StandardSetManagerModal] saveUserSet failed: " + error);
            notify(t("dialog.setNameChangedSaveFailed"), toast(ToastSeverity::Warning));
        });
    }
    cancelRename();
}

// Qt sends ShortcutOverride before the key press to ask whether the focused widget wants the key.
// Accepting it keeps Escape from being taken as a shortcut, and the rename ends only on the
// KeyPress that follows. Ending it on the first event would let that key press go on to the
// dialog's own Escape handling.
bool StandardSetManagerModal::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // The cheap tests come first, since this runs for each event in the program and renameField()
    // searches the list.
    if (key && _renamingId && watched == renameField() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::KeyPress) {
            cancelRename();
        }
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- delete

void StandardSetManagerModal::askDelete(const std::string& setId) {
    const StandardSetPtr set = _sets.getSet(setId);
    if (!set || !set->editable) {
        return;
    }
    // Holds the name as well as the id, because the toast needs it after the set has left the
    // store.
    _pendingDelete = PendingDelete{setId, set->name};
    // Built on the first request and reused; only the body text changes from one set to the next.
    if (!_deleteModal) {
        ModalOptions options;
        options.title = uiText("dialog.setDeleteConfirmTitle");
        options.size = ModalOptions::Size::Sm;
        options.withFooter = true;
        _deleteModal = new Modal(qobject_cast<QWidget*>(parent()), options);
        _deleteModal->setObjectName("standardSetDeleteConfirm");
        // Every way out runs through this, the cancel button and a finished deletion included, so
        // no id stays pending once the question is closed.
        _deleteModal->onClose = [this] {
            _pendingDelete.reset();
            _deleteModal->setOpen(false);
        };
        _deleteBody = new QLabel;
        _deleteBody->setWordWrap(true);
        _deleteBody->setTextFormat(Qt::RichText);
        _deleteModal->bodyLayout()->addWidget(_deleteBody);
        auto* cancel = new Button(uiText("dialog.setDeleteConfirmCancel"), Button::Variant::Ghost);
        connect(cancel, &QPushButton::clicked, this, [this] { _deleteModal->onClose(); });
        auto* ok = new Button(uiText("dialog.setDeleteConfirmOk"), Button::Variant::Primary);
        ok->setObjectName("standardSetDeleteOk");
        connect(ok, &QPushButton::clicked, this, &StandardSetManagerModal::confirmDelete);
        _deleteModal->footerLayout()->addWidget(cancel);
        _deleteModal->footerLayout()->addWidget(ok);
    }
    // The body is rich text, so each part is escaped: a set named "<b>" shows as those characters.
    // Passing all three to one arg() call replaces them in a single pass, so a "%2" inside a name
    // is not taken for a placeholder.
    _deleteBody->setText(
        QStringLiteral("<b>%1</b><br>%2<br><small>%3</small>")
            .arg(uiText("dialog.setDeleteConfirmBodyHeadTpl", {{"name", set->name}}).toHtmlEscaped(),
                 uiText("dialog.setDeleteConfirmBodyWarn").toHtmlEscaped(),
                 uiText("dialog.setDeleteConfirmBodyDetail").toHtmlEscaped()));
    _deleteModal->setOpen(true);
}

void StandardSetManagerModal::confirmDelete() {
    // Without a pending id there is nothing to delete, so a repeated confirm ends here.
    if (!_pendingDelete) {
        return;
    }
    // A copy, so that the id and name stay valid whatever happens to _pendingDelete while the
    // store tells its subscribers.
    const PendingDelete doomed = *_pendingDelete;
    _sets.deleteSet(doomed.id);
    // An empty string means success, and a missing hook counts as that too. The set is already out
    // of the store at this point, so a failure concerns the file alone and gets a longer warning.
    const std::string error = _hooks.deleteUserSetFile ? _hooks.deleteUserSetFile(doomed.id) : std::string();
    if (error.empty()) {
        notify(t("dialog.setDeletedTpl", {{"name", doomed.name}}), toast(ToastSeverity::Success));
    } else {
        consoleWarn("[StandardSetManagerModal] deleteUserSetFile failed: " + error);
        notify(t("dialog.setDeletedFileFailedTpl", {{"name", doomed.name}}),
               toast(ToastSeverity::Warning, LONG_TOAST_MS));
    }
    _deleteModal->onClose();
}

// ---- import and export

void StandardSetManagerModal::startImport() {
    if (!_hooks.importFile) {
        return;
    }
    // The hook may answer after this object is gone, so the callback holds a QPointer and gives up
    // when it has become null.
    QPointer<StandardSetManagerModal> alive(this);
    _hooks.importFile([alive](std::optional<ImportedSetFile> file, std::string error) {
        if (!alive) {
            return;
        }
        // The error is looked at before the file: neither an error nor a file means that the user
        // cancelled, which needs no message.
        if (!error.empty()) {
            return alive->importFailed(error);
        }
        if (!file) {
            return;  // cancelled
        }
        // A guess means that the user has to be asked. The text is kept until the region dialog is
        // answered, and onConfirm then carries on with importText(); without a guess the import
        // goes straight on and no region is passed.
        if (std::optional<RegionGuess> guess = guessImportRegion(file->text, localeForLanguage())) {
            alive->_pendingImport = PendingImport{file->fileName, file->text, *guess};
            alive->_regionDialog->open(file->fileName, guess);
            return;
        }
        alive->importText(file->fileName, file->text, std::nullopt);
    });
}

void StandardSetManagerModal::importFailed(const std::string& reason) {
    consoleWarn("[StandardSetManagerModal] import failed: " + reason);
    notify(t("dialog.setImportFailedTpl", {{"reason", reason}}), toast(ToastSeverity::Error, LONG_TOAST_MS));
}

// Parses the text, adds the set to the store under a new id, saves it and then reports. `region`
// is the user's answer, or empty when nobody had to be asked. A parse error ends the import before
// the store is touched.
void StandardSetManagerModal::importText(const std::string& fileName, const std::string& text,
                                         const std::optional<std::string>& region) {
    ImportOutcome<StandardSetImportResult> parsed = parseStandardSetFile(fileName, text, region);
    if (!parsed) {
        return importFailed(parsed.error);
    }
    // Only the set is moved out; the format and the skip counts in parsed.value are still read
    // below.
    StandardSet set = std::move(parsed.value->set);
    set.id = newUserSetId();  // whatever id the file held
    _sets.addSet(set);
    // From here on the set is used as the store holds it, and not finding it counts as a failed
    // import.
    const StandardSetPtr stored = _sets.getSet(set.id);
    if (!stored) {
        return importFailed(set.id);
    }
    const std::string success =
        t(parsed.value->format == StandardSetFormat::Xml ? "dialog.setImportFromXmlTpl"
                                                         : "dialog.setImportFromJsonTpl",
          {{"name", stored->name}});
    if (_hooks.saveUserSet) {
        // Stays silent on success, because the success toast below does not wait for the save. A
        // failure therefore adds a second message, and the text is captured by value for that.
        _hooks.saveUserSet(*stored, [success](const std::string& error) {
            if (error.empty()) {
                return;
            }
            consoleWarn("[StandardSetManagerModal] saveUserSet failed after import: " + error);
            // Without its file the set is gone at the next start: say so.
            notify(success + " (" + t("dialog.saveFailed") + ")",
                   toast(ToastSeverity::Warning, LONG_TOAST_MS));
        });
    }
    notify(success, toast(ToastSeverity::Success));
    // The two counts are reported apart, each only when something was left out, so a clean import
    // shows the success toast alone.
    if (parsed.value->skippedDiyMaterial > 0) {
        notify(t("dialog.setImportSkippedDiyTpl", {{"count", parsed.value->skippedDiyMaterial}}),
               toast(ToastSeverity::Warning, LONG_TOAST_MS));
    }
    if (parsed.value->skippedInvalid > 0) {
        notify(t("dialog.setImportSkippedInvalidTpl", {{"count", parsed.value->skippedInvalid}}),
               toast(ToastSeverity::Warning, LONG_TOAST_MS));
    }
    // A set of another region is stored and saved but not made active, and listedIds() leaves it
    // out of the list. If the current region is "ja-JP" and the set has "en-US", the toast below
    // tells the user why it does not appear.
    if (stored->region == localeForLanguage()) {
        _sets.setActiveSet(stored->id);
        return;
    }
    notify(t(stored->region == "en-US" ? "dialog.setImportRegionMismatchEnTpl"
                                       : "dialog.setImportRegionMismatchJaTpl",
             {{"name", stored->name}}),
           toast(ToastSeverity::Info, LONG_TOAST_MS));
}

// Exports only what the list shows: an id from another region is reported as not found, just like
// an unknown one. A set that is not editable, or a missing hook, ends it without a message.
void StandardSetManagerModal::exportSet(const std::string& setId) {
    const std::vector<std::string> ids = listedIds();
    const StandardSetPtr set =
        std::find(ids.begin(), ids.end(), setId) == ids.end() ? nullptr : _sets.getSet(setId);
    if (!set) {
        notify(t("dialog.setExportNotFound"), toast(ToastSeverity::Error));
        return;
    }
    if (!set->editable || !_hooks.exportFile) {
        return;
    }
    const std::string name = set->name;
    // The set's name is the suggested file name, with the id standing in when the name is empty.
    _hooks.exportFile(serializeStandardSet(*set), name.empty() ? set->id : name,
                      [name](std::optional<std::string> path, std::string error) {
                          if (!error.empty()) {
                              consoleWarn("[StandardSetManagerModal] export failed: " + error);
                              notify(t("dialog.setExportFailedTpl", {{"reason", error}}),
                                     toast(ToastSeverity::Error));
                              return;
                          }
                          // No path and no error means that the user cancelled, so nothing is
                          // shown.
                          if (path) {
                              notify(t("dialog.setExportedTpl", {{"name", name}}),
                                     toast(ToastSeverity::Success));
                          }
                      });
}

void StandardSetManagerModal::openCreate() { _createDialog->setOpen(true); }

}  // namespace tevro
