// The window buttons of the title bar on a real window: minimize, maximize and
// restore, with the middle button's name following the window's state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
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

// A bar in a frameless top-level window of its own, as the desktop host shows it.
struct WindowFixture : StoreFixture {
    RecentFilesStore recent{storage, [] { return std::int64_t(0); }};
    SettingsStore settings{storage, {"en", "en-US", 1.0}};
    AnnotationTextSizeStore textSize;
    MenuController menu{stores, dialogs, {}};
    QWidget window{nullptr, Qt::FramelessWindowHint};
    AppMenuBar* bar = nullptr;

    WindowFixture() {
        I18n::getInstance().setLanguage("en");
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        bar = new AppMenuBar({stores, dialogs, recent, settings, textSize, menu}, {}, true, false,
                             &window);
        column->addWidget(bar);
        column->addStretch(1);
        window.resize(1280, 400);
        window.show();
        QApplication::processEvents();
    }
    ~WindowFixture() { I18n::getInstance().setLanguage("ja"); }
};

void waitUntil(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

TEST(AppMenuBarWindow, MinimizeMaximizeRestore) {
    WindowFixture f;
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
    WindowFixture f;
    QMenuBar* menuBar = f.bar->menuBar();
    QMenu* file = f.bar->menu("menu.file");
    QMenu* edit = f.bar->menu("menu.edit");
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
}

// A real pointer under the window system, moving in small steps as a hand does.
void pointerTo(QWidget* over, QPoint at) {
    QCursor::setPos(over->mapToGlobal(at));
    waitUntil([] { return false; }, 15);
}

// Regression: the submenu stayed for Qt's own 1,000 ms, because the menus were
// built before the style holding the 60 ms delay was set on them.
TEST(AppMenuBarWindow, SubmenuClosesForThePointerRestingOnAnotherRow) {
    WindowFixture f;
    QMenuBar* menuBar = f.bar->menuBar();
    QMenu* style = f.bar->menu("menu.viewMenu.style");
    ASSERT_NE(style, nullptr);
    auto* view = qobject_cast<QMenu*>(style->parentWidget());
    ASSERT_NE(view, nullptr);
    menuBar->setActiveAction(view->menuAction());
    waitUntil([&] { return view->isVisible(); });
    ASSERT_TRUE(view->isVisible());

    const QList<QAction*> rows = view->actions();
    const QRect styleRow = view->actionGeometry(style->menuAction());
    for (int x = styleRow.left() + 4; x <= styleRow.center().x(); x += 8) {
        pointerTo(view, QPoint(x, styleRow.center().y()));
    }
    waitUntil([&] { return style->isVisible(); });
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
    waitUntil([&] { return !style->isVisible(); }, SUBMENU_CLOSE_DELAY_MS * 6);
    EXPECT_FALSE(style->isVisible());
    view->close();
}

}  // namespace
}  // namespace tevro
