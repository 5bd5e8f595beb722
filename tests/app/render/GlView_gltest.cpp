// The on-screen view: frame callbacks render into the canvas that each repaint
// shows, and moving the view to another window (a new context) draws the same.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/GlView.h"
#include "app/render/Scene.h"
#include "app/render/primitives.h"

namespace tevro::render {
namespace {

// Handles events in slices of up to 20 ms until the window is exposed, or gives up after 5 s and
// returns false. windowHandle() is null until the native window exists, so it is tested before
// each use.
bool waitForExposed(QWidget& w) {
    QElapsedTimer timer;
    timer.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return w.windowHandle() && w.windowHandle()->isExposed();
}

TEST(GlView, FrameCallbacksRenderWhatTheViewShows) {
    Scene scene;
    scene.background = colorFromHex(0x204060);
    auto m = std::make_shared<Material>(Shading::Unlit, colorFromHex(0xFF8000));
    scene.add(makeMesh(std::make_shared<Geometry>(planeMeshData(1, 2)), m));
    OrthographicCamera camera(-1, 1, 1, -1, 0.1f, 10);
    camera.position = QVector3D(0, 0, 5);

    auto first = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(first.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new GlView;
    int contexts = 0;
    view->onContextReady = [&] { ++contexts; };
    // Adding the view to the layout makes it a child of the widget, which then owns it; the raw
    // pointer is good only as long as the window holding the view lives.
    layout->addWidget(view);
    first->resize(160, 120);
    first->show();
    ASSERT_TRUE(waitForExposed(*first));

    int frames = 0;
    std::function<void(double)> loop = [&](double) {
        // Asking again before rendering leaves a callback pending after every frame, so the grab
        // in the second window renders without a new request from the test.
        view->frames().requestFrame(loop);
        ++frames;
        // Size and pixel ratio are read afresh in each frame, so the canvas fits whichever window
        // holds the view at that moment.
        view->renderer().setSize(view->size());
        view->renderer().setPixelRatio(float(view->devicePixelRatioF()));
        view->renderer().render(scene, camera);
    };
    view->frames().requestFrame(loop);
    QImage shown = view->grabFramebuffer();
    EXPECT_GE(frames, 1);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(0xFF8000));
    EXPECT_EQ(QColor(shown.pixel(4, 4)), QColor(0x204060));

    // Into another window: the old context goes, and the next frame uploads again.
    auto second = std::make_unique<QWidget>();
    auto* otherLayout = new QVBoxLayout(second.get());
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->addWidget(view);
    second->resize(160, 120);
    second->show();
    ASSERT_TRUE(waitForExposed(*second));
    // The view must have moved to the second layout by now: destroying a widget deletes the
    // children it still has.
    first.reset();
    shown = view->grabFramebuffer();
    EXPECT_EQ(contexts, 2);
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(0xFF8000));
}

}  // namespace
}  // namespace tevro::render
