// The folder and object tree: a header with the search, add, expand and
// collapse all and the folder-colour switch, over the tree of folders and
// objects. It keeps only interface state; every change to the document goes
// through the stores' actions.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/panels/LanguageTexts.h"
#include "app/panels/LayerTreeModel.h"
#include "app/panels/LayerTreeView.h"
#include "core/base/Subscription.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace tevro {

struct DesignStores;
class IconButton;
class Toggle;

// The id of the object last clicked in a tree without Shift, shared by every tree.
std::optional<std::string>& treeSelectionAnchor();

struct LayerPanelServices {
    // A plain click on an object: the scene controller selects it with its
    // group and attaches the gizmo. Without it the editor selects it alone.
    std::function<void(const std::string& objectId)> selectObject;
};

class LayerPanel : public QWidget {
    Q_OBJECT
  public:
    explicit LayerPanel(DesignStores& design, LayerPanelServices hooks = {},
                        QWidget* parent = nullptr);
    ~LayerPanel() override;

    // The list of the root's contents, and the root's own row above it.
    LayerTreeView* view() const { return _view; }
    LayerTreeView* rootView() const { return _rootView; }
    LayerTreeView* viewShowing(int row) const;
    LayerTreeModel* treeModel() const { return _model; }
    const std::unordered_set<int>& expanded() const { return _expanded; }
    const std::vector<TreeMatch>& matches() const { return _matches; }
    int matchIndex() const { return _matchIndex; }
    QLineEdit* searchField() const { return _search; }
    // "1 / 3", "No match", or empty while there is no query.
    QString searchCounterText() const;

    void expandAll();
    void collapseAll();
    void addFolder();
    void startRename(int folderId);
    void requestDeleteFolder(int folderId);
    void stepMatch(int step);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* makeHeader();
    LayerTreeView* makeList(TreeRows rows, const char* name);
    void rebuild();
    void refreshSelection();
    void refreshHeader();
    void setQuery(const QString& text);
    void recomputeMatches();
    void reveal(const TreeMatch& match);
    void openChain(int folderId);
    void onRowClick(int row, int part, Qt::KeyboardModifiers modifiers);
    void onFolderRowClick(int folderId, int part);
    void onObjectRowClick(const std::string& id, Qt::KeyboardModifiers modifiers);
    void commitRename(int folderId, const QString& text);
    TreeDragPayload payloadFor(int row) const;
    TreeSelectionState selectionState() const;

    DesignStores& _design;
    LayerPanelServices _hooks;
    LayerTreeModel* _model = nullptr;
    LayerTreeView* _rootView = nullptr;
    LayerTreeView* _view = nullptr;
    QLineEdit* _search = nullptr;
    QLabel* _counter = nullptr;
    QToolButton* _clear = nullptr;
    IconButton* _add = nullptr;
    Toggle* _colorSwitch = nullptr;
    std::unordered_set<int> _expanded{0};
    std::vector<TreeMatch> _matches;
    int _matchIndex = 0;
    TreeSelectionState _shownSelection;
    LanguageTexts _texts;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
