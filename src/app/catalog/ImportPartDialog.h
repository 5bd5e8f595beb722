// The import-part panel, a member of the design row right of the 3D view (so
// the view narrows beside it): a resizable column with the catalogue and file
// tabs. It shows while its store is open and closes itself when the program
// leaves design mode or the left panel leaves the standard tab; Escape closes
// it from anywhere while it is open.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "app/catalog/importPanelServices.h"
#include "core/base/Subscription.h"

class QStackedWidget;

namespace tevro {

class AppModeStore;
class Button;
class ImportFileTab;
class ImportPanelStore;
class LeftPanelStore;
class LocalStorage;
class PartsCatalogTab;
class UserPartStore;

class ImportPartDialog : public QWidget {
    Q_OBJECT
  public:
    enum class Tab { Catalog, File };

    ImportPartDialog(ImportPanelStore& panel, AppModeStore& mode, LeftPanelStore& leftPanel,
                     UserPartStore& parts, LocalStorage* storage, ImportPanelServices hooks,
                     QWidget* parent = nullptr);
    ~ImportPartDialog() override;

    int panelWidth() const { return _width; }
    Tab tab() const { return _tab; }
    void showTab(Tab tab);
    ImportFileTab* fileTab() const { return _file; }
    PartsCatalogTab* catalogTab() const;
    QWidget* resizeHandle() const { return _handle; }
    Button* closeButton() const { return _close; }
    ImportPanelServices& hooks() { return _hooks; }

    // Dragging the handle: pointer positions in global x.
    void beginResize(int globalX);
    void moveResize(int globalX);
    void endResize();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void followOpen();
    void followPlace();
    void close();
    void applyWidth();

    ImportPanelStore& _panel;
    AppModeStore& _mode;
    LeftPanelStore& _leftPanel;
    UserPartStore& _parts;
    LocalStorage* _storage;
    ImportPanelServices _hooks;
    int _width;
    Tab _tab = Tab::Catalog;
    bool _shown = false;
    int _dragStartX = 0;
    int _dragStartWidth = 0;
    bool _dragging = false;

    QWidget* _handle;
    Button* _close;
    Button* _catalogButton;
    Button* _fileButton;
    QStackedWidget* _pages;
    QWidget* _catalogHost;
    QPointer<PartsCatalogTab> _catalog;
    ImportFileTab* _file;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
