// The left panel's paint tab: the mode toggle and tool row over the user's
// shelf or the swatches, and the editor, delete and import dialogs. Choosing a
// paint copies it into the project's snapshot and loads it into the paint
// tool; the tool is unloaded when the tab closes and the selection cleared
// when it opens.
#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "app/paint/PaintShelfActions.h"
#include "core/base/Subscription.h"
#include "core/paint/PaintModeStore.h"

class QButtonGroup;
class QStackedWidget;
class QToolButton;

namespace tevro {

class EditorStore;
class LeftPanelStore;
class PaintDeleteDialog;
class PaintEditorDialog;
class PaintImportDialog;
class PaintSwatchView;
class ShelfPaintList;
struct PaintEditorServices;

struct PaintPanelStores {
    PaintShelfStore& shelf;
    PaintToolStore& tool;
    PaintModeStore& mode;
    LeftPanelStore& leftPanel;
    EditorStore& editor;
    PaintShelfActions& actions;
};

class PaintPanel : public QWidget {
    Q_OBJECT
  public:
    PaintPanel(PaintPanelStores stores, const PaintEditorServices& editorServices,
               QWidget* parent = nullptr);
    ~PaintPanel() override;

    void choosePaint(const Paint& paint);
    void setScope(PaintScope scope);
    void setMode(PaintMode mode);
    void openEditor(std::optional<Paint> paint);
    void askDelete(const Paint& paint);
    void showImport(PendingPaintImport pending);

    QToolButton* currentTile() const { return _current; }
    QToolButton* scopeButton(PaintScope scope) const;
    QToolButton* exportButton() const { return _export; }
    QToolButton* importButton() const { return _import; }
    ShelfPaintList* shelfList() const { return _shelfList; }
    PaintSwatchView* swatchView() const { return _swatches; }
    PaintEditorDialog* editor() const { return _editor; }
    PaintDeleteDialog* deleteDialog() const { return _delete; }
    PaintImportDialog* importDialog() const { return _importDialog; }

  private:
    QWidget* makeHeader();
    QToolButton* toolButton(const QString& label, const QString& tip);
    void followTool();
    void followMode();
    void followLeftPanel();

    PaintPanelStores _s;
    QToolButton* _shelfTab = nullptr;
    QToolButton* _swatchTab = nullptr;
    QToolButton* _current = nullptr;
    QToolButton* _face = nullptr;
    QToolButton* _whole = nullptr;
    QToolButton* _eraser = nullptr;
    QToolButton* _pick = nullptr;
    QToolButton* _export = nullptr;
    QToolButton* _import = nullptr;
    QStackedWidget* _body = nullptr;
    ShelfPaintList* _shelfList = nullptr;
    PaintSwatchView* _swatches = nullptr;
    // Children of the panel; their modals cover the window.
    PaintEditorDialog* _editor = nullptr;
    PaintDeleteDialog* _delete = nullptr;
    PaintImportDialog* _importDialog = nullptr;
    bool _open = false;
    std::vector<Subscription> _watches;
};

}  // namespace tevro
