// Pictures of the property panel for a few kinds of object, and of an open
// colour popover, compared with goldens.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/panels/ColorField.h"
#include "app/panels/ColorPopover.h"
#include "app/panels/PropertySection.h"
#include "core/records/writeObjectRecord.h"
#include "propertyFixture.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace {

using test::part;

// Renders the property panel for a single selected record, or an open colour popover, and compares
// the image with a stored golden. The picture helper loads the record, fixes the panel's size,
// shows it, opens the section with the requested title and grabs the result. Theme, language,
// units and size are all pinned, since a change in one of them would alter the picture.
struct PanelLook : test::PropertyFixture {
    test::ThemedInterface theme{Theme::Light};

    QImage picture(std::vector<ObjectRecord> records, const QString& openSection = {}) {
        // The id is copied first, because the records are moved away in the next statement.
        const std::string id = records.front().id;
        load(std::move(records), {id});
        panel().resize(320, 760);
        showPanel();
        for (PropertySection* s : panel().findChildren<PropertySection*>()) {
            if (s->title() == openSection) {
                // A section opens through its summary, as it would for a user. Without a requested
                // title the sections stay as the panel shows them.
                s->summary()->click();
            }
        }
        settle();
        // One fixed pixel format without alpha keeps the comparison independent of what the grab
        // returns.
        return panel().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PanelLook, Lumber) {
    EXPECT_TRUE(test::matchesGolden(
        picture(
            {part("a", "lumber", {{"color", jsonRgb({0.8, 0.64, 0.42})}, {"partName", "Leg"}})}),
        "app/panels/data/propertyLumber.png", test::WIDGET_PICTURE));
}

TEST_F(PanelLook, CylinderWithEndCuts) {
    // Distances are in metres: a 5 mm rounding on end 0 and a 3 by 10 mm cut on end 1, so both
    // kinds of cut appear in one picture.
    const Json cuts = edgeCutsJson({{0, "round", 0.005, 0.005}, {1, "cut", 0.003, 0.01}});
    EXPECT_TRUE(test::matchesGolden(
        picture({part("c", "cylinder",
                      {{"size", {{"x", 0.03}, {"y", 0.03}, {"z", 0.6}}}, {"roundEdgeCuts", cuts}})},
                "Round-edge cuts"),
        "app/panels/data/propertyCylinder.png", test::WIDGET_PICTURE));
}

TEST_F(PanelLook, Comment) {
    EXPECT_TRUE(
        test::matchesGolden(picture({part("m", "comment", {{"text", "Sand before oiling"}})}),
                            "app/panels/data/propertyComment.png", test::WIDGET_PICTURE));
}

TEST_F(PanelLook, Picture) {
    // The size agrees with the ratio: 0.4 / 0.2 = 2.
    EXPECT_TRUE(test::matchesGolden(
        picture({part("p", "picture",
                      {{"size", {{"x", 0.4}, {"y", 0}, {"z", 0.2}}}, {"aspectRatio", 2}})}),
        "app/panels/data/propertyPicture.png", test::WIDGET_PICTURE));
}

TEST_F(PanelLook, OpenColourPopover) {
    QWidget window;
    window.resize(400, 500);
    auto* field = new ColorField(&window);
    field->setGeometry(20, 20, 200, 24);
    field->setValue("#3b82f6");
    field->setOpacity(0.8);
    field->onOpacityChange = [](double) {};
    field->setOpacityLabel("Opacity");
    window.show();
    settle();
    field->toggle();
    settle();
    // The popover is checked after the toggle and before it is grabbed, because the grab goes
    // through this pointer.
    ASSERT_NE(field->popover(), nullptr);
    EXPECT_TRUE(test::matchesGolden(
        field->popover()->grab().toImage().convertToFormat(QImage::Format_RGB32),
        "app/panels/data/colorPopover.png", test::WIDGET_PICTURE));
}

}  // namespace
}  // namespace tevro
