// The stock panel's tabs, groups, rows, preview, add and replace.
#include "app/catalog/StandardPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Toggle.h"
#include "app/panels/accessibleRoles.h"
#include "app/panels/plainText.h"
#include "app/panels/rowLists.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/catalog/StandardSetStore.h"
#include "core/cutlist/currencyFormat.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"

namespace tevro {

namespace {

// Lists standards by category and name group, previews the picked one, and either adds it to the
// scene or puts it in place of selected objects. Clicks and store notifications change a small
// shared state (category, open group, pick, replace mode, busy flag), and the refresh functions
// redraw the widgets and the preview from it. The 3D side is reached through optional hooks, which
// are tested before each call. An add goes through runAdd, an optional fall animation and then
// land, while a replace goes straight to the object store. Entered sizes are kept apart from the
// listed standards and merged in only by effective().
constexpr int ROW_INDENT_PX = 24;

// Both conditions must hold: a left panel that is not expanded counts as closed even with this tab
// active, so followLeftPanel then drops the pick and the replace mode.
bool standardTabOpen(const LeftPanelState& s) {
    return s.activeTab == LeftPanelTab::Standard && s.mode == LeftPanelMode::Expanded;
}

// An unknown id falls back to the first category instead of failing, so the table must not be
// empty. The result refers into the table and is not a copy.
const StandardPanelCategory& categoryInfo(const std::string& id) {
    for (const StandardPanelCategory& c : STANDARD_PANEL_CATEGORIES) {
        if (c.id == id) {
            return c;
        }
    }
    return STANDARD_PANEL_CATEGORIES.front();
}



}  // namespace

// A group header or a size row: a text on the left, a muted one on the right.
class StandardListRow : public ClickableRow {
  public:
    StandardListRow(const QString& text, const QString& side, bool highlighted, int indentPx,
                    QWidget* parent)
        : ClickableRow(highlighted, parent) {
        setMinimumHeight(uiPx(26));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(uiPx(indentPx), 0, uiPx(8), 0);
        row->setSpacing(uiPx(6));
        icon = new QLabel(this);
        // Hidden until a group header gives it a chevron; a hidden widget takes no room in the
        // layout, so size rows start right at their indent.
        icon->setVisible(false);
        row->addWidget(icon);
        label = new QLabel(text, this);
        // Names come from the stored data, and plain text keeps any markup in them from being
        // rendered.
        label->setTextFormat(Qt::PlainText);
        label->setFont(uiFont(12));
        // With the Ignored policy a long name gives way to the space there is, instead of forcing
        // the whole list wider.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(label, 1);
        sideLabel = new QLabel(side, this);
        sideLabel->setTextFormat(Qt::PlainText);
        sideLabel->setFont(uiFont(11));
        QPalette muted = sideLabel->palette();
        muted.setColor(QPalette::WindowText, uiColor("fg-muted"));
        sideLabel->setPalette(muted);
        row->addWidget(sideLabel);
    }
    QLabel* icon = nullptr;
    QLabel* label = nullptr;
    QLabel* sideLabel = nullptr;
};

StandardPanel::StandardPanel(StandardSetStore& sets, ObjectStore& objects, EditorStore& editor,
                             LeftPanelStore& leftPanel, LocalStorage* storage,
                             StandardPanelServices hooks, QWidget* parent)
    : QWidget(parent),
      _sets(sets),
      _objects(objects),
      _editor(editor),
      _leftPanel(leftPanel),
      _storage(storage),
      _hooks(std::move(hooks)),
      _category(readStandardPanelCategory(storage)) {
    setObjectName("standardPanel");
    // Read once here, since the parts tab has no standards in the set store that showTabs could
    // count.
    _partsCount = _hooks.partsCount ? _hooks.partsCount() : 0;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(column);
    buildTabs(column);

    _pages = new QStackedWidget(this);
    _groupPage = new QWidget(_pages);
    auto* groupColumn = new QVBoxLayout(_groupPage);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(0);
    const ScrolledRows list = makeScrolledRows(_groupPage);
    _rows = list.rows;
    _rowsColumn = list.column;
    groupColumn->addWidget(list.scroll, 1);
    _pages->addWidget(_groupPage);
    column->addWidget(_pages, 1);
    buildBottomBar(column);

    // Unlike the two subscriptions below, this one also runs while the tab is closed, so the rows
    // and the pick are already right when it opens.
    _subscriptions.push_back(_sets.subscribe([this](const auto&) { refresh(); }));
    // The selection and the objects matter only while the tab is open; a
    // drag in a large design then copies no records for a hidden panel.
    _subscriptions.push_back(_editor.subscribe([this](const auto&) {
        if (_open) {
            refreshBottomBar();
            refreshPreview();
        }
    }));
    _subscriptions.push_back(_objects.subscribe([this](const auto&) {
        if (_open) {
            refreshBottomBar();
            refreshPreview();
        }
    }));
    _subscriptions.push_back(_leftPanel.subscribe([this](const auto&) { followLeftPanel(); }));
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { refresh(); }));
    _open = !standardTabOpen(_leftPanel.state());  // so the first follow runs its steps
    // When the tab starts open, this updates only the bottom bar, so the full refresh after it is
    // what first fills the set selector and the rows.
    followLeftPanel();
    refresh();
}

StandardPanel::~StandardPanel() {
    // The subscriptions go first so that no store can call back into a panel that is being torn
    // down.
    _subscriptions.clear();
    if (_hooks.setManipulatorVisible) {
        // followLeftPanel hides the manipulator while the tab is open; without this, destroying an
        // open panel would leave it hidden.
        _hooks.setManipulatorVisible(true);
    }
    if (_hooks.clearStandard) {
        _hooks.clearStandard();
    }
    deleteDialogs();
}

// ---- derived values

std::string StandardPanel::activeSetId() const { return _sets.state().activeSetId; }

// The parts category has its own page and no standards here, so in it picked() and effective()
// come out empty as well.
std::vector<Standard> StandardPanel::standards() const {
    return _category == "parts" ? std::vector<Standard>{} : _sets.getStandardsByCategory(_category);
}

// Looks the id up in the current list each time, so a deleted size or one from another set or
// category gives nothing, even while _pickedId still holds its id. The result is a copy and stays
// valid when the store changes.
std::optional<Standard> StandardPanel::picked() const {
    if (!_pickedId) {
        return std::nullopt;
    }
    for (const Standard& s : standards()) {
        if (s.id == *_pickedId) {
            return s;
        }
    }
    return std::nullopt;
}

// The pick with the sizes entered for it, which is what the preview, the add button and the
// replace work with. Entered values are looked up by standard id; without an entry the listed
// values are used.
std::optional<Standard> StandardPanel::effective() const {
    const std::optional<Standard> p = picked();
    if (!p) {
        return std::nullopt;
    }
    const auto it = _initValues.find(p->id);
    return applyExtrudeInitValues(*p, it == _initValues.end() ? std::nullopt
                                                              : std::optional(it->second));
}

// Copies the record of every object before choosing the targets, so the cost grows with the
// design. The refresh functions therefore call it only in replace mode.
std::vector<ObjectRecord> StandardPanel::targets() const {
    std::vector<ObjectRecord> records;
    records.reserve(_objects.objects().size());
    for (const auto& model : _objects.objects()) {
        records.push_back(model->record());
    }
    const EditorState& e = _editor.state();
    return standardReplaceTargets(records, e.selectedObjectIds, e.primarySelectionId);
}

// ---- building

void StandardPanel::buildHeader(QVBoxLayout* column) {
    auto* header = new QWidget(this);
    header->setObjectName("standardPanelHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(uiPx(8), uiPx(6), uiPx(6), uiPx(6));
    row->setSpacing(uiPx(6));
    _headerText = new QLabel(header);
    _headerText->setFont(uiFont(12, QFont::DemiBold));
    row->addWidget(_headerText);
    _setSelector = new QComboBox(header);
    _setSelector->setObjectName("standardSetSelector");
    _setSelector->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The activated signal comes only from a user's choice, so filling the box in
    // refreshSetSelector cannot switch the active set.
    connect(_setSelector, &QComboBox::activated, this, [this](int index) {
        const std::string id = _setSelector->itemData(index).toString().toStdString();
        if (!id.empty()) {
            _sets.setActiveSet(id);
        }
    });
    row->addWidget(_setSelector, 1);
    _manager = new IconButton(mdiIconPath("cog-outline"), IconButton::Size::Md, header);
    _manager->setObjectName("standardSetManagerButton");
    connect(_manager, &QPushButton::clicked, this, [this] {
        if (_setManagerOpen || !_hooks.openSetManager) {
            return;
        }
        // Set before the hook runs: if the close callback came during the call itself, setting the
        // flag afterwards would leave it stuck and the button dead.
        _setManagerOpen = true;
        // The manager can outlive this panel, so its callback holds a guarded pointer that turns
        // null when the panel is destroyed.
        QPointer<StandardPanel> alive(this);
        _hooks.openSetManager(window(), [alive] {
            if (alive) {
                alive->_setManagerOpen = false;
            }
        });
    });
    row->addWidget(_manager);
    column->addWidget(header);
}

void StandardPanel::buildTabs(QVBoxLayout* column) {
    _tabRow = new QWidget(this);
    _tabRow->setObjectName("standardPanelTabs");
    auto* row = new QHBoxLayout(_tabRow);
    row->setContentsMargins(uiPx(4), 0, uiPx(4), 0);
    row->setSpacing(uiPx(2));
    for (const StandardPanelCategory& c : STANDARD_PANEL_CATEGORIES) {
        auto* tab = new QToolButton(_tabRow);
        const std::string id(c.id);
        tab->setObjectName(QString::fromStdString("standardTab:" + id));
        tab->setCheckable(true);
        tab->setAutoRaise(true);
        tab->setFont(uiFont(12));
        // Each tab as wide as its label, the spare width shared out; too narrow
        // a row takes the next plainer layout rather than cutting a label.
        tab->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Lets the row shrink below its labels' widths, so that the tabs do not dictate the
        // panel's width and refreshTabs can react to a narrow row.
        tab->setMinimumWidth(1);
        tab->setIcon(mdiButtonIcon(c.icon, uiPx(16), {uiColor("fg-secondary"), {}, {}}));
        connect(tab, &QToolButton::clicked, this, [this, id] { chooseCategory(id); });
        row->addWidget(tab);
        _tabs[id] = tab;
    }
    _tabRow->installEventFilter(this);
    column->addWidget(_tabRow);
}

void StandardPanel::buildBottomBar(QVBoxLayout* column) {
    _bottomBar = new QWidget(this);
    _bottomBar->setObjectName("standardPanelFooter");
    auto* bar = new QHBoxLayout(_bottomBar);
    bar->setContentsMargins(uiPx(8), uiPx(6), uiPx(8), uiPx(6));
    bar->setSpacing(uiPx(8));
    _replace = new Toggle(uiText("catalog.replaceMode"), _bottomBar);
    _replace->setObjectName("standardReplaceToggle");
    _replace->onChange = [this](bool on) { setReplaceMode(on); };
    bar->addWidget(_replace);
    _add = new Button(uiText("catalog.addToScene"), Button::Variant::Primary, Button::Size::Md, _bottomBar);
    _add->setObjectName("standardAdd");
    connect(_add, &QPushButton::clicked, this, &StandardPanel::addPickedStandard);
    bar->addWidget(_add, 1);
    _apply = new Button(uiText("catalog.replaceSelection"), Button::Variant::Primary, Button::Size::Md, _bottomBar);
    _apply->setObjectName("standardApply");
    connect(_apply, &QPushButton::clicked, this, &StandardPanel::applyStandardReplace);
    bar->addWidget(_apply, 1);
    column->addWidget(_bottomBar);
}

// Picks the tab layout again when the row changes width. A width that maps to no layout is
// ignored, and the event is passed on in either case.
bool StandardPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _tabRow && event->type() == QEvent::Resize) {
        if (standardTabLayoutForWidth(_tabRow->width())) {
            refreshTabs();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- refreshing

void StandardPanel::refresh() {
    // Must come first, because the steps below read _category, and a change of set can make the
    // current one invisible.
    fitVisibleCategory();
    if (_pickedId && !picked()) {
        // The pick left the list (another set, a deleted size): it counts as none.
        _pickedId.reset();
        // setPicked is not used here, as it would rebuild the rows, the bar and the preview that
        // are refreshed just below anyway.
        pickStandard(std::nullopt);
    }
    refreshSetSelector();
    refreshTabs();
    rebuildGroups();
    refreshBottomBar();
    refreshPreview();
}

void StandardPanel::fitVisibleCategory() {
    const std::vector<std::string> visible = visibleStandardPanelCategories(isPrinterPartsSet(activeSetId()));
    if (std::find(visible.begin(), visible.end(), _category) == visible.end()) {
        // Moves to the first visible category, which also stores it as the remembered one. There
        // must be at least one visible category.
        chooseCategory(visible.front());
    }
}

void StandardPanel::refreshSetSelector() {
    const std::string region = localeForLanguage();
    _setSelector->blockSignals(true);
    _setSelector->clear();
    // Stays -1 when the active set belongs to another region than the current language; the box
    // then shows no selection rather than a wrong one.
    int current = -1;
    for (const StandardSetPtr& set : _sets.state().sets) {
        if (set->region != region) {
            continue;
        }
        if (set->id == activeSetId()) {
            // The count before the item is added is the index it will get: with two sets already
            // listed, the active one lands at index 2.
            current = _setSelector->count();
        }
        _setSelector->addItem(QString::fromStdString(set->name), QString::fromStdString(set->id));
    }
    _setSelector->setCurrentIndex(current);
    _setSelector->blockSignals(false);
    _headerText->setText(uiText("catalog.setManager"));
    _manager->setToolTip(uiText("catalog.setManager"));
    _manager->setAccessibleName(uiText("catalog.setManager"));
}

// Tries the layouts from the fullest one allowed for this width down to icons only and stops at
// the first that fits. If none fits, the last one tried, icons only, stays.
void StandardPanel::refreshTabs() {
    const std::optional<StandardTabLayout> widest = standardTabLayoutForWidth(_tabRow->width());
    if (!widest) {
        showTabs();
        return;
    }
    const StandardTabLayout layouts[] = {StandardTabLayout::Full, StandardTabLayout::TextOnly,
                                         StandardTabLayout::IconOnly};
    for (const StandardTabLayout layout : layouts) {
        // Skips layouts fuller than the width allows, which relies on the enumerators being
        // ordered from fullest to plainest.
        if (layout < *widest) {
            continue;
        }
        _tabLayout = layout;
        // The layout has to be applied before it is measured, because tabsFit reads the size hints
        // of the tabs as they now stand.
        showTabs();
        if (tabsFit()) {
            break;
        }
    }
}

// Adds the margins, the shown tabs' preferred widths and the gaps between them. With margins of 4
// and 4, a spacing of 2 and tabs of 60, 50 and 40, it needs 8 + 150 + 4 = 162, so a row of 162
// fits and one of 161 does not.
bool StandardPanel::tabsFit() const {
    const auto* row = static_cast<const QHBoxLayout*>(_tabRow->layout());
    const QMargins margins = row->contentsMargins();
    int needed = margins.left() + margins.right();
    int shown = 0;
    for (const auto& [id, tab] : _tabs) {
        // isHidden tells whether the tab itself was hidden, so the measure also works while the
        // panel is not on screen; isVisible would be false for all the tabs then.
        if (!tab->isHidden()) {
            needed += tab->sizeHint().width();
            ++shown;
        }
    }
    // Three tabs have two gaps; the max keeps a row without tabs from counting a negative one.
    needed += std::max(shown - 1, 0) * row->spacing();
    return needed <= _tabRow->width();
}

void StandardPanel::showTabs() {
    const std::vector<std::string> visible = visibleStandardPanelCategories(isPrinterPartsSet(activeSetId()));
    for (const auto& [id, tab] : _tabs) {
        const bool shown = std::find(visible.begin(), visible.end(), id) != visible.end();
        tab->setVisible(shown);
        const bool selected = id == _category;
        tab->setChecked(selected);
        QString label = uiText(categoryInfo(id).labelKey);
        // The tooltip and the accessible name take the label before the count is added, so they
        // stay the same whether or not the tab is selected.
        tab->setToolTip(label);
        tab->setAccessibleName(label);
        if (selected) {
            const int count = id == "parts" ? _partsCount
                                            : static_cast<int>(_sets.getStandardsByCategory(id).size());
            if (count > 0) {
                label += QStringLiteral(" (%1)").arg(count);
            }
        }
        tab->setText(label);
        Qt::ToolButtonStyle style = Qt::ToolButtonTextBesideIcon;
        if (_tabLayout == StandardTabLayout::TextOnly) {
            style = Qt::ToolButtonTextOnly;
        } else if (_tabLayout == StandardTabLayout::IconOnly) {
            // Even in the icon layout the selected tab keeps its text, so the current category and
            // its count can still be read.
            style = selected ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly;
        }
        tab->setToolButtonStyle(style);
    }
}

void StandardPanel::rebuildGroups() {
    if (_category == "parts") {
        // The parts list is made on the first visit only and then kept in the stack, so later
        // visits just switch pages.
        if (!_parts && _hooks.partsList) {
            _parts = _hooks.partsList(_pages);
            _pages->addWidget(_parts);
        }
        if (_parts) {
            _pages->setCurrentWidget(_parts);
        }
        _bottomBar->setVisible(false);
        return;
    }
    _pages->setCurrentWidget(_groupPage);
    _bottomBar->setVisible(true);
    // A rebuild can start inside a row's own click handler, whose captured id is still in use
    // further up the call, so the old rows must outlive that handler.
    clearRowsLater(_rowsColumn);
    const std::vector<StandardNameGroup> groups = groupStandardsByName(standards());
    if (groups.empty()) {
        auto* empty = new QLabel(uiText("catalog.panelEmpty"), _rows);
        empty->setObjectName("standardPanelEmpty");
        QFont font = uiFont(12);
        font.setItalic(true);
        empty->setFont(font);
        empty->setAlignment(Qt::AlignCenter);
        _rowsColumn->addWidget(empty, 1);
        return;
    }
    // Worked out once for all rows. Only the picked row shows the entered sizes; the others keep
    // their listed ones.
    const std::optional<Standard> shownPick = effective();
    for (const StandardNameGroup& group : groups) {
        // _openGroup holds a single name, so opening one group closes the one before it.
        const bool open = _openGroup == group.name;
        auto* header = new StandardListRow(QString::fromStdString(group.name),
                                           QString::number(group.items.size()), false, 6, _rows);
        header->setObjectName(QString::fromStdString("standardGroup:" + group.name));
        header->label->setFont(uiFont(12, QFont::DemiBold));
        header->icon->setPixmap(mdiButtonIcon(open ? "chevron-down" : "chevron-right", uiPx(16),
                                              {uiColor("fg-heading"), {}, {}})
                                    .pixmap(uiPx(16), uiPx(16)));
        header->icon->setVisible(true);
        header->setAccessibleName(QString::fromStdString(group.name));
        setAccessibleExpandable(header, open);
        const std::string name = group.name;
        header->onClick = [this, name] { toggleStandardGroup(name); };
        _rowsColumn->addWidget(header);
        if (!open) {
            continue;
        }
        for (const Standard& item : group.items) {
            const bool isPicked = _pickedId == item.id;
            const Standard& shown = isPicked && shownPick ? *shownPick : item;
            const QString price = item.unitPrice
                                      ? QString::fromStdString(formatCurrency(*item.unitPrice))
                                      : QString();
            auto* row = new StandardListRow(QString::fromStdString(formatStandardSizeLabel(shown)),
                                            price, isPicked, ROW_INDENT_PX, _rows);
            row->setObjectName(QString::fromStdString("standardSize:" + item.id));
            const std::string id = item.id;
            row->onClick = [this, id] { pickRow(id); };
            row->onDoubleClick = [this, id] { quickAdd(id); };
            _rowsColumn->addWidget(row);
        }
    }
    // Takes up the spare height so that a short list stays at the top instead of spreading out.
    _rowsColumn->addStretch(1);
}

void StandardPanel::refreshBottomBar() {
    const bool printer = isPrinterPartsSet(activeSetId());
    _replace->setEnabled(!printer);
    _replace->setChecked(_replaceMode);
    _replace->setText(uiText("catalog.replaceMode"));
    _replace->setToolTip(uiText(printer         ? "catalog.replaceModePrinterPartsTip"
                                : _replaceMode ? "catalog.replaceModeOnTip"
                                               : "catalog.replaceModeOffTip"));
    const std::optional<Standard> p = picked();
    // Only the Apply button, shown in replace mode, needs the targets.
    const std::vector<ObjectRecord> found = _replaceMode ? targets() : std::vector<ObjectRecord>{};
    // Replacing needs both a pick and at least one target; either alone leaves the button disabled
    // with a tooltip built from the same values.
    const bool canReplace = p && !found.empty();
    _apply->setVisible(_replaceMode);
    _add->setVisible(!_replaceMode);
    QString apply = uiText("catalog.replaceSelection");
    // The count appears from two targets on; a single target leaves the plain label.
    if (found.size() >= 2) {
        apply += QStringLiteral("\uff08%1\uff09").arg(found.size());
    }
    _apply->setText(apply);
    _apply->setEnabled(canReplace && !_busy);
    const std::optional<std::string>& primary = _editor.state().primarySelectionId;
    const bool primaryExists = primary && _objects.findObject(*primary) != nullptr;
    _apply->setToolTip(plainToolTip(QString::fromStdString(standardReplaceTooltip(p, primaryExists, found))));
    _add->setText(uiText("catalog.addToScene"));
    // The busy flag disables both buttons from the start of an add until land clears it, so a
    // second add cannot start during the fall.
    _add->setEnabled(p.has_value() && !_busy);
    _add->setToolTip(plainToolTip(p ? QString::fromStdString(p->name) : uiText("catalog.addTipPickStandard")));
}

// Sends the preview to the hooks only when its input has changed. The standard, the set and the
// replace targets form that input, so the many editor and object notifications that change none of
// them cost no preview update.
void StandardPanel::refreshPreview() {
    if (_category == "parts") {
        // Forgets what was shown, so the next refresh in another category sends its input again.
        _previewShown.reset();
        return;
    }
    PreviewInput input{effective(), activeSetId(), {}};
    if (input.standard && _replaceMode) {
        input.replaceTargets = targets();
    }
    if (_previewShown == input) {
        return;
    }
    _previewShown = input;
    if (!input.standard) {
        if (_hooks.clearStandard) {
            _hooks.clearStandard();
        }
        return;
    }
    if (_hooks.setStandard) {
        _hooks.setStandard(*input.standard, input.setId);
    }
    // Sent after the standard, and only when there are targets; in add mode the list stays empty
    // and this call is skipped.
    if (!input.replaceTargets.empty() && _hooks.setReplaceMode) {
        _hooks.setReplaceMode(input.replaceTargets);
    }
}

// Sets the manipulator's visibility on every notification, but runs the opening or closing steps
// only when the open state really changed. Otherwise any other change in the left panel would drop
// the pick.
void StandardPanel::followLeftPanel() {
    const bool open = standardTabOpen(_leftPanel.state());
    if (_hooks.setManipulatorVisible) {
        _hooks.setManipulatorVisible(!open);
    }
    if (open == _open) {
        return;
    }
    _open = open;
    if (open) {
        // Entered sizes last for one opening of the tab; the next opening starts from the listed
        // values.
        _initValues.clear();
        return refreshBottomBar();
    }
    // Cleared before setPicked, whose refreshes of the bar and the preview read it.
    _replaceMode = false;
    setPicked(std::nullopt);
}

// ---- actions

QToolButton* StandardPanel::tab(const std::string& category) const {
    const auto it = _tabs.find(category);
    return it == _tabs.end() ? nullptr : it->second;
}

QWidget* StandardPanel::groupHeader(const std::string& name) const {
    return _rows->findChild<QWidget*>(QString::fromStdString("standardGroup:" + name));
}

QWidget* StandardPanel::sizeRow(const std::string& standardId) const {
    return _rows->findChild<QWidget*>(QString::fromStdString("standardSize:" + standardId));
}

QLabel* StandardPanel::emptyText() const {
    return _rows->findChild<QLabel*>(QStringLiteral("standardPanelEmpty"));
}

// Switches the category and drops the pick and the replace mode, which belong to the old list.
// Unknown ids are ignored, so nothing invalid is stored.
void StandardPanel::chooseCategory(const std::string& category) {
    if (!isStandardPanelCategory(category)) {
        return;
    }
    _category = category;
    _pickedId.reset();
    _replaceMode = false;
    pickStandard(std::nullopt);
    if (_hooks.clearStandard) {
        _hooks.clearStandard();
    }
    // Records the preview as empty, matching the clear just sent, so a refresh without a pick does
    // not send it a second time.
    _previewShown = PreviewInput{std::nullopt, activeSetId(), {}};
    writeStandardPanelCategory(_storage, category);
    if (!_tabs.empty()) {
        refreshTabs();
        rebuildGroups();
        refreshBottomBar();
    }
}

// Closing a group keeps the pick. Opening one also picks a size: the current pick if the group
// holds it, otherwise the first. In a group of A, B and C, with B picked it stays B; with a pick
// from another group it becomes A.
void StandardPanel::toggleStandardGroup(const std::string& name) {
    if (_openGroup == name) {
        _openGroup.reset();
        return rebuildGroups();
    }
    _openGroup = name;
    for (const StandardNameGroup& group : groupStandardsByName(standards())) {
        if (group.name != name || group.items.empty()) {
            continue;
        }
        const bool holdsPick = _pickedId && std::any_of(group.items.begin(), group.items.end(),
                                                        [&](const Standard& s) { return s.id == *_pickedId; });
        const Standard& item = holdsPick ? *std::find_if(group.items.begin(), group.items.end(),
                                                         [&](const Standard& s) { return s.id == *_pickedId; })
                                         : group.items.front();
        // pickRow rebuilds the rows on both of its paths, so the new open group is drawn without
        // another call here.
        return pickRow(item.id);
    }
    rebuildGroups();
}

void StandardPanel::pickRow(const std::string& standardId) {
    if (_pickedId == standardId) {
        // A click on the picked row opens its first-size dialog again.
        pickStandard(picked());
        return rebuildGroups();
    }
    setPicked(standardId);
}

// The id is taken by value because the caller's string may belong to a row that the rebuild
// removes. It is stored first, since picked() and all the refreshes below read it.
void StandardPanel::setPicked(std::optional<std::string> id) {
    _pickedId = std::move(id);
    pickStandard(picked());
    rebuildGroups();
    refreshBottomBar();
    refreshPreview();
}

void StandardPanel::setReplaceMode(bool on) {
    // Sets of printer parts do not allow replacing. The refresh below then puts the toggle back to
    // off, even if the user has just switched it on.
    if (isPrinterPartsSet(activeSetId())) {
        on = false;
    }
    _replaceMode = on;
    refreshBottomBar();
    refreshPreview();
}

void StandardPanel::addPickedStandard() {
    const std::optional<Standard> eff = effective();
    if (!eff || _busy) {
        return;
    }
    runAdd(*eff);
}

void StandardPanel::quickAdd(const std::string& standardId) {
    // Picks the row first, so the list and the bar agree with what is added. During a running add
    // the pick still changes, but nothing is added.
    pickRow(standardId);
    if (_busy) {
        return;
    }
    const std::optional<Standard> row = picked();  // as listed, without entered values
    if (!row) {
        return;
    }
    if (_hooks.setStandard) {
        // pickRow may have previewed the entered sizes; sending the listed standard again makes
        // the preview match what runAdd is about to add.
        _hooks.setStandard(*row, activeSetId());
    }
    // The hook was called directly, so the remembered input no longer describes what is shown and
    // must not suppress the next update.
    _previewShown.reset();
    runAdd(*row);
}

// Starts an add: lands at once when there is no drop plan, otherwise after the fall has finished.
// An exception while preparing the drop is only logged, so a failed preview does not stop the add.
void StandardPanel::runAdd(const Standard& standard) {
    _busy = true;
    refreshBottomBar();
    // Fixed at the start, so switching sets during the fall does not change which set the object
    // is recorded under.
    const std::string setId = activeSetId();
    std::optional<StandardDropPlan> plan;
    try {
        plan = _hooks.prepareDrop ? _hooks.prepareDrop() : std::nullopt;
    } catch (const std::exception& e) {
        consoleWarn(std::string("[StandardPanel] preview failed: ") + e.what());
    }
    if (!plan || !plan->fall) {
        return land(standard, setId);
    }
    QPointer<StandardPanel> alive(this);
    // The standard is captured by copy, because the caller's local is gone once the fall ends. The
    // plan must call back at the end, as only land clears the busy flag.
    plan->fall([alive, standard, setId] {
        if (alive) {
            alive->land(standard, setId);
        }
    });
}

void StandardPanel::land(const Standard& standard, const std::string& setId) {
    std::optional<std::string> id;
    try {
        // The camera target read after the fall: the view may have moved meanwhile.
        const Vec3 target = _hooks.cameraTarget ? _hooks.cameraTarget() : Vec3{};
        // Without the hook the height is half the standard's own: a size.y of 40 gives 20, which
        // puts the underside of an object centred on its position at 0.
        const double floorY = _hooks.floorOffset ? _hooks.floorOffset(standard) : standard.size.y / 2;
        id = _objects.addFromStandard(standard, setId, {target.x, floorY, target.z});
    } catch (const std::exception& e) {
        consoleWarn(std::string("[StandardPanel] add failed: ") + e.what());
    }
    _busy = false;
    if (!id) {
        // After a failure the pick stays and the buttons become usable again, so the user can
        // retry.
        return refreshBottomBar();
    }
    // If the pick was already dropped during the fall, the empty input would equal the remembered
    // one and the clear would be skipped; forgetting it forces the update.
    _previewShown.reset();
    setPicked(std::nullopt);
    _editor.selectObject(*id);
    _leftPanel.restoreFromPreStandard();
}

void StandardPanel::applyStandardReplace() {
    const std::optional<Standard> eff = effective();
    // Both values are copies taken before any replacing, so notifications from the object store
    // during the loops cannot change the list being walked.
    const std::vector<ObjectRecord> found = targets();
    if (!eff || found.empty()) {
        return;
    }
    const std::string setId = activeSetId();
    const std::vector<StandardReplacement> accepted =
        _hooks.acceptReplace ? _hooks.acceptReplace() : std::vector<StandardReplacement>{};
    // With nothing accepted from the preview, every target gets the same effective standard from
    // the active set. Otherwise the accepted list alone decides, and its entries carry their own
    // object id, standard and set.
    if (accepted.empty()) {
        for (const ObjectRecord& target : found) {
            _objects.replaceWithStandard(target.id, *eff, setId);
        }
    } else {
        for (const StandardReplacement& r : accepted) {
            _objects.replaceWithStandard(r.id, r.standard, r.setId);
        }
    }
    _leftPanel.restoreFromPreStandard();
}

}  // namespace tevro
