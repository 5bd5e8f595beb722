// The window buttons of the title bar on a real window: minimize, maximize and
// restore, with the middle button's name following the window's state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "host/bridgeTesting.h"
#include "menuBarWindow.h"
#include "shellTesting.h"

namespace tevro {
namespace {

TEST(AppMenuBarWindow, MinimizeMaximizeRestore) {
    MenuBarWindow f;
    QWidget& window = f.window;
    AppMenuBar* bar = f.bar;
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
}

TEST(AppMenuBarWindow, HoveringEditWhileFileIsOpenSwitches) {
    MenuBarWindow f;
    QMenuBar* menuBar = f.bar->menuBar();
    QMenu* file = f.bar->menu("menu.file");
    QMenu* edit = f.bar->menu("menu.edit");
    menuBar->setActiveAction(file->menuAction());
    test::waitUntil([&] { return file->isVisible(); });
    ASSERT_TRUE(file->isVisible());
    const QRect editRect = menuBar->actionGeometry(edit->menuAction());
    // The pointer moving onto Edit, as the open menu passes it on to the bar.
    QMouseEvent move(QEvent::MouseMove, QPointF(editRect.center()),
                     QPointF(menuBar->mapToGlobal(editRect.center())), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menuBar, &move);
    test::waitUntil([&] { return edit->isVisible(); });
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(file->isVisible());
    edit->close();
}

}  // namespace
}  // namespace tevro
