// Cut-list mode drawn for a design of two lumber kinds and one sheet kind:
// titles, pieces flush left, dimensions, remaining and shortage texts.
#include "app/cutlist/CutListView.h"
#include "app/cutlist/CutListViewManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../core/cutlist/cutListFixtures.h"
#include "../../core/geometry/debianFonts.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "host/bridgeTesting.h"
#include "support/qt/designScene.h"
#include "support/qt/imageCompare.h"

namespace tevro {
namespace {

using namespace cutlistTest;

const Vec3 SMALL_SHEET{0.45, 0.012, 0.9};

// Pixels of the shortage red (0xFF3333 anti-aliased towards the light ground keeps
// green and blue level, well under red); the parts' orange never has them level.
int shortageRedPixels(const QImage& frame) {
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            count += c.red() - c.green() > 60 && std::abs(c.green() - c.blue()) < 25;
        }
    }
    return count;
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
    auto* canvas = static_cast<QOpenGLWidget*>(view.canvas());
    const auto picture = [&] { return canvas->grabFramebuffer().convertToFormat(QImage::Format_RGB32); };
    EXPECT_EQ(shortageRedPixels(picture()), 0) << "every piece is long enough";
    // A stock piece shorter than its part shows the shortage in red.
    CutListBase& short900 = *manager.Diagram().Bases()[1];
    ASSERT_EQ(short900.PartsList().front()->ID(), "c");
    int drawn = 0;
    QObject::connect(canvas, &QOpenGLWidget::frameSwapped, canvas, [&] { ++drawn; });
    manager.SetBaseCustomLength(short900, 800);
    ASSERT_TRUE(test::waitUntil([&] { return drawn > 0; }, 5000)) << "the change is drawn";
    EXPECT_EQ(short900.RemainText().ForeColor(), CUT_LIST_SHORTAGE_COLOR);
    EXPECT_TRUE(short900.RemainText().Mesh().visible);
    const QImage frame = picture();
    // The text (「不足 100 mm」) has some 65 pixels of clear red at this size; in black or
    // left out it has none.
    EXPECT_GT(shortageRedPixels(frame), 40) << "the shortage text is drawn in red";
    EXPECT_TRUE(test::matchesGolden(frame, "app/cutlist/goldens/cutListMode.png",
                                    test::VIEW_PICTURE.withBudget(1500)));
}

}  // namespace
}  // namespace tevro
