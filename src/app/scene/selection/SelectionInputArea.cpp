// The box drawn over the view for an area selection, and the selection it
// gives the store while it is dragged.
#include "app/scene/selection/SelectionInput.h"

#include <QWidget>

#include "app/manipulators/HoverRenderer.h"
#include "app/render/Camera.h"
#include "app/render/GlView.h"
#include "app/scene/PickableFolders.h"
#include "app/scene/SceneController.h"
#include "app/scene/screenRect.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"

namespace tevro::scene {

// The rectangle drawn over the view while a box is dragged.
class SelectionBox : public QWidget {
  public:
    explicit SelectionBox(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("background-color: rgba(0, 120, 212, 38); border: 1px solid #0078d4;");
    }
};

void SelectionInput::createSelectionBox() {
    removeSelectionBox();
    if (!_view.canvas()) {
        return;
    }
    _selectionBox = new SelectionBox(_view.canvas()->parentWidget());
    _selectionBox->raise();
    _selectionBox->show();
}

void SelectionInput::removeSelectionBox() {
    delete _selectionBox.data();
    _selectionBox = nullptr;
}

std::optional<QRect> SelectionInput::selectionBoxRect() const {
    if (!_selectionBox) {
        return std::nullopt;
    }
    return _selectionBox->geometry();
}

void SelectionInput::updateSelectionBoxGeometry(QPointF canvasPx) {
    if (!_selectionBox || !_view.canvas()) {
        return;
    }
    const ScreenRect r = ScreenRect::spanning(_areaSelect.start, canvasPx);
    const QPoint origin = _view.canvas()->mapTo(_view.canvas()->parentWidget(), QPoint(0, 0));
    _selectionBox->setGeometry(QRect(QPoint(int(r.left), int(r.top)) + origin,
                                     QSize(int(r.right - r.left), int(r.bottom - r.top))));
}

void SelectionInput::updateAreaSelectionPreview(QPointF canvasPx, bool shift) {
    if (!_view.canvas() || !_stores.editor) {
        return;
    }
    const ScreenRect rect = ScreenRect::spanning(_areaSelect.start, canvasPx);
    const double w = _view.canvas()->width();
    const double h = _view.canvas()->height();
    if (w <= 0 || h <= 0) {
        return;
    }
    _view.getActiveCamera().updateWorldMatrix();
    const QMatrix4x4 viewProjection = _view.getActiveCamera().projectionMatrix() *
                                      _view.getActiveCamera().worldMatrix().inverted();
    // The ids' strings are kept from move to move, so that they rarely allocate.
    std::vector<std::string>& touched = _areaSelect.touched;
    std::size_t count = 0;
    bool grouped = false;
    static const std::vector<LayerRecord> NO_LAYERS;
    PickableFolders folders(_stores.layers ? _stores.layers->state().layers : NO_LAYERS);
    _areaSelect.crossings.begin(viewProjection, w, h, rect);
    const std::vector<MeshRegistry::Registered> meshes = _view.currentMeshes();
    for (std::size_t slot = 0; slot < meshes.size(); ++slot) {
        const MeshRegistry::Registered& r = meshes[slot];
        if (!r.node || !r.node->visible || !r.model || !folders.pickable(r.model->record())) {
            continue;
        }
        if (_areaSelect.crossings.crosses(slot, *r.node)) {
            if (count == touched.size()) {
                touched.push_back(r.id);
            } else {
                touched[count] = r.id;
            }
            ++count;
            grouped = grouped || r.model->record().groupId != 0;
        }
    }
    touched.resize(count);
    std::vector<std::string> expanded;
    if (grouped) {
        expanded =
            _view.expandWithGroupMembers(touched);  // each mesh is met once: no group, no change
    }
    const std::vector<std::string>& found = grouped ? expanded : touched;
    std::vector<std::string> added;
    if (shift) {
        added = SceneController::unionSelectionIds(_areaSelect.baseIds, found);
    }
    const std::vector<std::string>& next = shift ? added : found;
    if (areaSelectionUnchanged(next)) {
        return;
    }
    struct Previewing {
        bool& flag;
        ~Previewing() { flag = false; }
    } previewing{_areaSelect.previewing = true};
    _stores.editor->selectObjects(next);
    _areaSelect.lastIds = next;  // into the last move's strings
    // The store's listener has followed the selection, unless it listens to
    // another store (stores connected after the mount) or to none.
    const auto& selected = _stores.editor->state().selectedObjectIds;
    if (!_view.seenEditor() || _view.seenEditor()->selectedObjectIds != selected) {
        _view.updateHighlights();
    }
}

bool SelectionInput::areaSelectionUnchanged(const std::vector<std::string>& next) const {
    // Selecting them again would change nothing in the store, yet every
    // listener would run (highlights, the gizmo over the whole selection).
    const EditorState& state = _stores.editor->state();
    return _areaSelect.lastIds == next && state.selectedObjectIds == next &&
           !state.selectedFolderId && state.maniLocate == 1;
}

void SelectionInput::endAreaSelection(QPointF canvasPx, bool shift, bool select) {
    removeSelectionBox();
    if (!select || !_stores.editor) {
        return;
    }
    if (_stores.editor->state().toolMode == ToolMode::Edge) {
        if (_hoverRenderer) {
            _hoverRenderer->hide();
        }
        performAreaEdgeSelection(canvasPx, shift);
        return;
    }
    updateAreaSelectionPreview(canvasPx, shift);
}

}  // namespace tevro::scene
