// The one 3D scene dressed for paper while a print view draws it: white
// background, no floor decorations, the view's folder visibility, annotations
// sized for the paper, flat annotations seen edge-on hidden; everything put
// back afterwards.
#pragma once

#include <QSize>
#include <QVector3D>

#include <functional>
#include <optional>
#include <vector>

#include "core/cutlist/printViewCamera.h"

namespace tevro {

class LayerStore;
class ObjectStore;

namespace render {
class Camera;
}
namespace scene {
class SceneController;
}

// What a print view draws: the scene controller and the document's folders and objects.
struct PrintSceneAccess {
    scene::SceneController& scene;
    LayerStore& layers;
    const ObjectStore& objects;
};

struct PrintSceneOptions {
    bool hideDecorations = true;
};

// Undoes the changes in reverse order; restoring twice does nothing more.
class PrintSceneRestore {
  public:
    PrintSceneRestore() = default;
    ~PrintSceneRestore() { restore(); }
    PrintSceneRestore(PrintSceneRestore&& other) noexcept : _undo(std::move(other._undo)) {
        other._undo.clear();
    }
    PrintSceneRestore& operator=(PrintSceneRestore&&) = delete;
    PrintSceneRestore(const PrintSceneRestore&) = delete;
    PrintSceneRestore& operator=(const PrintSceneRestore&) = delete;

    void add(std::function<void()> undo) { _undo.push_back(std::move(undo)); }
    void restore();

  private:
    std::vector<std::function<void()>> _undo;
};

// `size`: the screen size the annotations are laid out for (with a camera only).
PrintSceneRestore preparePrintScene(const PrintSceneAccess& access,
                                    const std::optional<std::vector<int>>& visibleLayerIds,
                                    render::Camera* camera, QSize size,
                                    PrintSceneOptions options = {});

// Whether a flat annotation whose world up axis is `up` is seen edge-on along `view`.
bool isSeenEdgeOn(const QVector3D& up, const QVector3D& view);

// The box around every visible object mesh; the unit box at the origin when there is none.
PrintBounds visibleObjectsBounds(const PrintSceneAccess& access);

}  // namespace tevro
