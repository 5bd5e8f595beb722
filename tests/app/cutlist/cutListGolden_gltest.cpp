// Cut-list mode drawn for a design of two lumber kinds and one sheet kind:
// titles, pieces flush left, dimensions, remaining and shortage texts.
#include "app/cutlist/CutListView.h"
#include "app/cutlist/CutListViewManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

#include "../../core/cutlist/cutListFixtures.h"
#include "../../core/geometry/debianFonts.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "support/qt/designScene.h"
#include "support/qt/imageCompare.h"

namespace tevro {
namespace {

using namespace cutlistTest;

const Vec3 SMALL_SHEET{0.45, 0.012, 0.9};

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

TEST(CutListGolden, TwoLumberKindsAndOneSheetKind) {
    static test::DebianFontAssets fonts;
    FontManager::getInstance().setAssetSource(&fonts);
    test::DesignScene design;
    LocalStorage storage;
    CutListSettingsStore settings(storage);
    LengthPresetStore presets(storage);
    CutListViewManager manager(*design.stores, settings);
    design.stores->objects.appendRecordsNoHistory(
        {lumber("a", 1.2), lumber("b", 0.5), lumber("c", 0.9), lumber("d", 0.6, ONE_BY_FOUR),
         lumber("e", 0.45, ONE_BY_FOUR), board("s1", 0.25, 0.5, SMALL_SHEET),
         board("s2", 0.15, 0.3, SMALL_SHEET)});
    CutListView view(manager, design.stores->objects, presets, design.stores->appMode);
    view.resize(800, 600);
    view.show();
    QElapsedTimer clock;
    clock.start();
    while (view.building() && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_FALSE(view.building());
    // A stock piece shorter than its part shows the shortage in red.
    CutListBase& short900 = *manager.Diagram().Bases()[1];
    ASSERT_EQ(short900.PartsList().front()->ID(), "c");
    manager.SetBaseCustomLength(short900, 800);
    settle(300);
    auto* canvas = static_cast<QOpenGLWidget*>(view.canvas());
    const QImage frame = canvas->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(frame, "app/cutlist/goldens/cutListMode.png", 24, 1500));
}

}  // namespace
}  // namespace tevro
