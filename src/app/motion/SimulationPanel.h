// The working area of movable mode, left of the 3D view: the folder and object
// tree, and the motion column with one page per slide holding its groups and
// their targets, dragged and dropped between groups and pages, with the
// editor of the selected group or of the open page's stay below. Its view
// state (expanded groups, renaming, menus) starts empty at every mount.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/motion/simulationOperations.h"
#include "app/panels/LanguageTexts.h"
#include "core/base/Subscription.h"

class QLabel;
class QMimeData;
class QScrollArea;
class QStackedWidget;

namespace tevro {

class ContextMenu;
class GroupDragChip;
class IconButton;
class MotionEmptyState;
class MovableGroupEditor;
class SimulationTreeView;
class SlideStayEditor;

inline constexpr int SIM_OBJECT_COLUMN_PX = 300;
inline constexpr int SIM_GROUP_COLUMN_PX = 320;

struct SimulationPanelSources {
    SimulationServices context;
    // The object-tree column; the folder tree of the design when not given.
    std::function<QWidget*(QWidget* parent)> objectTree;
};

class SimulationPanel : public QWidget {
    Q_OBJECT
  public:
    explicit SimulationPanel(SimulationPanelSources sources, QWidget* parent = nullptr);
    ~SimulationPanel() override;

    SimulationServices& context() { return _c; }
    bool locked() const;
    const std::set<std::string>& expandedGroups() const { return _expanded; }

    void expandAll();
    void collapseAll();
    void addMotion(const std::string& kind);
    void openPage(int slideId);
    void startRenameGroup(const std::string& groupId);
    void startRenameSlide(int slideId);
    // The context menus as the right click opens them, at a point of the screen.
    void openGroupMenu(const std::string& groupId, const QPoint& globalPos);
    void openSlideMenu(int slideId, const QPoint& globalPos);
    ContextMenu* contextMenu() const { return _menu.get(); }
    // A drop on a row of the motion tree (-1: the column's free area).
    void dropOnRow(int row, const QMimeData& data, Qt::KeyboardModifiers modifiers,
                   std::optional<int> zone = std::nullopt);

    SimulationTreeView* tree() const { return _tree; }
    QWidget* objectColumn() const { return _objectColumn; }
    QWidget* motionColumn() const { return _motionColumn; }
    MotionEmptyState* fullEmptyState() const { return _emptyFull; }
    QLabel* targetHint() const { return _hint; }
    MovableGroupEditor* groupEditor() const { return _groupEditor; }
    SlideStayEditor* stayEditor() const { return _stayEditor; }
    GroupDragChip& dragChip() const { return *_chip; }
    IconButton* addRotateButton() const { return _addRotate; }
    IconButton* addMoveButton() const { return _addMove; }
    // The row of a page header, group or target; -1 when not shown.
    int rowOfPage(int slideId) const;
    int rowOfGroup(const std::string& groupId) const;
    int rowOfTarget(const std::string& groupId, const std::string& objectId) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* makeHeader();
    void sync();
    void syncRows();
    void syncEditor();
    void onRowClick(int row, int part, Qt::KeyboardModifiers modifiers);
    void commitRename(const QString& text);
    void showMenu(const QPoint& globalPos, std::vector<struct ContextMenuItem> items);
    QString groupLabel(const std::string& groupId) const;

    SimulationServices _c;
    std::set<std::string> _expanded;
    std::optional<std::string> _renamingGroup;
    std::optional<int> _renamingSlide;
    std::unique_ptr<ContextMenu> _menu;
    std::unique_ptr<GroupDragChip> _chip;

    QWidget* _objectColumn = nullptr;
    QWidget* _motionColumn = nullptr;
    QLabel* _title = nullptr;
    IconButton* _addRotate = nullptr;
    IconButton* _addMove = nullptr;
    QStackedWidget* _pages = nullptr;
    SimulationTreeView* _tree = nullptr;
    MotionEmptyState* _emptyFull = nullptr;
    QScrollArea* _editorArea = nullptr;
    QStackedWidget* _editors = nullptr;
    QLabel* _hint = nullptr;
    MovableGroupEditor* _groupEditor = nullptr;
    SlideStayEditor* _stayEditor = nullptr;
    QWidget* _noEditor = nullptr;
    LanguageTexts _texts;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
