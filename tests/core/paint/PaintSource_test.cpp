// Reading paints by id: the shelf before the project's copy, nothing without
// an id, and the program's source empty until one is set.
#include <gtest/gtest.h>

#include "core/paint/PaintSource.h"

namespace tevro {
namespace {

Paint paint(const std::string& id, const std::string& name) {
    Paint p;
    p.id = id;
    p.name = name;
    return p;
}

TEST(PaintSource, TheShelfComesBeforeTheProjectsCopy) {
    const ListedPaints paints({paint("a", "shelf A")}, {paint("a", "project A"), paint("b", "project B")});
    EXPECT_EQ(paints.resolvePaint("a")->name, "shelf A");
    EXPECT_EQ(paints.resolvePaint("b")->name, "project B");
    EXPECT_FALSE(paints.resolvePaint("c").has_value());
    EXPECT_FALSE(paints.resolvePaint(std::nullopt).has_value());
}

TEST(PaintSource, TheProgramsSourceKnowsNothingUntilOneIsSet) {
    EXPECT_FALSE(paintSource().resolvePaint("a").has_value());
    EXPECT_TRUE(paintSource().shelfPaints().empty());
    const ListedPaints shelf({paint("a", "Oak oil")});
    const PaintSource* previous = setPaintSource(&shelf);
    EXPECT_EQ(paintSource().resolvePaint("a")->name, "Oak oil");
    EXPECT_EQ(paintSource().shelfPaints().size(), 1u);
    setPaintSource(previous);
    EXPECT_FALSE(paintSource().resolvePaint("a").has_value());
}

}  // namespace
}  // namespace tevro
