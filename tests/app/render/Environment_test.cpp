// Environment light: prefiltered levels and the diffuse harmonics agree with
// the radiance they come from.
#include <gtest/gtest.h>

#include "app/render/Environment.h"

namespace tevro::render {
namespace {

TEST(Environment, UniformRadianceStaysUniform) {
    const auto env = Environment::prefiltered(
        [](const QVector3D&) { return QVector3D(0.5f, 0.5f, 0.5f); }, 8, 3, 32);
    ASSERT_EQ(env->levels().size(), 3u);
    EXPECT_EQ(env->levels()[0].size, 8);
    EXPECT_EQ(env->levels()[2].size, 2);
    for (const auto& level : env->levels()) {
        for (const auto& face : level.faces) {
            ASSERT_EQ(face.size(), std::size_t(level.size * level.size * 3));
            for (float v : face) {
                EXPECT_NEAR(v, 0.5f, 1e-4);
            }
        }
    }
    for (const QVector3D n : {QVector3D(0, 1, 0), QVector3D(1, 0, 0), QVector3D(0, -0.6f, 0.8f)}) {
        EXPECT_NEAR(env->diffuse(n).x(), 0.5f, 0.01f);
    }
}

TEST(Environment, DiffuseFollowsTheBrightSide) {
    // Light only from above: an upward normal sees it all, a downward one none.
    const auto env = Environment::prefiltered(
        [](const QVector3D& d) { return d.y() > 0 ? QVector3D(1, 1, 1) : QVector3D(); }, 4, 2, 16);
    EXPECT_GT(env->diffuse(QVector3D(0, 1, 0)).x(), 0.85f);
    EXPECT_LT(env->diffuse(QVector3D(0, -1, 0)).x(), 0.15f);
    EXPECT_NEAR(env->diffuse(QVector3D(1, 0, 0)).x(), 0.5f, 0.05f);
}

TEST(Environment, RoomIsNeutralAndBrighterOverhead) {
    const QVector3D up = neutralRoomRadiance(QVector3D(0, 1, 0));
    const QVector3D down = neutralRoomRadiance(QVector3D(0, -1, 0));
    EXPECT_EQ(up.x(), up.y());
    EXPECT_EQ(up.y(), up.z());
    EXPECT_GT(up.x(), down.x());
}

}  // namespace
}  // namespace tevro::render
