// Rows, selection, preview, add and user-part delete of the part-model list.
#include "app/panels/PartsListView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/panels/FadingScrollBar.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/accessibleRoles.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/rowLists.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/catalog/UserPartStore.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"

namespace tevro {

namespace {

constexpr int PARTS_ENTRY_INDENT_PX = 20;
constexpr int PARTS_DELETE_PX = 20;

// A collapsed panel counts as closed even with the standard tab active, so collapsing it also ends
// the preview.
bool standardTabOpen(const LeftPanelState& s) {
    return s.activeTab == LeftPanelTab::Standard && s.mode == LeftPanelMode::Expanded;
}

}  // namespace

// One entry: its label cut to fit, the whole label as tooltip; clicks select,
// a double-click adds.
class PartsEntryRow : public ClickableRow {
  public:
    PartsEntryRow(const DmeshCatalogEntry& entry, bool selected, QWidget* parent)
        : ClickableRow(selected, parent), _label(QString::fromStdString(entry.label)), _selected(selected) {
        setObjectName("partsEntry");
        setToolTip(plainToolTip(_label));
        setMinimumHeight(uiPx(26));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(uiPx(PARTS_ENTRY_INDENT_PX), 0, uiPx(4), 0);
        _text = new QLabel(this);
        _text->setTextFormat(Qt::PlainText);
        _text->setFont(uiFont(12));
        // Ignored lets the label become narrower than its text; otherwise a long name would set
        // the least width of the row. The text itself is first set in resizeEvent, once there is a
        // width to cut it to.
        _text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(_text, 1);
    }
    // Stays null for entries without a delete button, which is why the hover handlers test it.
    QToolButton* remove = nullptr;

    void addDeleteButton(const QString& name) {
        remove = new QToolButton(this);
        remove->setObjectName("partsEntryDelete");
        remove->setFixedSize(uiPx(PARTS_DELETE_PX), uiPx(PARTS_DELETE_PX));
        remove->setIcon(mdiButtonIcon("delete-outline", uiPx(14), {uiColor("fg-muted"), {}, {}}));
        remove->setAutoRaise(true);
        remove->setToolTip(uiText("parts.deleteTip"));
        remove->setAccessibleName(uiText("parts.deleteAriaTpl", {{"name", name.toStdString()}}));
        layout()->addWidget(remove);
        // Shown while hovered, and always on the selected entry.
        remove->setVisible(_selected);
    }

  protected:
    // Cuts from the whole label kept in _label, never from the text on show, so a row that grows
    // wider gets its letters back.
    void resizeEvent(QResizeEvent*) override {
        _text->setText(QFontMetrics(_text->font()).elidedText(_label, Qt::ElideRight, _text->width()));
    }
    void enterEvent(QEnterEvent*) override {
        if (remove) {
            remove->setVisible(true);
        }
    }
    void leaveEvent(QEvent*) override {
        if (remove) {
            remove->setVisible(_selected);
        }
    }

  private:
    QString _label;
    // Fixed for the life of the row: a change of selection replaces the rows instead of updating
    // them.
    bool _selected;
    QLabel* _text = nullptr;
};

PartsListView::PartsListView(ObjectStore& objects, EditorStore& editor, LeftPanelStore& leftPanel,
                             UserPartStore& userParts, PartsListServices hooks, QWidget* parent)
    : QWidget(parent),
      _objects(objects),
      _editor(editor),
      _leftPanel(leftPanel),
      _userParts(userParts),
      _hooks(std::move(hooks)) {
    setObjectName("partsListView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const ScrolledRows list = makeScrolledRows(this);
    // Transparent until the pointer is over the list.
    list.scroll->setVerticalScrollBar(new FadingScrollBar(Qt::Vertical, list.scroll));
    _rows = list.rows;
    _rowsColumn = list.column;
    column->addWidget(list.scroll, 1);

    auto* footer = new QWidget(this);
    footer->setObjectName("partsFooter");
    auto* bar = new QHBoxLayout(footer);
    bar->setContentsMargins(uiPx(6), uiPx(6), uiPx(6), uiPx(6));
    _import = new QPushButton(uiText("parts.importButton"), footer);
    _import->setObjectName("partsImport");
    _import->setIcon(mdiButtonIcon("plus", uiPx(16), {uiColor("fg-primary"), {}, {}}));
    _import->setToolTip(uiText("parts.importTip"));
    _import->setAccessibleName(uiText("parts.importAria"));
    // Each hook may be left unset and is tested before its call; without this one the button does
    // nothing.
    connect(_import, &QPushButton::clicked, this, [this] {
        if (_hooks.openImportPanel) {
            _hooks.openImportPanel();
        }
    });
    _add = new QPushButton(uiText("parts.add"), footer);
    _add->setObjectName("partsAdd");
    _add->setFont(uiFont(12, QFont::DemiBold));
    _add->setStyleSheet(QStringLiteral("QPushButton#partsAdd { background: %1; color: %2; }")
                            .arg(uiColor("accent2").name(), uiColor("accent2-fg").name()));
    connect(_add, &QPushButton::clicked, this, &PartsListView::add);
    bar->addWidget(_import);
    bar->addWidget(_add, 1);
    column->addWidget(footer);

    _subscriptions.push_back(_userParts.subscribe([this](const auto&) { reloadCatalog(); }));
    // The built-in entries are named in the interface language.
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged([this](const std::string&) {
        _import->setText(uiText("parts.importButton"));
        _import->setToolTip(uiText("parts.importTip"));
        _import->setAccessibleName(uiText("parts.importAria"));
        _add->setText(uiText("parts.add"));
        reloadCatalog();
        refreshFooter();
    }));
    _subscriptions.push_back(_leftPanel.subscribe([this](const auto&) { followLeftPanel(); }));
    // The first fill is done by hand, then the panel's present state is applied, so that the gizmo
    // is right before the panel reports any change.
    reloadCatalog();
    followLeftPanel();
}

PartsListView::~PartsListView() {
    // The gizmo comes back when the list goes away.
    if (_hooks.setManipulatorVisible) {
        _hooks.setManipulatorVisible(true);
    }
}

// Replaces the catalogue as a whole, which ends the life of every pointer handed out by entry().
// Without the hook the catalogue is empty and the list shows its empty text.
void PartsListView::reloadCatalog() {
    _catalog = _hooks.catalog ? _hooks.catalog() : DmeshCatalog{};
    rebuildRows();
}

// The result points into _catalog and holds only until the next reload; callers use it at once or
// copy what they need. Null when no category has the model.
const DmeshCatalogEntry* PartsListView::entry(const std::string& modelName) const {
    for (const DmeshCatalogCategory& category : _catalog.categories) {
        for (const DmeshCatalogEntry& e : category.entries) {
            if (e.modelName == modelName) {
                return &e;
            }
        }
    }
    return nullptr;
}

// Builds all rows anew from _catalog, _open and _selected, and ends by refreshing the footer, so
// callers need not do that themselves. It is often reached from a click on a row or header that is
// itself being replaced, so the old widgets have to outlive the call.
void PartsListView::rebuildRows() {
    clearRowsLater(_rowsColumn);
    if (_catalog.categories.empty()) {
        auto* empty = new QLabel(uiText("parts.empty"), _rows);
        empty->setObjectName("partsEmpty");
        QFont font = uiFont(12);
        font.setItalic(true);
        empty->setFont(font);
        empty->setAlignment(Qt::AlignCenter);
        _rowsColumn->addWidget(empty, 1);
        refreshFooter();
        return;
    }
    for (const DmeshCatalogCategory& category : _catalog.categories) {
        // _open holds a single id, so at most one category is unfolded; the others get only their
        // header.
        const bool open = _open == category.id;
        auto* header = new QPushButton(_rows);
        header->setObjectName(QString::fromStdString("partsCategory:" + category.id));
        header->setFlat(true);
        header->setFont(uiFont(12, QFont::DemiBold));
        header->setIcon(mdiButtonIcon(open ? "chevron-down" : "chevron-right", uiPx(16),
                                      {uiColor("fg-heading"), {}, {}}));
        header->setText(QStringLiteral("%1  (%2)")
                            .arg(QString::fromStdString(category.label))
                            .arg(category.entries.size()));
        setAccessibleExpandable(header, open);
        header->setStyleSheet("text-align: left;");
        // The handlers capture copies of the id and, below, of the model name, because the
        // catalogue entries they come from are replaced on a reload.
        const std::string id = category.id;
        connect(header, &QPushButton::clicked, this, [this, id] { toggleCategory(id); });
        _rowsColumn->addWidget(header);
        if (!open) {
            continue;
        }
        for (const DmeshCatalogEntry& e : category.entries) {
            auto* row = new PartsEntryRow(e, _selected == e.modelName, _rows);
            row->setObjectName(QString::fromStdString("partsEntry:" + e.modelName));
            const std::string name = e.modelName;
            row->onClick = [this, name] { select(name); };
            row->onDoubleClick = [this, name] { quickAdd(name); };
            // Only the user's own parts can be deleted. The button has to be added before the
            // connect, which uses row->remove.
            if (isUserPartModelName(name)) {
                row->addDeleteButton(QString::fromStdString(e.label));
                connect(row->remove, &QToolButton::clicked, this,
                        [this, name] { deleteUserPart(name); });
            }
            _rowsColumn->addWidget(row);
        }
    }
    _rowsColumn->addStretch(1);
    refreshFooter();
}

// This lookup and the next two go by the object names given in rebuildRows, so those prefixes must
// stay in step. A category or entry that has no row, such as one in a folded category, gives null.
QWidget* PartsListView::categoryHeader(const std::string& categoryId) const {
    return _rows->findChild<QWidget*>(QString::fromStdString("partsCategory:" + categoryId));
}

QWidget* PartsListView::entryRow(const std::string& modelName) const {
    return _rows->findChild<QWidget*>(QString::fromStdString("partsEntry:" + modelName));
}

QWidget* PartsListView::deleteButton(const std::string& modelName) const {
    // The cast relies on the "partsEntry:" prefix being given to PartsEntryRow widgets alone. A
    // row without a delete button gives null too.
    auto* row = static_cast<PartsEntryRow*>(entryRow(modelName));
    return row ? row->remove : nullptr;
}

// Adding needs a selection and no add under way; importing is held back only while one is under
// way.
void PartsListView::refreshFooter() {
    const DmeshCatalogEntry* chosen = _selected ? entry(*_selected) : nullptr;
    _add->setEnabled(_selected.has_value() && !_busy);
    _add->setToolTip(plainToolTip(chosen ? uiText("parts.addTipSelectedTpl", {{"name", chosen->label}})
                                         : uiText("parts.addTipNoSelection")));
    _import->setEnabled(!_busy);
}

// Folding a category leaves the selection and its preview alone. Unfolding one moves the selection
// to its first entry unless it already holds the selected one: with C selected elsewhere, opening
// a category of A and B selects A. An empty category has nothing to select and is just unfolded.
void PartsListView::toggleCategory(const std::string& categoryId) {
    if (_open == categoryId) {
        _open.reset();
        return rebuildRows();
    }
    // Set before select is called, since the rebuild in there reads it to decide which category to
    // unfold.
    _open = categoryId;
    for (const DmeshCatalogCategory& category : _catalog.categories) {
        if (category.id != categoryId || category.entries.empty()) {
            continue;
        }
        const bool holdsSelection =
            _selected && std::any_of(category.entries.begin(), category.entries.end(),
                                     [&](const DmeshCatalogEntry& e) { return e.modelName == *_selected; });
        if (!holdsSelection) {
            // Rebuilds the rows on the way.
            return select(category.entries.front().modelName);
        }
    }
    rebuildRows();
}

// The hooks run only on a real change, so choosing the selected entry again does not restart its
// preview. The rows are rebuilt in either case, and finishAdd relies on that to bring the footer
// up to date.
void PartsListView::select(const std::optional<std::string>& modelName) {
    if (_selected != modelName) {
        _selected = modelName;
        // The preview exists exactly while an entry is selected.
        if (modelName && _hooks.setPolygon) {
            _hooks.setPolygon(*modelName);
        } else if (!modelName && _hooks.clearPreview) {
            _hooks.clearPreview();
        }
    }
    rebuildRows();
}

// The gizmo is hidden while the list is open and shown otherwise. Closing also drops the
// selection, and the preview with it; the test for a selection saves a rebuild when there is none.
void PartsListView::followLeftPanel() {
    const bool open = standardTabOpen(_leftPanel.state());
    if (_hooks.setManipulatorVisible) {
        _hooks.setManipulatorVisible(!open);
    }
    if (!open && _selected) {
        select(std::nullopt);
    }
}

void PartsListView::add() {
    if (!_selected || _busy) {
        return;
    }
    // Set before the drop starts, because a fall may end only after this function has returned;
    // until finishAdd clears it, further adds and double-clicks are ignored.
    _busy = true;
    refreshFooter();
    land(*_selected, _hooks.prepareDrop ? _hooks.prepareDrop() : std::nullopt);
}

void PartsListView::quickAdd(const std::string& modelName) {
    if (_busy) {
        return;
    }
    // This entry, previewed at once, even when another one was selected.
    _selected = modelName;
    // Called directly rather than through select, which would skip the hook if this entry were
    // already selected.
    if (_hooks.setPolygon) {
        _hooks.setPolygon(modelName);
    }
    rebuildRows();
    add();
}

// The name is taken by value because finishAdd clears _selected, the string that add passes in,
// while it still needs the name. Without a plan or a fall the part is added at once; a plan
// without a fall still supplies the floor height.
void PartsListView::land(std::string modelName, std::optional<PartDropPlan> plan) {
    const std::optional<double> floorY = plan ? std::optional(plan->floorY) : std::nullopt;
    if (!plan || !plan->fall) {
        return finishAdd(modelName, floorY);
    }
    // The fall may outlast the list. The guarded pointer is then null and nothing is added.
    QPointer<PartsListView> alive(this);
    plan->fall([alive, modelName, floorY] {
        if (alive) {
            alive->finishAdd(modelName, floorY);
        }
    });
}

// Places the part at the camera target, with the height replaced by the floor's if there is one: a
// target of (2, 1.5, -3) and a floor at 0 give (2, 0, -3).
void PartsListView::finishAdd(const std::string& modelName, const std::optional<double>& floorY) {
    std::optional<std::vector<std::string>> ids;
    try {
        Vec3 at = _hooks.cameraTarget ? _hooks.cameraTarget() : Vec3{};
        if (floorY) {
            at.y = *floorY;
        }
        ids = _objects.addPolygon(modelName, at);
    } catch (const std::exception& e) {
        // A failed add is only logged and leaves ids unset. The steps below still run, so the
        // buttons come back and the preview goes away as after a success.
        consoleWarn(std::string("[PartsListView] add failed: ") + e.what());
    }
    // Must come before select, whose rebuild refreshes the footer from _busy; the other way round
    // both buttons would stay disabled.
    _busy = false;
    select(std::nullopt);
    if (ids && !ids->empty()) {
        _editor.selectObjects(*ids);
    }
    _leftPanel.restoreFromPreStandard();
}

void PartsListView::deleteUserPart(const std::string& modelName) {
    // Model names that yield no user part id, or an empty one, are ignored before any question is
    // asked.
    const std::optional<std::string> id = userPartIdFromModelName(modelName);
    if (!id || id->empty()) {
        return;
    }
    const DmeshCatalogEntry* e = entry(modelName);
    // Copied now because the catalogue, and e with it, may be replaced before the user answers.
    // The model name stands in for an entry that is not found.
    const std::string label = e ? e->label : modelName;
    ConfirmOptions options;
    options.title = t("dialog.partsDeleteTitle");
    options.message = t("dialog.partsDeleteConfirmTpl", {{"name", label}});
    options.confirmLabel = t("paint.delete");
    QPointer<PartsListView> alive(this);
    // The answer may come after the list is gone, so the callback holds a guarded pointer and
    // copies of all it needs.
    confirmDialog(options, [alive, id = *id, modelName, label](bool yes) {
        if (!yes || !alive) {
            return;
        }
        PartsListView& self = *alive;
        // An empty string means success, and so does a missing hook.
        const std::string error =
            self._hooks.deleteUserPartFile ? self._hooks.deleteUserPartFile(id) : std::string();
        // A file error gives a warning but does not stop the removal below: the part leaves the
        // store either way, and only the success message is held back.
        if (!error.empty()) {
            consoleWarn("[PartsListView] deleteUserPart failed: " + error);
            notify(t("dialog.partsDeleteFailed"), {ToastSeverity::Warning, std::nullopt, std::nullopt});
        }
        // Done before the part is removed, so the preview is cleared while its entry still exists
        // and the reloaded list starts without a selection of the deleted part.
        if (self._selected == modelName) {
            self.select(std::nullopt);
        }
        // Reloads the catalogue through the store's listener.
        self._userParts.removePart(id);
        if (error.empty()) {
            notify(t("dialog.partsDeletedTpl", {{"name", label}}),
                   {ToastSeverity::Success, std::nullopt, std::nullopt});
        }
    });
}

}  // namespace tevro
