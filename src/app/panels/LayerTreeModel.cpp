// Rows and looks of the folder tree.
#include "app/panels/LayerTreeModel.h"

#include "core/model/layerList.h"

namespace tevro {

// Flattens the folder tree into rows for Qt and works out how each row looks. New content replaces
// the old as a whole inside a model reset, so row numbers, indexes and row references from before
// must not be used afterwards. The index is stored first because the selected ancestors and the
// rows are derived from it. Names are read from the index on demand, and an edited name goes out
// through onRename and returns with the next content.
void LayerTreeModel::setContent(LayerTreeIndex index, const std::unordered_set<int>& expanded,
                                const TreeSelectionState& selection) {
    beginResetModel();
    _index = std::move(index);
    _expanded = expanded;
    _selection = selection;
    _selectedObjects = {selection.selectedObjectIds.begin(), selection.selectedObjectIds.end()};
    _selectedAncestors = selectedAncestorFolders(_index, selection.selectedObjectIds);
    _rows = visibleTreeRows(_index, _expanded);
    endResetModel();
}

// Objects fill in only selected and locked; the other flags keep their false defaults. Both locked
// and hidden include the folders above, while ownLocked and shownBox tell a folder's own setting.
TreeRowLook LayerTreeModel::look(int i) const {
    const TreeRow& r = row(i);
    const std::vector<LayerRecord>& layers = _index.layers();
    TreeRowLook look;
    if (r.kind == TreeRowKind::Object) {
        const TreeObject* object = _index.object(r.objectId);
        look.selected = _selectedObjects.contains(r.objectId);
        look.locked = object && isObjectEffectivelyLocked(layers, r.folderId, object->locked);
        return look;
    }
    const LayerRecord* folder = _index.folder(r.folderId);
    look.selected = _selection.selectedFolderId == r.folderId;
    // A folder also counts as active when a selected object lies somewhere below it, so a closed
    // folder still hints at the selection inside.
    look.active = _selection.activeLayerId == r.folderId || _selectedAncestors.contains(r.folderId);
    look.locked = isObjectEffectivelyLocked(layers, r.folderId, false);
    look.hidden = !isObjectEffectivelyVisible(layers, r.folderId, true);
    look.emptyFolder = !_index.holdsAnything(r.folderId);
    look.expanded = _expanded.contains(r.folderId);
    look.colorMode = folder && folder->colorMode;
    look.ownLocked = folder && folder->locked;
    if (r.folderId == ROOT_LAYER_ID) {
        // The root's box sums up the folders directly below it: one visible folder checks it, and
        // with no folders it stays unchecked.
        look.shownBox = false;
        for (int child : _index.childFolders(ROOT_LAYER_ID)) {
            look.shownBox = look.shownBox || _index.folder(child)->visible;
        }
    } else {
        look.shownBox = folder && folder->visible;
    }
    return look;
}

// Searches the visible rows only, so a folder inside a closed one gives -1 although it exists.
int LayerTreeModel::rowOfFolder(int folderId) const {
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].kind == TreeRowKind::Folder && _rows[i].folderId == folderId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int LayerTreeModel::rowOfObject(const std::string& objectId) const {
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].kind == TreeRowKind::Object && _rows[i].objectId == objectId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int LayerTreeModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, and answering with the full count for a valid parent
    // would make the tree view nest the list in itself.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant LayerTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const TreeRow& r = row(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (r.kind == TreeRowKind::Folder) {
                const LayerRecord* folder = _index.folder(r.folderId);
                return folder ? QString::fromStdString(folder->name) : QString();
            } else {
                const TreeObject* object = _index.object(r.objectId);
                return object ? QString::fromStdString(shortenTreeName(object->displayName))
                              : QString();
            }
        case TypeLabelRole:
            // Folder rows find no object here and so get no label.
            if (const TreeObject* object = _index.object(r.objectId)) {
                return QString::fromStdString("[" + treeTypeLabel(object->type) + "]");
            }
            return {};
        case KindRole:
            return static_cast<int>(r.kind);
        case FolderIdRole:
            return r.folderId;
        case ObjectIdRole:
            return QString::fromStdString(r.objectId);
        case DepthRole:
            return r.depth;
        default:
            return {};
    }
}

// Makes folder names editable and object names not.
Qt::ItemFlags LayerTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (index.isValid() && row(index.row()).kind == TreeRowKind::Folder) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

// Leaves the model as it is and hands the text on, since the store holds the name. True means the
// text was passed on, not that the name has changed.
bool LayerTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !onRename) {
        return false;
    }
    onRename(row(index.row()).folderId, value.toString());
    return true;
}

}  // namespace tevro
