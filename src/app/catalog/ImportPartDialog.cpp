// The import-part panel: width, tabs, closing rules and the Escape key.
#include "app/catalog/ImportPartDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/catalog/ImportFileTab.h"
#include "app/catalog/ImportPanelStore.h"
#include "app/catalog/PartsCatalogTab.h"
#include "app/panels/Button.h"
#include "app/panels/uiText.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/model/AppModeStore.h"

namespace tevro {

namespace importdialog {

// Shows and hides the import panel as the store's open flag says, and switches it between a
// catalog page and a file page. The close button, the file tab, Escape and a change of app mode or
// left tab all end in close(), which only clears the flag; the subscription then runs followOpen,
// which does the real work. The catalog page is built when shown and deleted when left, while the
// file page lives as long as the panel. Dragging the handle resizes at once and stores the width
// at the end.
constexpr int HANDLE_PX = 6;

// The strip on the panel's left edge; dragging it left widens the panel.
class ResizeHandle : public QWidget {
  public:
    explicit ResizeHandle(ImportPartDialog* dialog) : QWidget(dialog), _dialog(dialog) {
        setObjectName("importResizeHandle");
        setAccessibleName(uiText("import.resizeAria"));
        setCursor(Qt::SizeHorCursor);
        setFixedWidth(HANDLE_PX);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            // Uses global positions because the handle moves along with the panel's edge, so local
            // ones would shift under the pointer during the drag.
            _dialog->beginResize(qRound(event->globalPosition().x()));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        _dialog->moveResize(qRound(event->globalPosition().x()));
    }
    void mouseReleaseEvent(QMouseEvent*) override { _dialog->endResize(); }

  private:
    ImportPartDialog* _dialog;
};

}  // namespace importdialog

// The file tab is given the member _hooks, since the parameter has already been moved from.
ImportPartDialog::ImportPartDialog(ImportPanelStore& panel, AppModeStore& mode,
                                   LeftPanelStore& leftPanel, UserPartStore& parts,
                                   LocalStorage* storage, ImportPanelServices hooks, QWidget* parent)
    : QWidget(parent),
      _panel(panel),
      _mode(mode),
      _leftPanel(leftPanel),
      _parts(parts),
      _storage(storage),
      _hooks(std::move(hooks)),
      _width(readImportPanelWidth(storage)),
      _handle(new importdialog::ResizeHandle(this)),
      _close(new Button(QStringLiteral("×"), Button::Variant::Ghost, Button::Size::Sm, this)),
      _catalogButton(new Button(uiText("import.tabCatalog"), Button::Variant::Default, Button::Size::Sm, this)),
      _fileButton(new Button(uiText("import.tabFile"), Button::Variant::Default, Button::Size::Sm, this)),
      _pages(new QStackedWidget(this)),
      _catalogHost(new QWidget(_pages)),
      _file(new ImportFileTab(parts, _hooks, _pages)) {
    setObjectName("importPartDialog");
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_handle);
    auto* body = new QWidget(this);
    row->addWidget(body, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 8, 8, 4);
    auto* title = new QLabel(uiText("import.title"), body);
    title->setObjectName("importTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    _close->setAccessibleName(uiText("import.closeAria"));
    _close->setToolTip(uiText("import.closeAria"));
    header->addWidget(_close);
    column->addLayout(header);
    auto* tabs = new QHBoxLayout();
    tabs->setContentsMargins(12, 0, 12, 4);
    tabs->addWidget(_catalogButton);
    tabs->addWidget(_fileButton);
    tabs->addStretch(1);
    column->addLayout(tabs);
    // This layout stays while the catalog widget inside it comes and goes; showTab adds each new
    // one to it.
    auto* hostColumn = new QVBoxLayout(_catalogHost);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    _pages->addWidget(_catalogHost);
    _pages->addWidget(_file);
    column->addWidget(_pages, 1);

    connect(_close, &QPushButton::clicked, this, [this] { close(); });
    connect(_catalogButton, &QPushButton::clicked, this, [this] { showTab(Tab::Catalog); });
    connect(_fileButton, &QPushButton::clicked, this, [this] { showTab(Tab::File); });
    _file->onClose = [this] { close(); };
    _subscriptions.push_back(_panel.subscribe([this](const ImportPanelState&) { followOpen(); }));
    _subscriptions.push_back(_mode.subscribe([this](const AppModeState&) { followPlace(); }));
    _subscriptions.push_back(_leftPanel.subscribe([this](const LeftPanelState&) { followPlace(); }));
    applyWidth();
    // Hidden explicitly, so that showing the design row leaves a closed panel out.
    setVisible(false);
    // Picks up a store that was already open before the panel was built.
    followOpen();
}

ImportPartDialog::~ImportPartDialog() {
    qApp->removeEventFilter(this);
    // A closed panel has already cleared its preview in followOpen, so only one still shown does
    // it here.
    if (_shown && _hooks.clearPreview) {
        _hooks.clearPreview();
    }
}

PartsCatalogTab* ImportPartDialog::catalogTab() const {
    return _catalog.data();
}

void ImportPartDialog::applyWidth() {
    setFixedWidth(_width);
}

void ImportPartDialog::followOpen() {
    const bool open = _panel.state().open;
    // _shown is the state last acted on. A notification that changes nothing stops here, so
    // opening an open panel does not reset the form.
    if (open == _shown) {
        return;
    }
    // Set before the work below, because followPlace may close the panel again from within this
    // call, and a nested followOpen must then see it as shown.
    _shown = open;
    if (open) {
        _file->resetForOpening();
        qApp->installEventFilter(this);
        setVisible(true);
        showTab(Tab::Catalog);
        // The panel may have been opened in the wrong place, and the subscriptions react only to
        // later changes, so the place is checked once here.
        followPlace();
        return;
    }
    qApp->removeEventFilter(this);
    delete _catalog;  // cancels its loads; nothing is saved
    _file->setPreviewActive(false);
    if (_hooks.clearPreview) {
        _hooks.clearPreview();
    }
    setVisible(false);
}

void ImportPartDialog::followPlace() {
    if (!_panel.state().open) {
        return;
    }
    // The panel belongs to the Standard tab of the design mode; leaving either one closes it.
    if (_mode.state().appMode != AppMode::Design ||
        _leftPanel.state().activeTab != LeftPanelTab::Standard) {
        close();
    }
}

void ImportPartDialog::close() {
    _panel.closePanel();
}

void ImportPartDialog::showTab(Tab tab) {
    _tab = tab;
    _catalogButton->setActive(tab == Tab::Catalog);
    _fileButton->setActive(tab == Tab::File);
    if (tab == Tab::Catalog) {
        // Both pages work through the same hooks, so the file's preview is withdrawn before the
        // catalog page is built.
        _file->setPreviewActive(false);
        // The guarded pointer turns null when the widget is deleted, so this builds a page after
        // each deletion but keeps the present one if the tab is clicked again.
        if (!_catalog) {
            _catalog = new PartsCatalogTab(_parts, _hooks, _catalogHost);
            _catalogHost->layout()->addWidget(_catalog);
        }
        _pages->setCurrentWidget(_catalogHost);
        return;
    }
    delete _catalog;  // made anew each time the tab is shown
    _pages->setCurrentWidget(_file);
    _file->setPreviewActive(true);
}

void ImportPartDialog::beginResize(int globalX) {
    _dragging = true;
    _dragStartX = globalX;
    _dragStartWidth = _width;
}

void ImportPartDialog::moveResize(int globalX) {
    if (!_dragging) {
        return;
    }
    // The handle sits on the left edge, so moving left widens: a drag from x = 1000 at width 480
    // to x = 940 gives 480 + 60 = 540. Measuring from the start of the drag, not from the last
    // move, keeps edge and pointer together after the pointer has gone past a limit and come back.
    _width = clampImportPanelWidth(_dragStartWidth + (_dragStartX - globalX));
    applyWidth();
}

void ImportPartDialog::endResize() {
    if (!_dragging) {
        return;
    }
    _dragging = false;
    // Written once per drag rather than on each move. Without storage the width lasts only as long
    // as this panel.
    if (_storage) {
        _storage->setItem(IMPORT_PANEL_WIDTH_KEY, std::to_string(_width));
    }
}

bool ImportPartDialog::eventFilter(QObject* watched, QEvent* event) {
    // Escape closes the panel from anywhere, a text field included, and goes no further.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && _panel.state().open) {
        event->accept();
        // Qt sends ShortcutOverride ahead of the key press, and accepting it keeps a shortcut
        // bound to Escape from taking the key. Closing must wait for the key press: closing
        // removes this filter, so doing it earlier would let the key press through to the focused
        // widget.
        if (event->type() == QEvent::KeyPress) {
            close();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tevro
