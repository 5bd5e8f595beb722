/*
 * Puts the paint tab together and keeps it in step with the shared stores. A click goes to one of
 * the set or choose methods, which write to the tool or mode store. The follow methods then read
 * the store state back and redraw buttons, tile, page and status text, so the stores hold the
 * truth and the widgets mirror it. Deleting, importing and exporting pass through the dialogs to
 * the shelf actions. Opening and closing the tab is tracked by the _open flag, which decides when
 * the selection or the active tool is cleared.
 */
#include "app/paint/PaintPanel.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/paint/PaintEditorDialog.h"
#include "app/paint/PaintPanelDialogs.h"
#include "app/paint/PaintSwatchView.h"
#include "app/paint/ShelfPaintList.h"
#include "app/paint/paintIcons.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/model/EditorStore.h"

namespace tevro {
namespace {

constexpr int PAINT_FACE_NOTICE_MS = 4000;
constexpr int PAINT_TOOL_ICON_PX = 20;

// The size is unscaled here, while toolButton passes the same constant through uiPx for the icon
// size.
QIcon panelMdi(const char* name) {
    return mdiButtonIcon(name, PAINT_TOOL_ICON_PX, {uiColor("fg"), uiColor("accent"), std::nullopt});
}

// Joins name and maker, so a paint "Sky" with maker "Lumo" gives "Sky / Lumo". A missing or empty
// maker gives plain "Sky", without a dangling slash. The text serves both as the tile's tooltip
// and as the editor's status.
std::string paintStatusTextOf(const Paint& paint) {
    return paint.maker && !paint.maker->empty() ? paint.name + " / " + *paint.maker : paint.name;
}

}  // namespace

// Builds the widgets first, then the dialogs, then the subscriptions. The follow methods use the
// header buttons and _body without null checks, so none of them may run before these exist.
PaintPanel::PaintPanel(PaintPanelStores stores, const PaintEditorServices& editorServices,
                       QWidget* parent)
    : QWidget(parent), _s(stores) {
    setObjectName(QStringLiteral("paintPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());

    _body = new QStackedWidget;
    _shelfList = new ShelfPaintList(_s.shelf);
    _shelfList->onChoose = [this](const Paint& p) { choosePaint(p); };
    _shelfList->onAdd = [this] { openEditor(std::nullopt); };
    _shelfList->onEdit = [this](const Paint& p) { openEditor(p); };
    _shelfList->onDelete = [this](const Paint& p) { askDelete(p); };
    _swatches = new PaintSwatchView(_s.shelf);
    _swatches->onChoose = [this](const Paint& p) { choosePaint(p); };
    // The order of the pages matters: followMode shows index 0 for the shelf and index 1 for the
    // swatches.
    for (QWidget* page : {static_cast<QWidget*>(_shelfList), static_cast<QWidget*>(_swatches)}) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(page);
        _body->addWidget(scroll);
    }
    column->addWidget(_body, 1);

    _editor = new PaintEditorDialog(this, _s.actions, editorServices);
    _delete = new PaintDeleteDialog(this);
    _delete->onConfirm = [this](const Paint& p) { _s.actions.deletePaint(p); };
    _importDialog = new PaintImportDialog(this);
    _importDialog->onExportFirst = [this] { _s.actions.exportPaintShelf(); };
    _importDialog->onReplace = [this](const PaintShelf& in) { _s.actions.replaceShelfWithImport(in); };
    _importDialog->onAppend = [this](const PaintShelf& in) { _s.actions.appendImportedPaints(in); };

    _watches.push_back(_s.tool.subscribe([this](const PaintToolState&) { followTool(); }));
    _watches.push_back(_s.mode.subscribe([this](const PaintModeState&) { followMode(); }));
    _watches.push_back(_s.leftPanel.subscribe([this](const LeftPanelState&) { followLeftPanel(); }));
    // Brings the fresh widgets in line with the state the stores already hold. As _open starts as
    // false, followLeftPanel clears the selection here if the tab is already active, and does
    // nothing if it is not.
    followMode();
    followTool();
    followLeftPanel();
}

PaintPanel::~PaintPanel() {
    // The subscriptions go first, so that clearing the tool below does not call followTool on a
    // panel being torn down. For the same reason the status text has to be emptied by hand
    // afterwards.
    _watches.clear();
    if (_open) {
        _s.tool.clearActiveTool();
    }
    _s.editor.setPaintToolStatus("");
}

QToolButton* PaintPanel::toolButton(const QString& label, const QString& tip) {
    auto* button = new QToolButton;
    button->setText(label);
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(uiPx(PAINT_TOOL_ICON_PX), uiPx(PAINT_TOOL_ICON_PX)));
    button->setAutoRaise(true);
    button->setFont(uiFont(11));
    return button;
}

QWidget* PaintPanel::makeHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("paintPanelHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(uiPx(8), uiPx(6), uiPx(8), uiPx(6));
    column->setSpacing(uiPx(6));

    auto* tabs = new QWidget;
    tabs->setAccessibleName(uiText("paint.modeAria"));
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(uiPx(4));
    // The handler listens to clicked, which Qt does not emit for setChecked. That lets followMode
    // update the tabs without calling setMode again.
    const auto tab = [&](const char* key, const char* icon, PaintMode mode) {
        auto* button = new QToolButton;
        button->setText(uiText(key));
        button->setIcon(panelMdi(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFont(uiFont(12));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, [this, mode] { setMode(mode); });
        tabRow->addWidget(button);
        return button;
    };
    _shelfTab = tab("paint.modeShelf", "bookshelf", PaintMode::Shelf);
    _swatchTab = tab("paint.modeSwatch", "palette", PaintMode::Swatch);
    column->addWidget(tabs);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(uiPx(2));
    _current = toolButton(uiText("paint.currentColor"), {});
    _current->setAccessibleName(uiText("paint.currentColorAria"));
    _current->setObjectName(QStringLiteral("paintCurrentTile"));
    _face = toolButton(uiText("paint.scope.face"), uiText("paint.scope.faceTip"));
    // The pixmap is drawn at twice the icon size: if uiPx(20) is 20, it measures 40 pixels and is
    // shown at 20.
    _face->setIcon(QIcon(scopeCubePixmap(false, uiColor("fg"), uiPx(PAINT_TOOL_ICON_PX) * 2)));
    _whole = toolButton(uiText("paint.scope.whole"), uiText("paint.scope.wholeTip"));
    _whole->setIcon(QIcon(scopeCubePixmap(true, uiColor("fg"), uiPx(PAINT_TOOL_ICON_PX) * 2)));
    _eraser = toolButton(uiText("paint.eraser"), uiText("paint.eraserTip"));
    _eraser->setAccessibleName(uiText("paint.eraserAria"));
    _eraser->setIcon(panelMdi("eraser"));
    _pick = toolButton(uiText("paint.scope.pick"), uiText("paint.scope.pickTip"));
    _pick->setIcon(panelMdi("eyedropper"));
    // These buttons are checkable one by one and share no button group. What keeps a single one
    // checked is followTool, which compares each with the scope in the store.
    for (auto [button, scope] : {std::pair{_face, PaintScope::Face}, {_whole, PaintScope::Whole},
                                 {_eraser, PaintScope::Erase}, {_pick, PaintScope::Pick}}) {
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, scope] { setScope(scope); });
    }
    _export = toolButton({}, uiText("paint.exportShelfTip"));
    _export->setAccessibleName(uiText("paint.exportShelfAria"));
    _export->setIcon(panelMdi("export"));
    _export->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(_export, &QToolButton::clicked, this, [this] { _s.actions.exportPaintShelf(); });
    _import = toolButton({}, uiText("paint.importShelfTip"));
    _import->setAccessibleName(uiText("paint.importShelfAria"));
    _import->setIcon(panelMdi("import"));
    _import->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The import runs in two steps: the actions read and check the file, then the dialog asks what
    // to do with it. Nothing on the shelf changes until the user picks replace or append there.
    connect(_import, &QToolButton::clicked, this, [this] {
        _s.actions.readPaintShelfImport([this](std::optional<PendingPaintImport> pending) {
            if (pending) {
                showImport(std::move(*pending));
            }
        });
    });
    for (QToolButton* b : {_current, _face, _whole, _eraser, _pick}) {
        tools->addWidget(b);
    }
    tools->addStretch(1);
    tools->addWidget(_export);
    tools->addWidget(_import);
    column->addLayout(tools);
    return header;
}

// Maps a scope to its button. followTool uses the result without a null check, so a new scope
// needs a case here before it joins the loop there.
QToolButton* PaintPanel::scopeButton(PaintScope scope) const {
    switch (scope) {
        case PaintScope::Face: return _face;
        case PaintScope::Whole: return _whole;
        case PaintScope::Erase: return _eraser;
        case PaintScope::Pick: return _pick;
    }
    return nullptr;
}

// Records the paint before loading it, so the snapshot has its entry by the time the tool's
// subscribers hear of the change. The scope is left as it was.
void PaintPanel::choosePaint(const Paint& paint) {
    _s.shelf.recordPaintUsage(paint.id, paint);
    _s.tool.setActiveTool({PaintToolKind::Paint, paint.id, paint.color, paintStatusTextOf(paint)});
}

// Choosing the face scope also shows a short notice. When setMode falls back to that scope it
// writes to the store directly, so no notice appears then.
void PaintPanel::setScope(PaintScope scope) {
    _s.tool.setPaintScope(scope);
    if (scope == PaintScope::Face) {
        notify(t("paint.faceScopeNotice"), {ToastSeverity::Info, PAINT_FACE_NOTICE_MS, {}});
    }
    // A click on a checkable button flips it at once, even if its scope was already set. Reading
    // the state back checks it again without relying on the store to send a change.
    followTool();
}

// The pick button is hidden outside the swatches, so a pick scope left active there would have no
// visible button. It falls back to the face scope before the mode changes; other scopes are kept.
void PaintPanel::setMode(PaintMode mode) {
    if (mode != PaintMode::Swatch && _s.tool.state().paintScope == PaintScope::Pick) {
        _s.tool.setPaintScope(PaintScope::Face);
    }
    _s.mode.setMode(mode);
    // Clicking the tab that is already current unchecks it, and this call restores the check mark
    // even if the store reports no change.
    followMode();
}

void PaintPanel::openEditor(std::optional<Paint> paint) { _editor->openFor(std::move(paint)); }

void PaintPanel::askDelete(const Paint& paint) { _delete->openFor(paint); }

void PaintPanel::showImport(PendingPaintImport pending) {
    // The shelf size is read as the dialog opens, for its line about the current shelf.
    _importDialog->openFor(std::move(pending), int(_s.shelf.state().shelf.paints.size()));
}

// Redraws the tile, the scope buttons and the editor's status from the tool store. It takes no
// argument, so subscriptions, setScope and the constructor can all call it, and repeated calls
// give the same result.
void PaintPanel::followTool() {
    const PaintToolState& s = _s.tool.state();
    const PaintTool& tool = s.activeTool;
    const int tilePx = uiPx(PAINT_TOOL_ICON_PX) * 2;
    switch (tool.kind) {
        case PaintToolKind::Paint:
            _current->setIcon(QIcon(colorTilePixmap(
                paintQColor(tool.color.r, tool.color.g, tool.color.b), tilePx)));
            // The text holds a name typed by the user, and Qt would show a tooltip that looks like
            // markup as rich text, hence the plain form.
            _current->setToolTip(plainToolTip(QString::fromStdString(tool.statusText)));
            break;
        case PaintToolKind::Eraser:
            _current->setIcon(panelMdi("eraser"));
            _current->setToolTip(uiText("paint.eraser"));
            break;
        case PaintToolKind::None:
            _current->setIcon(QIcon(hatchedTilePixmap(uiColor("fg-muted"), tilePx)));
            _current->setToolTip(uiText("paint.pickColorHint"));
            break;
    }
    for (PaintScope scope : {PaintScope::Face, PaintScope::Whole, PaintScope::Erase, PaintScope::Pick}) {
        scopeButton(scope)->setChecked(s.paintScope == scope);
    }
    // With no tool loaded the status becomes empty, which removes the text of the previous tool.
    _s.editor.setPaintToolStatus(tool.kind == PaintToolKind::Paint    ? tool.statusText
                                 : tool.kind == PaintToolKind::Eraser ? t("paint.eraser")
                                                                      : std::string());
}

// Shows the controls that belong to the current mode: picking goes with the swatches, export and
// import with the shelf. Any mode other than the shelf counts as swatches.
void PaintPanel::followMode() {
    const bool shelf = _s.mode.state().mode == PaintMode::Shelf;
    _shelfTab->setChecked(shelf);
    _swatchTab->setChecked(!shelf);
    _pick->setVisible(!shelf);
    _export->setVisible(shelf);
    _import->setVisible(shelf);
    _body->setCurrentIndex(shelf ? 0 : 1);
}

// Acts on the change between open and closed, not on each notice from the left panel. Without the
// early return, any other panel change would drop the selection while the tab is open, or unload
// the tool while it is closed.
void PaintPanel::followLeftPanel() {
    const bool open = _s.leftPanel.state().paintToolsActive();
    if (open == _open) {
        return;
    }
    // Stored before the calls below, so a notice that arrives during them finds the flag up to
    // date and returns early.
    _open = open;
    if (open) {
        _s.editor.selectObject(std::nullopt);
    } else {
        _s.tool.clearActiveTool();
        _s.editor.setPaintToolStatus("");
    }
}

}  // namespace tevro
