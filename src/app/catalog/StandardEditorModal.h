// The editor of one standard set's stock: groups of sizes under four category
// tabs, the group and size forms, adding, duplicating and deleting, and the
// price lookup. Every change goes into the store at once; the set's file is
// written at once after a structural change and 500 ms after the last field
// edit. Built-in sets are shown read only.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <string_view>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/Modal.h"
#include "app/catalog/standardSetServices.h"
#include "core/base/Subscription.h"
#include "core/catalog/StandardSetStore.h"
#include "core/catalog/priceSearch.h"
#include "core/catalog/standardEditorModel.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tevro {

class StandardGroupForm;
class StandardSizeForm;
class TimerSource;

inline constexpr int STANDARD_EDITOR_SAVE_DELAY_MS = 500;
inline constexpr std::array<std::string_view, 4> STANDARD_EDITOR_TABS = {"lumber", "board", "cylinder",
                                                                         "diyMaterial"};

struct StandardEditorSelection {
    enum class Kind { None, Group, Size } kind = Kind::None;
    std::string key;  // a group key or a standard id
    friend bool operator==(const StandardEditorSelection&, const StandardEditorSelection&) = default;
};

class StandardEditorModal : public QObject {
    Q_OBJECT
  public:
    StandardEditorModal(QWidget* window, StandardSetStore& sets, StandardSetFileServices hooks,
                        PriceSearchHosts hosts, TimerSource* timers = nullptr);
    // A pending timed write is written at once.
    ~StandardEditorModal() override;

    std::function<void()> onClose;

    // Opening shows `setId`, or the active set without one.
    void open(const std::optional<std::string>& setId = std::nullopt);
    void close();
    bool isOpen() const;

    const std::string& setId() const { return _setId; }
    bool isReadOnly() const;
    const std::string& tab() const { return _tab; }
    const StandardEditorSelection& selection() const { return _selection; }
    std::vector<StandardGroup> groups() const;
    Modal* modal() const { return _modal; }
    StandardGroupForm* groupForm() const { return _groupForm; }
    StandardSizeForm* sizeForm() const { return _sizeForm; }
    QWidget* groupRow(const std::string& key) const;
    QWidget* sizeRow(const std::string& id) const;
    QPushButton* addButton(const std::string& targetType) const;
    QPushButton* duplicateButton() const { return _duplicate; }
    Modal* deleteConfirmation() const { return _deleteModal; }
    bool hasPendingSave() const { return _saveTimer != 0; }
    const std::vector<std::string>& groupMessages() const { return _groupMessages; }
    const std::vector<std::string>& sizeMessages() const { return _sizeMessages; }

    void chooseTab(const std::string& tab);
    void selectGroup(const std::string& key);
    void selectSize(const std::string& id);
    void addGroup(const std::string& targetType);
    void addSize(const std::string& groupKey);
    void duplicateSelected();
    void askDeleteGroup(const std::string& key);
    // From the editing pane the size reads in millimetres, from the list as the list shows it.
    void askDeleteSize(const std::string& id, bool fromPane = false);
    void confirmDelete();
    void editGroup(const StandardGroupFields& draft);
    void editSize(const Standard& draft);
    void editWeight(double typed);
    void searchPrice(const std::string& siteId, const std::string& query);

  private:
    StandardSetPtr set() const;
    std::optional<StandardGroup> selectedGroup() const;
    std::optional<StandardGroup> groupOfStandard(const Standard& standard) const;
    std::vector<std::string> setIds() const;
    void clearSelection();
    void restartSaveTimer();
    void saveNow(bool timed);
    void rebuildAll();
    void rebuildTabs();
    void rebuildList();
    void rebuildPane();
    void followStore();

    StandardSetStore& _sets;
    StandardSetFileServices _hooks;
    PriceSearchHosts _hosts;
    TimerSource& _timers;
    QPointer<Modal> _modal;
    std::string _setId;
    std::string _tab = "lumber";
    StandardEditorSelection _selection;
    std::optional<StandardGroupFields> _groupDraft;
    std::optional<Standard> _sizeDraft;
    std::optional<std::string> _expanded;
    std::vector<std::string> _groupMessages, _sizeMessages;
    std::vector<std::string> _draftGroupIds;  // the sizes the group draft was loaded from
    bool _quiet = false;                      // the editor's own multi-size writes are under way
    int _saveTimer = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    struct PendingDelete {
        bool group = false;
        std::string key;
        bool fromPane = false;
    };
    std::optional<PendingDelete> _pendingDelete;
    QPointer<Modal> _deleteModal;
    QLabel* _title = nullptr;
    QLabel* _notice = nullptr;
    QWidget* _tabRow = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listColumn = nullptr;
    QWidget* _footer = nullptr;
    QLabel* _groupCount = nullptr;
    QPushButton* _duplicate = nullptr;
    QWidget* _addButtons = nullptr;
    QWidget* _pane = nullptr;
    QVBoxLayout* _paneColumn = nullptr;
    StandardGroupForm* _groupForm = nullptr;
    StandardSizeForm* _sizeForm = nullptr;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
