// A menu bar in a frameless top-level window of its own, as the desktop host
// shows it, for tests on a real window system.
#pragma once

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include "app/shell/AppMenuBar.h"
#include "app/shell/menuController.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/project/RecentFilesStore.h"
#include "shellTesting.h"

namespace tevro {

struct MenuBarWindow : StoreFixture {
    RecentFilesStore recent{storage, [] { return std::int64_t(0); }};
    SettingsStore settings{storage, {"en", "en-US", 1.0}};
    AnnotationTextSizeStore textSize;
    MenuController menu{stores, dialogs, {}};
    QWidget window{nullptr, Qt::FramelessWindowHint};
    AppMenuBar* bar = nullptr;

    MenuBarWindow() {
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
    ~MenuBarWindow() { I18n::getInstance().setLanguage("ja"); }
};

}  // namespace tevro
