// The view finds paints through the program's paint source: the shelf first,
// then the project's copy; an unknown id finds none.
#include "app/scene/ViewPainter.h"
#include "core/paint/PaintSource.h"

#include <gtest/gtest.h>

namespace tevro::scene {
namespace {

TEST(ProgramViewPaint, ReadsThePaintSourceShelfBeforeTheProjectCopy) {
    Paint shelf{"p1", "Oak oil", "Acme", {}, {}, "wood", {0.7, 0.5, 0.3}, {}};
    Paint copy = shelf;
    copy.name = "Old oak";
    Paint projectOnly{"p2", "Blue", std::nullopt, {}, {}, "flat", {0.1, 0.3, 0.9}, {}};
    const ListedPaints paints({shelf}, {copy, projectOnly});
    const PaintSource* before = setPaintSource(&paints);

    const std::optional<ViewPaint> oak = programViewPaint("p1");
    ASSERT_TRUE(oak);
    EXPECT_EQ(oak->name, "Oak oil");
    EXPECT_EQ(oak->maker, "Acme");
    EXPECT_EQ(oak->look.finish, "wood");
    EXPECT_DOUBLE_EQ(oak->look.color.r, 0.7);
    const std::optional<ViewPaint> blue = programViewPaint("p2");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->maker, "");
    EXPECT_FALSE(programViewPaint("none"));

    setPaintSource(before);
    EXPECT_FALSE(programViewPaint("p1"));
}

}  // namespace
}  // namespace tevro::scene
