// The set manager: the standard sets of the interface region with their
// counts, and the roads to create, rename, delete, import, export and edit
// them. Sets change through the store; user set files are written right after.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/Modal.h"
#include "app/catalog/standardSetServices.h"
#include "core/base/Subscription.h"
#include "core/catalog/importStandardSet.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace tevro {

class Button;
class IconButton;
class RegionAskDialog;
class StandardSetCreateDialog;
class StandardSetStore;

// An import waiting for the region question.
struct PendingImport {
    std::string fileName;
    std::string text;
    RegionGuess guess;
};

class StandardSetManagerModal : public QObject {
    Q_OBJECT
  public:
    StandardSetManagerModal(QWidget* window, StandardSetStore& sets, StandardSetFileServices hooks);
    ~StandardSetManagerModal() override;

    std::function<void()> onClose;
    // Opens the standard editor on a set; empty: the edit buttons do nothing.
    std::function<void(const std::string& setId)> openEditor;

    void setOpen(bool open);
    bool isOpen() const;

    // The region's sets in store order.
    std::vector<std::string> listedIds() const;
    QWidget* row(const std::string& setId) const;
    // A row's button: "edit", "export", "rename", "delete", "commit" or "cancel".
    IconButton* rowButton(const std::string& setId, const std::string& which) const;
    QLineEdit* renameField() const;
    const std::optional<std::string>& renamingId() const { return _renamingId; }
    Modal* modal() const { return _modal; }
    QLabel* countText() const { return _count; }
    Button* importButton() const { return _import; }
    Button* createButton() const { return _create; }
    StandardSetCreateDialog* createDialog() const { return _createDialog; }
    RegionAskDialog* regionDialog() const { return _regionDialog; }
    Modal* deleteConfirmation() const { return _deleteModal; }
    const std::optional<PendingImport>& pendingImport() const { return _pendingImport; }

    void startRename(const std::string& setId);
    void commitRename();
    void cancelRename();
    void askDelete(const std::string& setId);
    void confirmDelete();
    void startImport();
    void exportSet(const std::string& setId);
    void openCreate();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();
    void importText(const std::string& fileName, const std::string& text,
                    const std::optional<std::string>& region);
    void importFailed(const std::string& reason);

    StandardSetStore& _sets;
    StandardSetFileServices _hooks;
    QPointer<Modal> _modal;
    QLabel* _count = nullptr;
    Button* _import = nullptr;
    Button* _create = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listColumn = nullptr;
    std::optional<std::string> _renamingId;
    QString _renameText;
    struct PendingDelete {
        std::string id, name;
    };
    std::optional<PendingDelete> _pendingDelete;
    std::optional<PendingImport> _pendingImport;
    QPointer<Modal> _deleteModal;
    QLabel* _deleteBody = nullptr;
    StandardSetCreateDialog* _createDialog = nullptr;
    RegionAskDialog* _regionDialog = nullptr;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
