// The menu bar under a real pointer. The pointer is the window system's own,
// so these tests run alone: moving it would disturb any other window test.
#include <gtest/gtest.h>

#include <QCursor>
#include <QMenu>
#include <QMenuBar>

#include "host/bridgeTesting.h"
#include "menuBarWindow.h"

namespace tevro {
namespace {

// A real pointer under the window system, moving in small steps as a hand does.
void pointerTo(QWidget* over, QPoint at) {
    QCursor::setPos(over->mapToGlobal(at));
    test::waitUntil([] { return false; }, 15);
}

// Regression: the submenu stayed for Qt's own 1,000 ms, because the menus were
// built before the style holding the 60 ms delay was set on them.
TEST(AppMenuBarWindow, SubmenuClosesForThePointerRestingOnAnotherRow) {
    MenuBarWindow f;
    QMenuBar* menuBar = f.bar->menuBar();
    QMenu* style = f.bar->menu("menu.viewMenu.style");
    ASSERT_NE(style, nullptr);
    auto* view = qobject_cast<QMenu*>(style->parentWidget());
    ASSERT_NE(view, nullptr);
    menuBar->setActiveAction(view->menuAction());
    test::waitUntil([&] { return view->isVisible(); });
    ASSERT_TRUE(view->isVisible());

    const QList<QAction*> rows = view->actions();
    const QRect styleRow = view->actionGeometry(style->menuAction());
    for (int x = styleRow.left() + 4; x <= styleRow.center().x(); x += 8) {
        pointerTo(view, QPoint(x, styleRow.center().y()));
    }
    test::waitUntil([&] { return style->isVisible(); });
    ASSERT_TRUE(style->isVisible());

    // Away from the submenu: onto the next plain row, then resting there.
    QAction* other = nullptr;
    for (qsizetype i = rows.indexOf(style->menuAction()) + 1; i < rows.size() && !other; ++i) {
        if (!rows.at(i)->isSeparator() && !rows.at(i)->menu()) {
            other = rows.at(i);
        }
    }
    ASSERT_NE(other, nullptr);
    const QRect otherRow = view->actionGeometry(other);
    for (int y = styleRow.center().y(); y <= otherRow.center().y(); y += 4) {
        pointerTo(view, QPoint(styleRow.center().x(), y));
    }
    test::waitUntil([&] { return !style->isVisible(); }, SUBMENU_CLOSE_DELAY_MS * 6);
    EXPECT_FALSE(style->isVisible());
    view->close();
}

}  // namespace
}  // namespace tevro
