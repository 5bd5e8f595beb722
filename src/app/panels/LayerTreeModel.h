// The rows of the folder tree as a flat Qt model: the root and the contents
// of the open folders, each with the looks the stores give it. The panel
// hands it a fresh index whenever folders, objects or the selection change.
#pragma once

#include <QAbstractListModel>

#include <functional>
#include <unordered_set>

#include "core/model/layerTree.h"

namespace tevro {

// How one row is drawn.
struct TreeRowLook {
    bool selected = false;
    bool active = false;
    bool locked = false;  // through itself or a folder above
    bool hidden = false;  // a folder hidden through itself or a folder above
    bool emptyFolder = false;
    bool expanded = false;
    bool colorMode = false;
    bool shownBox = false;  // the visibility box's check
    bool ownLocked = false;
};

// What the looks are computed from, besides the index.
struct TreeSelectionState {
    std::vector<std::string> selectedObjectIds;
    std::optional<int> selectedFolderId;
    int activeLayerId = 0;
};

class LayerTreeModel : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role { KindRole = Qt::UserRole + 1, FolderIdRole, ObjectIdRole, DepthRole, TypeLabelRole };

    explicit LayerTreeModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setContent(LayerTreeIndex index, const std::unordered_set<int>& expanded,
                    const TreeSelectionState& selection);

    const LayerTreeIndex& treeIndex() const { return _index; }
    const std::vector<TreeRow>& rows() const { return _rows; }
    const TreeRow& row(int i) const { return _rows[static_cast<std::size_t>(i)]; }
    TreeRowLook look(int i) const;
    // -1 when the row is not shown.
    int rowOfFolder(int folderId) const;
    int rowOfObject(const std::string& objectId) const;

    // A rename typed into the editor, not yet trimmed.
    std::function<void(int folderId, const QString& text)> onRename;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  private:
    LayerTreeIndex _index;
    std::vector<TreeRow> _rows;
    std::unordered_set<int> _expanded;
    std::unordered_set<std::string> _selectedObjects;
    std::unordered_set<int> _selectedAncestors;
    TreeSelectionState _selection;
};

}  // namespace tevro
