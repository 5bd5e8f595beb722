// One pointer move of a gizmo drag over the 2,000-part design of the scene-load
// benchmark at 1280 x 720: 20 selected parts dragged along the move arrow with
// snapping on (the moving parts' snap points against the nearby parts), in CPU
// time of the interface thread. Target: under 4 ms per event on one core. Needs
// a display: run it under xvfb-run. Prints one line per measure.
#include <QApplication>

#include <memory>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/manipulators/Manipulator.h"
#include "app/render/GlView.h"
#include "app/scene/SceneController.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "ownMeasure.h"
#include "viewBench.h"

using namespace tevro;

namespace {

constexpr int W = 1280;
constexpr int H = 720;
constexpr int MOVES = 60;
constexpr std::size_t SELECTED = 20;

void send(scene::SceneController& view, QEvent::Type type, QPointF at, Qt::MouseButton button,
          Qt::MouseButtons held) {
    QMouseEvent event(type, at, view.canvas()->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view.canvas(), &event);
}

QPointF screenOf(render::Camera& camera, const QVector3D& world) {
    camera.updateWorldMatrix();
    const QVector3D p = camera.project(world);
    return QPointF((p.x() + 1) / 2 * W, (1 - p.y()) / 2 * H);
}

int measure(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    settings.setSnapEnabled(true);
    AnnotationTextSizeStore textSize;
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        QWidget window;
        if (!bench::mountDesignView(stores, settings, textSize, window, owner, W, H)) {
            return 1;
        }
        bench::showFurniture(stores, view, QVector3D(4, 3, 4));

        // One cabinet's parts: 20 neighbours, with other parts around them to snap to.
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < SELECTED; ++i) {
            ids.push_back(stores.objects.objects()[440 + i]->id());
        }
        stores.editor.setToolMode(ToolMode::Move);
        stores.editor.selectObjects(ids);
        std::uint64_t before = view.framesRendered();
        view.requestRender();
        bench::waitFor([&] { return view.framesRendered() > before; }, 10000);

        render::Camera& camera = view.getActiveCamera();
        view.getScene().updateWorldMatrix(false, true);
        const manipulators::ArrowHandle& arrow = view.manipulator()->moveGizmo().handle(2);
        const QPointF from = screenOf(camera, arrow.coneWorldCentre());
        const QPointF to = screenOf(camera, arrow.coneWorldCentre() + QVector3D(0.3f, 0, 0));
        send(view, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        if (!view.isGizmoDragging()) {
            std::fprintf(stderr, "the press did not reach the move arrow\n");
            return 1;
        }
        double total = 0, worst = 0;
        for (int i = 1; i <= MOVES; ++i) {
            const QPointF at = from + (to - from) * (double(i) / MOVES);
            const double start = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
            send(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            const double ms = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
            total += ms;
            worst = std::max(worst, ms);
            // The view draws between two events, as at 60 events a second.
            before = view.framesRendered();
            bench::waitFor([&] { return view.framesRendered() > before; }, 10000);
        }
        send(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

        std::printf("load (1 min)                 %s\n", bench::loadAverage().c_str());
        std::printf("parts                        %d, %zu selected\n", bench::SCENE_LOAD_PARTS,
                    SELECTED);
        std::printf("move drag with snapping      %.2f ms per event (max %.2f)\n", total / MOVES,
                    worst);
        std::printf("target                       4 ms per event\n");
        std::fflush(stdout);
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "gizmoDrag", measure);
}
