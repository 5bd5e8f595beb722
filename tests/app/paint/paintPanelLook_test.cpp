// Pictures of the swatch view in Japanese and of the editor in English with
// imperial units, compared with goldens.
#include <gtest/gtest.h>

#include "paintPanelFixture.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace {

// Renders the paint panel to an image and compares it with a stored golden, once alone and once
// with its editor open inside a larger window. The fixtures choose language, units and region
// through the base constructor, before the stores and the panel exist, and settle() runs before
// the grab so that queued work is done.
struct JapaneseSwatches : test::PaintPanelFixture {
    JapaneseSwatches() : test::PaintPanelFixture("ja") {}
};

TEST_F(JapaneseSwatches, Picture) {
    test::ThemedInterface theme(Theme::Light);
    mode.setMode(PaintMode::Swatch);
    panel().resize(300, 900);
    panel().show();
    settle();
    const QImage image = panel().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(image, "app/paint/data/swatchViewJa.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
}

struct ImperialEditor : test::PaintPanelFixture {
    ImperialEditor() : test::PaintPanelFixture("en", UnitMode::Imperial, "en-US") {}
};

TEST_F(ImperialEditor, Picture) {
    test::ThemedInterface theme(Theme::Light);
    QWidget window;
    window.resize(900, 820);
    // Done before the window is shown, so the panel appears with it; a child added to a visible
    // window stays hidden until it is shown itself.
    panel().setParent(&window);
    window.show();
    settle();
    panel().openEditor(std::nullopt);
    settle();
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(image, "app/paint/data/editorEnImperial.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
    panel().editor()->close();
    // The fixture owns the panel, so it must leave the window before that goes out of scope: a
    // QWidget deletes its children, and the panel would be deleted twice.
    panel().setParent(nullptr);
}

}  // namespace
}  // namespace tevro
