// The rectangle paint preview per pointer move over the 2,000-part design of
// the scene-load benchmark, in the view at 1280 x 720, in CPU time of the
// interface thread: the targets under the growing box and, when they change,
// the painted copies of their materials. Target: under 8 ms per move. Needs a
// display: run it under xvfb-run. Prints one line per measure.
#include <QApplication>

#include <memory>

#include <cstdio>

#include "app/scene/SceneController.h"
#include "app/scene/ViewPainter.h"
#include "app/scene/screenRect.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/paint/PaintToolStore.h"
#include "ownMeasure.h"
#include "viewBench.h"

using namespace tevro;

namespace {

constexpr int W = 1280;
constexpr int H = 720;
constexpr int MOVES = 40;

int measure(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    AnnotationTextSizeStore textSize;
    LeftPanelStore leftPanel(storage);
    PaintToolStore paintTool(storage);
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        QWidget window;
        view.connectStores({&stores.objects, &stores.editor, &stores.layers, &stores.appMode,
                            &settings, &textSize, &leftPanel, nullptr, nullptr, &paintTool,
                            &stores.commands});
        if (!bench::mountView(window, owner, W, H)) {
            return 1;
        }
        bench::showFurniture(stores, view, QVector3D(9, 7, 9));
        leftPanel.activateTab(LeftPanelTab::Paint);
        paintTool.setActiveTool({PaintToolKind::Paint, "p", {0.2, 0.4, 0.8}, "Blue"});
        view.viewPainter().resolvePaint = [](const std::string&) {
            return std::optional<scene::ViewPaint>(scene::ViewPaint{{{0.2, 0.4, 0.8}, "flat"}, "Blue", ""});
        };

        const bench::MoveTiming preview = bench::timePerMove(view, W, H, MOVES, [&](QPointF at) {
            view.viewPainter().updateAreaPaintPreview(
                scene::ScreenRect::spanning(QPointF(5, 5), at), W, H);
        });
        view.viewPainter().clearAreaPaintPreview();
        std::printf("load (1 min)                 %s\n", bench::loadAverage().c_str());
        std::printf("parts                        %d\n", bench::SCENE_LOAD_PARTS);
        std::printf("rectangle paint preview      %.2f ms per move (max %.2f)\n", preview.meanMs,
                    preview.maxMs);
        std::printf("target                       8 ms per move\n");
        std::fflush(stdout);
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "paintPreview", measure);
}
