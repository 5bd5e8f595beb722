// The window buttons of the title bar on a real window: minimize, maximize and
// restore, with the middle button's name following the window's state.
#include <gtest/gtest.h>

#include <QApplication>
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
