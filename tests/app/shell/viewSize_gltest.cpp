// The 3D view in the application root on a real window: after every mode
// change the canvas, the renderer, the camera and the framebuffer have the
// size of the view's place in the new arrangement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>

#include <memory>

#include "app/panels/TimerSource.h"
#include "app/render/GlView.h"
#include "app/render/Renderer.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "app/shell/App.h"
#include "app/shell/AppStores.h"
#include "core/base/LocalStorage.h"
#include "host/bridgeTesting.h"
#include "support/qt/frameWaiting.h"

namespace tevro {
namespace {

using test::waitUntil;

struct RootWithView {
    LocalStorage storage;
    std::unique_ptr<scene::SceneController> view = std::make_unique<scene::SceneController>();
    std::unique_ptr<AppStores> stores;
    ManualTimerSource timers;
    std::unique_ptr<App> app;

    RootWithView() {
        stores = std::make_unique<AppStores>(storage, *view,
                                             SettingsEnvironment{"en", "en", 1.0}, false);
        AppSeams seams;
        seams.timers = &timers;
        seams.slots.viewport = [this](QWidget* parent) {
            return new scene::Viewport([this] { return view.get(); }, parent);
        };
        app = std::make_unique<App>(*stores, std::move(seams));
        app->resize(1280, 800);
        app->show();
        EXPECT_TRUE(waitUntil([&] { return app->windowHandle() && app->windowHandle()->isExposed(); }));
    }
    ~RootWithView() {
        app.reset();
        view.reset();
        stores.reset();
    }

    scene::SceneController& scene() { return *view; }

    // Switches and lets the layout and a few frames run.
    void setMode(AppMode mode) {
        stores->design.appMode.setAppMode(mode);
        test::waitFrames(scene(), 3, 3000);
    }

    void expectViewFillsItsPlace() {
        auto* view = app->findChild<QWidget*>("viewport");
        if (!view || !view->isVisible()) {
            return;  // the print mode shows no view
        }
        render::GlView* canvas = scene().canvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(canvas->parentWidget(), view);
        ASSERT_GT(view->width(), 0);
        EXPECT_EQ(canvas->geometry(), view->rect());
        EXPECT_EQ(scene().getRenderer()->size(), view->size());
        EXPECT_FLOAT_EQ(scene().camera().aspect, float(view->width()) / float(view->height()));
        const qreal ratio = canvas->devicePixelRatioF();
        EXPECT_EQ(canvas->grabFramebuffer().size(),
                  QSize(int(view->width() * ratio), int(view->height() * ratio)));
    }
};

// Cut list, print, movable showed a view about 280 px wide with grey beside
// it; design to movable left a grey strip on the right.
TEST(ViewSize, TheViewFollowsItsPlaceAfterEveryModeChange) {
    const std::vector<std::vector<AppMode>> sequences = {
        {AppMode::CutList, AppMode::Print, AppMode::Movable},
        {AppMode::Design, AppMode::Movable},
        {AppMode::Movable, AppMode::CutList, AppMode::Design},
    };
    for (const auto& sequence : sequences) {
        RootWithView root;
        root.expectViewFillsItsPlace();
        for (AppMode mode : sequence) {
            SCOPED_TRACE(int(mode));
            root.setMode(mode);
            root.expectViewFillsItsPlace();
        }
    }
}

}  // namespace
}  // namespace tevro
