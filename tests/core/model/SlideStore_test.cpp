// Slide ids, placement, order and the groups that go with a slide.
#include "core/model/SlideStore.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Members are initialised in the order they are declared, so groups and dirtyMarks must stay above
// slides, which is given the one and changes the other through its callback.
struct SlideFixture : ::testing::Test {
    MovableGroupStore groups;
    int dirtyMarks = 0;
    SlideStore slides{groups, [this] { ++dirtyMarks; }};

    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& s : slides.state().slides) {
            out.push_back(s.id);
        }
        return out;
    }
};

TEST_F(SlideFixture, IdsCountOnFromTheLargest) {
    slides.addSlide({});
    slides.addSlide({});
    slides.addSlide({});
    slides.removeSlide(2);
    // The largest id left is 3, so the next is 4, and the freed 2 is not used again.
    EXPECT_EQ(slides.addSlide({}).id, 4);
    // The second argument places the new slide right after slide 1, without affecting how its id
    // is chosen.
    EXPECT_EQ(slides.addSlide({}, 1).id, 5);
    EXPECT_EQ(ids(), (std::vector<int>{1, 5, 3, 4}));
}

TEST_F(SlideFixture, RemovingASlideRemovesItsGroupsOnly) {
    slides.addSlide({});
    slides.addSlide({});
    groups.ensureRoot();
    const auto mine = groups.addGroup("rotate");
    groups.updateGroup(mine, [](auto& g) { g.triggerSlideId = 1; });
    groups.addGroup("rotate", "", mine);
    const auto theirs = groups.addGroup("rotate");
    groups.updateGroup(theirs, [](auto& g) { g.triggerSlideId = 2; });
    slides.removeSlide(1);
    // The child of mine has no trigger slide itself but goes with its parent. Root and theirs
    // remain.
    EXPECT_EQ(groups.state().groups.size(), 2u);
    EXPECT_EQ(groups.state().groups.back().id, theirs);
}

TEST_F(SlideFixture, MovingAndReorderingMarkDirtyEvenWithoutChange) {
    slides.addSlide({});
    slides.addSlide({});
    slides.addSlide({});
    const int before = dirtyMarks;
    // Slide 1 is already first, so the order stays, yet the call still counts as a change.
    slides.moveSlide(1, SlideStep::Up);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dirtyMarks, before + 1);
    slides.reorderSlide(3, 1);
    EXPECT_EQ(ids(), (std::vector<int>{3, 1, 2}));
    // No target slide means the end of the list, where slide 2 already is.
    slides.reorderSlide(2, std::nullopt);
    EXPECT_EQ(ids(), (std::vector<int>{3, 1, 2}));
    // An id written by the callback does not stick; the slide keeps id 1.
    slides.updateSlide(1, [](auto& s) { s.id = 9; });
    EXPECT_EQ(ids(), (std::vector<int>{3, 1, 2}));
}

TEST_F(SlideFixture, RestoredSlidesAreCopies) {
    std::vector<SlideRecord> given(1);
    given[0].id = 7;
    slides.restoreSlides(given);
    slides.updateSlide(7, [](auto& s) { s.camera.position.x = 3; });
    EXPECT_EQ(given[0].camera.position.x, 0);
    EXPECT_EQ(dirtyMarks, 1);
}

}  // namespace
}  // namespace tevro
