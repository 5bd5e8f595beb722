// The drag ghost: one translucent material over every slot, dark edges, green
// while it snaps, hidden until shown.
#include "core/cutlist/GhostModel.h"

#include "core/records/poseMath.h"
#include "cutListFixtures.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

using namespace cutlistTest;

// The steps share one ghost, so their order counts: the starting state is read before Build, and
// Dispose comes last because it drops the mesh and the model.
TEST(GhostModel, BuildSnapAndDispose) {
    GhostModel ghost;
    EXPECT_FALSE(ghost.Objects().visible);
    EXPECT_FALSE(ghost.Mesh());
    EXPECT_EQ(ghost.Size(), (Vec3{}));

    ObjectRecord record = lumber("a", 0.6);
    // A position other than zero is needed here: the ghost's own record must come out at the
    // origin, which a record already at the origin could not show.
    record.position = {1, 2, 3};
    ghost.Build(*modelFromPlain(record));
    ASSERT_TRUE(ghost.Mesh());
    EXPECT_EQ(ghost.Size(), record.size);
    EXPECT_EQ(ghost.Model()->record().position, (Vec3{}));
    ASSERT_FALSE(ghost.Mesh()->materials.empty());
    for (const SceneMaterial& m : ghost.Mesh()->materials) {
        EXPECT_EQ(*m.color, colorFromHex(GHOST_COLOR));
        EXPECT_TRUE(m.transparent);
        EXPECT_FALSE(m.depthWrite);
        EXPECT_EQ(m.opacity, GHOST_OPACITY);
    }
    struct Case {
        bool snapped;
        std::uint32_t color;
    };
    // Snapped comes first, so the second round shows the colour going back instead of merely
    // staying as built.
    for (const Case& c : {Case{true, GHOST_SNAPPED_COLOR}, Case{false, GHOST_COLOR}}) {
        ghost.SetIsSnaped(c.snapped);
        EXPECT_EQ(*ghost.Mesh()->materials.front().color, colorFromHex(c.color)) << c.snapped;
    }
    ghost.Show();
    EXPECT_TRUE(ghost.Objects().visible);
    // The loop left the flag false; it is raised again so that Dispose has something to reset.
    ghost.SetIsSnaped(true);
    ghost.Dispose();
    EXPECT_FALSE(ghost.Mesh());
    EXPECT_FALSE(ghost.IsSnaped());
    EXPECT_FALSE(ghost.Model());
}

}  // namespace
}  // namespace tevro
