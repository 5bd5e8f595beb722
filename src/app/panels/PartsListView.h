// The list of ready-made part models: the catalogue of the interface language
// followed by the user's parts by category, one category open at a time. The
// chosen entry is previewed in the 3D view and added at the point the camera
// looks at after the preview has fallen there.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Subscription.h"
#include "core/catalog/dmeshCatalog.h"
#include "core/records/ValueRecords.h"

class QPushButton;
class QVBoxLayout;

namespace tevro {

class EditorStore;
class LeftPanelStore;
class ObjectStore;
class UserPartStore;

// The preview's part in an add, once it has been frozen for the fall.
struct PartDropPlan {
    double floorY = 0;
    // Plays the fall and calls `done` when the fall and its shake have ended.
    // Empty: the part lands at once (the view's drop effect plugs in here).
    std::function<void(std::function<void()> done)> fall;
};

// What the list needs of the 3D view, the catalogue and the part files. Every
// member may stay empty; the list then does without.
struct PartsListServices {
    // The catalogue with the user's parts; empty: no catalogue.
    std::function<DmeshCatalog()> catalog;
    std::function<void(const std::string& modelName)> setPolygon;
    std::function<void()> clearPreview;
    // Freezes the preview for the fall; nothing without a preview.
    std::function<std::optional<PartDropPlan>()> prepareDrop;
    std::function<Vec3()> cameraTarget;
    std::function<void(bool visible)> setManipulatorVisible;
    std::function<void()> openImportPanel;
    // Removes a user part's file; why it failed, or "".
    std::function<std::string(const std::string& partId)> deleteUserPartFile;
};

class PartsListView : public QWidget {
    Q_OBJECT
  public:
    PartsListView(ObjectStore& objects, EditorStore& editor, LeftPanelStore& leftPanel,
                  UserPartStore& userParts, PartsListServices hooks, QWidget* parent = nullptr);
    ~PartsListView() override;

    const std::optional<std::string>& selected() const { return _selected; }
    const std::optional<std::string>& openCategory() const { return _open; }
    bool isBusy() const { return _busy; }
    QPushButton* addButton() const { return _add; }
    QPushButton* importButton() const { return _import; }
    // The header of a category, an entry's row and its delete button (null when absent).
    QWidget* categoryHeader(const std::string& categoryId) const;
    QWidget* entryRow(const std::string& modelName) const;
    QWidget* deleteButton(const std::string& modelName) const;

    void toggleCategory(const std::string& categoryId);
    void select(const std::optional<std::string>& modelName);
    void add();
    void quickAdd(const std::string& modelName);
    void deleteUserPart(const std::string& modelName);

  private:
    void reloadCatalog();
    void rebuildRows();
    void refreshFooter();
    void followLeftPanel();
    void land(std::string modelName, std::optional<PartDropPlan> plan);
    void finishAdd(const std::string& modelName, const std::optional<double>& floorY);
    const DmeshCatalogEntry* entry(const std::string& modelName) const;

    ObjectStore& _objects;
    EditorStore& _editor;
    LeftPanelStore& _leftPanel;
    UserPartStore& _userParts;
    PartsListServices _hooks;
    DmeshCatalog _catalog;
    std::optional<std::string> _selected;
    std::optional<std::string> _open;
    bool _busy = false;
    QWidget* _rows = nullptr;
    QVBoxLayout* _rowsColumn = nullptr;
    QPushButton* _import = nullptr;
    QPushButton* _add = nullptr;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
