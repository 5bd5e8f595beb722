// The work one pointer move does over the 2,000-part design of the scene-load
// benchmark, in the view at 1280 x 720: the hover pick (faces with the move
// tool; vertices, then faces with a dimension tool) and the live box-selection
// preview of a drag, in CPU time of the interface thread. Each should stay under
// 4 ms on one core, well inside a 60 fps frame. Needs a display: run it under xvfb-run. Prints one line per measure.
#include <QApplication>

#include <memory>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <functional>
#include <vector>

#include "app/render/GlView.h"
#include "app/scene/SceneController.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "ownMeasure.h"
#include "viewBench.h"

using namespace tevro;

using bench::cpuMs;
using bench::loadAverage;
using bench::waitFor;

namespace {

constexpr int W = 1280;
constexpr int H = 720;
constexpr int MOVES = 40;

using Timing = bench::MoveTiming;

Timing timePerMove(scene::SceneController& view, const std::function<void(QPointF)>& move) {
    return bench::timePerMove(view, W, H, MOVES, move);
}

QPointF ndcOf(QPointF px) {
    return QPointF(px.x() / W * 2 - 1, -(px.y() / H) * 2 + 1);
}

int measure(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    AnnotationTextSizeStore textSize;
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        QWidget window;
        if (!bench::mountDesignView(stores, settings, textSize, window, owner, W, H)) {
            return 1;
        }
        bench::showFurniture(stores, view, QVector3D(9, 7, 9));

        const Timing faces = timePerMove(
            view, [&](QPointF at) { view.updateHoverHighlight(ndcOf(at), W, H, false); });
        stores.editor.setToolMode(ToolMode::AddDimension);
        const Timing vertices = timePerMove(
            view, [&](QPointF at) { view.updateHoverHighlight(ndcOf(at), W, H, false); });
        stores.editor.setToolMode(ToolMode::Move);

        // A press on empty space arms the box; each move rewrites the selection.
        const QPointF press(5, 5);
        QMouseEvent down(QEvent::MouseButtonPress, press, view.canvas()->mapToGlobal(press),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.canvas(), &down);
        std::size_t selected = 0;
        const Timing box = timePerMove(view, [&](QPointF at) {
            view.updateAreaSelectionPreview(at, false);
            selected = std::max(selected, stores.editor.state().selectedObjectIds.size());
        });

        std::printf("load (1 min)                 %s\n", loadAverage().c_str());
        std::printf("parts                        %d\n", bench::SCENE_LOAD_PARTS);
        std::printf("hover pick, faces            %.2f ms per move (max %.2f)\n", faces.meanMs,
                    faces.maxMs);
        std::printf("hover pick, vertices + faces %.2f ms per move (max %.2f)\n",
                    vertices.meanMs, vertices.maxMs);
        std::printf("box selection preview        %.2f ms per move (max %.2f, up to %zu parts)\n",
                    box.meanMs, box.maxMs, selected);
        std::printf("target                       4 ms per move\n");
        std::fflush(stdout);
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "pointerMove", measure);
}
