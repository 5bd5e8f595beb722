// Pictures of the stock dialogs compared with goldens: the set manager with a
// user set, the editor on a tube size with its section picture, and the
// first-size dialog. The panel's picture, beside the 3D view, is a window test.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/catalog/ExtrudeInitDialog.h"
#include "app/catalog/StandardEditorModal.h"
#include "app/catalog/StandardSetManagerModal.h"
#include "app/panels/TimerSource.h"
#include "app/shell/standardSetWiring.h"
#include "catalogTesting.h"
#include "core/base/LocalStorage.h"
#include "core/catalog/StandardSetStore.h"
#include "core/records/ModelEnvironment.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace {

// A fixed number of rounds lets events posted by earlier events run too, without waiting for a
// queue that might never empty.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// Settles the widget before grabbing it, so pending layout and paint work is in the picture. The
// conversion drops alpha, giving every comparison the same pixel format.
QImage pictureOf(QWidget& widget) {
    settle();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The order of members matters: sets takes the address of storage, so storage comes first. All
// members exist before the constructor's body makes the region reader from sets, and the
// destructor's body clears the global environment before any of them is destroyed.
struct CatalogLook : ::testing::Test {
    CatalogLook() {
        ModelEnvironment environment;
        environment.activeStandardRegion = activeRegionReader(sets);
        setModelEnvironment(environment);
    }
    ~CatalogLook() override { setModelEnvironment({}); }

    test::ThemedInterface theme{Theme::Light};
    test::InterfaceLanguage language{"ja"};
    LocalStorage storage;
    StandardSetStore sets{&storage};
    test::RecordedSetFiles files;
};

TEST_F(CatalogLook, SetManagerWithAUserSet) {
    StandardSet mine;
    mine.id = "user.mine";
    mine.name = "自作の棚セット";
    mine.version = "4.0";
    mine.region = "ja-JP";
    mine.standards = sets.getSet("preset.basic")->standards;
    // Cutting the copied list to twelve sizes fixes the length of the user set whatever the preset
    // holds.
    mine.standards.resize(12);
    sets.addSet(mine);
    sets.setActiveSet(mine.id);
    QWidget window;
    window.resize(900, 700);
    window.show();
    StandardSetManagerModal manager(&window, sets, files.hooks());
    manager.setOpen(true);
    // The picture is of the parent window, so it shows the dialog in place with its surroundings.
    EXPECT_TRUE(test::matchesGolden(pictureOf(window), "app/catalog/data/standardSetManager.png",
                                    test::WIDGET_PICTURE));
}

TEST_F(CatalogLook, EditorOnATubeSizeWithItsSection) {
    // Works on a copy with its own id, so the preset in the store stays as it is while the copy is
    // made editable.
    StandardSet mine = cloneStandardSet(*sets.getSet("preset.basic"));
    mine.id = "user.mine";
    mine.name = "自作の棚セット";
    mine.editable = true;
    sets.addSet(mine);
    QWidget window;
    window.resize(1280, 860);
    window.show();
    // Declared before the editor, which gets its address, so it is destroyed after it. The test
    // never advances this clock, so nothing timed by it can change the picture.
    ManualTimerSource clock;
    StandardEditorModal editor(&window, sets, files.hooks(), {}, &clock);
    editor.open("user.mine");
    editor.selectSize("tube.tankan.48.6.2m");
    // No tab is chosen here, so this shows that selecting the size alone brought up its tab.
    EXPECT_EQ(editor.tab(), "diyMaterial");
    EXPECT_TRUE(test::matchesGolden(pictureOf(window), "app/catalog/data/standardEditorTube.png",
                                    test::WIDGET_PICTURE));
}

TEST_F(CatalogLook, FirstSizeDialog) {
    QWidget window;
    window.resize(640, 420);
    window.show();
    ExtrudeInitDialog dialog(&window);
    // The handler does nothing because the test only looks at the dialog and adds no part.
    dialog.onAddToDrawing = [](const ExtrudeInitValue&) {};
    dialog.open("panel", 0.005, "");
    EXPECT_TRUE(test::matchesGolden(pictureOf(window), "app/catalog/data/extrudeInitDialog.png",
                                    test::WIDGET_PICTURE));
}

}  // namespace
}  // namespace tevro
