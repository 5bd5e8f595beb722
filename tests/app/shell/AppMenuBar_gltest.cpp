// The window buttons of the title bar on a real window: minimize, maximize and
// restore, with the middle button's name following the window's state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/shell/AppMenuBar.h"
#include "app/shell/menuController.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/project/RecentFilesStore.h"
#include "shellTesting.h"

namespace tevro {
namespace {

TEST(AppMenuBarWindow, MinimizeMaximizeRestore) {
    I18n::getInstance().setLanguage("en");
    StoreFixture f;
    RecentFilesStore recent{f.storage, [] { return std::int64_t(0); }};
    SettingsStore settings{f.storage, {"en", "en-US", 1.0}};
    AnnotationTextSizeStore textSize;
    MenuController menu{f.stores, f.dialogs, {}};
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new AppMenuBar({f.stores, f.dialogs, recent, settings, textSize, menu}, {}, true,
                               false, &window);
    column->addWidget(bar);
    column->addStretch(1);
    window.resize(1280, 400);
    window.show();
    QApplication::processEvents();

    QToolButton* maximize = bar->windowButton("app.window.maximize");
    ASSERT_NE(maximize, nullptr);
    EXPECT_EQ(maximize->accessibleName(), "Maximize");
    maximize->click();
    QApplication::processEvents();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(maximize->accessibleName(), "Restore");
    maximize->click();
    QApplication::processEvents();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(maximize->accessibleName(), "Maximize");

    bar->windowButton("app.window.minimize")->click();
    QApplication::processEvents();
    EXPECT_TRUE(window.isMinimized());
    window.showNormal();
    bar->windowButton("app.window.close")->click();
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    I18n::getInstance().setLanguage("ja");
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

void waitUntil(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

TEST(AppMenuBarWindow, HoveringEditWhileFileIsOpenSwitches) {
    I18n::getInstance().setLanguage("en");
    StoreFixture f;
    RecentFilesStore recent{f.storage, [] { return std::int64_t(0); }};
    SettingsStore settings{f.storage, {"en", "en-US", 1.0}};
    AnnotationTextSizeStore textSize;
    MenuController menu{f.stores, f.dialogs, {}};
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* bar = new AppMenuBar({f.stores, f.dialogs, recent, settings, textSize, menu}, {}, true,
                               false, &window);
    column->addWidget(bar);
    column->addStretch(1);
    window.resize(1280, 500);
    window.show();
    waitUntil([&] { return window.isActiveWindow() || window.isVisible(); });

    QMenuBar* menuBar = bar->menuBar();
    QMenu* file = bar->menu("menu.file");
    QMenu* edit = bar->menu("menu.edit");
    menuBar->setActiveAction(file->menuAction());
    waitUntil([&] { return file->isVisible(); });
    ASSERT_TRUE(file->isVisible());
    const QRect editRect = menuBar->actionGeometry(edit->menuAction());
    // The pointer moving onto Edit, as the open menu passes it on to the bar.
    QMouseEvent move(QEvent::MouseMove, QPointF(editRect.center()),
                     QPointF(menuBar->mapToGlobal(editRect.center())), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menuBar, &move);
    waitUntil([&] { return edit->isVisible(); });
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(file->isVisible());
    edit->close();
    I18n::getInstance().setLanguage("ja");
}

}  // namespace
}  // namespace tevro
