// The left panel's "Add material" tab: the standard sets of the interface
// region, their categories as tabs, groups of sizes by name and the rows of the
// open group. The picked size is previewed in the 3D view and added where the
// view looks after its fall, or it replaces the selected stock objects.
#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/catalog/standardPanelModel.h"
#include "app/panels/PropertyPanelServices.h"
#include "core/base/Subscription.h"
#include "core/records/ObjectRecord.h"
#include "core/records/Standard.h"
#include "core/records/ValueRecords.h"

class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tevro {

class Button;
class EditorStore;
class ExtrudeInitDialog;
class IconButton;
class LeftPanelStore;
class LocalStorage;
class ObjectStore;
class PatternImportDialog;
class StandardSetStore;
class Toggle;

// The preview's piece frozen for the fall.
struct StandardDropPlan {
    // Plays the fall and calls `done` once it and its shake have ended; empty: lands at once.
    std::function<void(std::function<void()> done)> fall;
};

struct StandardReplacement {
    std::string id;
    Standard standard;
    std::string setId;
};

// What the panel needs of the 3D view and the rest of the program; every
// member may stay empty and the panel then does without.
struct StandardPanelServices {
    std::function<void(const Standard&, const std::string& setId)> setStandard;
    std::function<void(const std::vector<ObjectRecord>& targets)> setReplaceMode;
    std::function<void()> clearStandard;
    std::function<std::optional<StandardDropPlan>()> prepareDrop;
    std::function<std::vector<StandardReplacement>()> acceptReplace;
    std::function<double(const Standard&)> floorOffset;
    std::function<Vec3()> cameraTarget;
    std::function<void(bool visible)> setManipulatorVisible;
    // The "Parts" tab's list, and the count its tab shows.
    std::function<QWidget*(QWidget* parent)> partsList;
    std::function<int()> partsCount;
    std::function<void(SvgFileAnswer)> openSvg;
    // Shows the set manager over `window`; `closed` runs when it closes.
    std::function<void(QWidget* window, std::function<void()> closed)> openSetManager;
};

class StandardPanel : public QWidget {
    Q_OBJECT
  public:
    StandardPanel(StandardSetStore& sets, ObjectStore& objects, EditorStore& editor,
                  LeftPanelStore& leftPanel, LocalStorage* storage, StandardPanelServices hooks,
                  QWidget* parent = nullptr);
    ~StandardPanel() override;

    const std::string& category() const { return _category; }
    const std::optional<std::string>& pickedId() const { return _pickedId; }
    const std::optional<std::string>& openGroup() const { return _openGroup; }
    bool replaceMode() const { return _replaceMode; }
    bool isBusy() const { return _busy; }
    bool isSetManagerOpen() const { return _setManagerOpen; }
    StandardTabLayout tabLayout() const { return _tabLayout; }
    // The picked standard with its entered values in effect.
    std::optional<Standard> effective() const;
    const std::map<std::string, ExtrudeInitValues>& initValues() const { return _initValues; }

    QToolButton* tab(const std::string& category) const;
    QComboBox* setSelector() const { return _setSelector; }
    IconButton* setManagerButton() const { return _manager; }
    QWidget* groupHeader(const std::string& name) const;
    QWidget* sizeRow(const std::string& standardId) const;
    QLabel* emptyText() const;
    Toggle* replaceToggle() const { return _replace; }
    Button* addButton() const { return _add; }
    Button* applyButton() const { return _apply; }
    ExtrudeInitDialog* extrudeInitDialog() const { return _initDialog; }
    PatternImportDialog* outlineDialog() const { return _outlineDialog; }
    QWidget* partsList() const { return _parts; }

    void chooseCategory(const std::string& category);
    void toggleStandardGroup(const std::string& name);
    void pickRow(const std::string& standardId);
    void setReplaceMode(bool on);
    void addPickedStandard();
    void quickAdd(const std::string& standardId);
    void applyStandardReplace();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<Standard> standards() const;
    std::optional<Standard> picked() const;
    std::vector<ObjectRecord> targets() const;
    std::string activeSetId() const;

    void buildHeader(QVBoxLayout* column);
    void buildTabs(QVBoxLayout* column);
    void buildBottomBar(QVBoxLayout* column);
    void refresh();
    void refreshSetSelector();
    // The richest tab layout the width allows whose labels all fit whole.
    void refreshTabs();
    void showTabs();
    bool tabsFit() const;
    void rebuildGroups();
    void refreshBottomBar();
    void refreshPreview();
    void fitVisibleCategory();
    void followLeftPanel();
    void setPicked(std::optional<std::string> id);
    void pickStandard(const std::optional<Standard>& standard);
    void deleteDialogs();
    void openExtrudeInit(const Standard& standard);
    void closeExtrudeInit();
    void openOutline(const Standard& standard);
    void closeOutline();
    void writeInitNumber(double number);
    void writeInitText(const std::string& text);
    void setInitValues(const std::string& id, const std::optional<ExtrudeInitValues>& values);
    void runAdd(const Standard& standard);
    void land(const Standard& standard, const std::string& setId);

    StandardSetStore& _sets;
    ObjectStore& _objects;
    EditorStore& _editor;
    LeftPanelStore& _leftPanel;
    LocalStorage* _storage;
    StandardPanelServices _hooks;

    std::string _category;
    std::optional<std::string> _pickedId;
    std::optional<std::string> _openGroup;
    bool _replaceMode = false;
    bool _setManagerOpen = false;
    bool _busy = false;
    bool _open = false;
    StandardTabLayout _tabLayout = StandardTabLayout::Full;
    std::map<std::string, ExtrudeInitValues> _initValues;
    std::optional<std::optional<ExtrudeInitValues>> _valuesBeforeDialog;
    std::optional<std::optional<FreeformOutline>> _outlineBeforeDialog;
    std::optional<std::string> _dialogStandardId;
    int _partsCount = 0;
    // What the preview was last told, so unchanged input does not rebuild it.
    struct PreviewInput {
        std::optional<Standard> standard;
        std::string setId;
        std::vector<ObjectRecord> replaceTargets;
        friend bool operator==(const PreviewInput&, const PreviewInput&) = default;
    };
    std::optional<PreviewInput> _previewShown;

    QLabel* _headerText = nullptr;
    QComboBox* _setSelector = nullptr;
    IconButton* _manager = nullptr;
    QWidget* _tabRow = nullptr;
    std::map<std::string, QToolButton*> _tabs;
    QStackedWidget* _pages = nullptr;
    QWidget* _groupPage = nullptr;
    QWidget* _rows = nullptr;
    QVBoxLayout* _rowsColumn = nullptr;
    QWidget* _parts = nullptr;
    QWidget* _bottomBar = nullptr;
    Toggle* _replace = nullptr;
    Button* _add = nullptr;
    Button* _apply = nullptr;
    ExtrudeInitDialog* _initDialog = nullptr;
    PatternImportDialog* _outlineDialog = nullptr;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
