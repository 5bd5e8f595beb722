// The bar under the menu bar in the design and cut-list modes: the mode's
// frequent commands as sections that fold into an overflow menu when the window
// is narrow, and the side-panel toggle at its right end. It holds no document
// data: every control reads the stores and calls their actions, the menu
// commands or the 3D view.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/project/pickImageFile.h"
#include "core/base/Subscription.h"

namespace tevro {

class CaptureModeStore;
class CutListManager;
class CutListSettingsStore;
class IconButton;
class MenuController;
class PanelOpenStore;
class SettingsStore;
class SplitButton;
class ToolbarSections;
struct DesignStores;
struct SplitButtonItem;
struct ToolbarSection;

// Makes the cut list's PDF dialog over `parent` for a drawing title; the
// dialog calls `onClose` when the user closes it.
using CutListPdfDialogFactory = std::function<QWidget*(
    QWidget* parent, const std::string& drawingTitle, std::function<void()> onClose)>;

struct MainToolbarServices {
    DesignStores& design;
    PanelOpenStore& panels;
    CutListSettingsStore& cutList;
    MenuController& menu;
    CutListManager& cutListManager;
    // Without it (no capture overlay yet) the capture button stays disabled.
    CaptureModeStore* capture = nullptr;
    // The lengths shown (the kerf) follow its unit.
    SettingsStore* settings = nullptr;
    // Asks for a picture file; without it the picture item does nothing.
    std::function<void(PictureAnswer)> pickImage{};
    // The gizmo follows the tool.
    std::function<void()> updateTransformMode{};
    // Without it the PDF button stays disabled.
    CutListPdfDialogFactory pdfDialog{};
};

// The values the enable rules read, derived from the stores.
struct MainToolbarFacts {
    int selectedCount = 0;
    bool anySelectedGrouped = false;
    bool anyHidden = false;
    int selectedWithLengthAxis = 0;
    bool anySelectedMerged = false;
    bool folderColorsOn = false;
    bool canUndo = false;
    bool canRedo = false;
    // In the cut-list mode: the parts selected in its view, and whether one is cut from a board.
    int selectedCutListParts = 0;
    bool cutListPartFromBoard = false;
};
MainToolbarFacts mainToolbarFactsOf(const DesignStores& design);

// The text, then the action's key now in round brackets; the text alone when
// the action has no key.
QString tooltipWithKey(const QString& text, std::string_view actionId);

inline constexpr int MAIN_TOOLBAR_HEIGHT = 48;
inline constexpr int MAIN_TOOLBAR_COMPACT_WIDTH = 1100;

class MainToolbar : public QWidget {
    Q_OBJECT
  public:
    explicit MainToolbar(MainToolbarServices services, QWidget* parent = nullptr);
    ~MainToolbar() override;

    ToolbarSections* sections() const { return _sections; }
    SplitButton* addButton() const { return _add; }
    QWidget* pdfDialog() const { return _pdfDialog; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    std::vector<ToolbarSection> designSections();
    std::vector<ToolbarSection> cutListSections();
    IconButton* commandButton(const char* name, const char* icon, const char* labelKey,
                              const char* tipKey, const char* actionId,
                              std::function<void()> run,
                              std::function<bool(const MainToolbarFacts&)> disabled);
    IconButton* toggleButton(const char* name, const char* icon, const char* labelKey,
                             const char* onTipKey, const char* offTipKey,
                             std::function<void()> run, std::function<bool()> on);
    QWidget* makeAddButton();
    std::vector<SplitButtonItem> addItems(const std::vector<std::string>& keys);
    QWidget* makeKerfField();
    void refresh();
    void followCutList();
    void setTool(ToolMode tool);
    void pickPicture();
    void rearrange();
    void openPdf();

    MainToolbarServices _s;
    ToolbarSections* _sections = nullptr;
    IconButton* _panelToggle = nullptr;
    SplitButton* _add = nullptr;
    QPointer<QWidget> _pdfDialog;
    // Each control's state from the facts, set on every change of the stores.
    std::vector<std::function<void(const MainToolbarFacts&)>> _refreshers;
    int _cutListParts = 0;
    bool _cutListPartFromBoard = false;
    bool _cutListMode = false;
    bool _rebuildPending = false;
    Subscription _cutListChanges;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
