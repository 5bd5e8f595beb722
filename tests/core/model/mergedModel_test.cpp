// Merging parts into one solid: the boolean result, the kept part records and
// their base, the name, the size rule, and the parts following a moved or
// turned merged object.
#include "core/model/MergedModel.h"
#include "../geometry/solidChecks.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/bufferGeometryJson.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tevro {
namespace {

// The id is the name plus "-id", so a test can predict it and check that a merged record gets a
// different one.
ObjectRecord board(const std::string& name, const Vec3& size, const Vec3& position) {
    ObjectRecord record = newObjectRecord(ObjectType::Board);
    record.id = name + "-id";
    record.name = name;
    record.size = size;
    record.position = position;
    return record;
}

// Decodes the mesh kept in the record itself, so the checks also cover its trip through JSON. The
// coordinates are relative to the merged object's position, so world values must be shifted before
// they are compared with it.
MeshData storedMesh(const MergedModel& model) {
    return fromBufferGeometryJson(model.record().as<MergedRecord>().mergedGeometry.meshGeometry);
}

// Triangles of the mesh lying in the plane `axis` = value (within 1e-6), whose
// centres pass the filter.
template <class Filter>
int trianglesInPlane(const MeshData& m, int axis, double value, Filter filter) {
    int count = 0;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        Vec3 centre;
        bool inPlane = true;
        for (int k = 0; k < 3; ++k) {
            // Positions are read as loose triangles of nine floats each, without an index: corner
            // 1 of triangle 2 starts at float (2 * 3 + 1) * 3 = 21.
            const float* p = &m.positions[(t * 3 + static_cast<std::size_t>(k)) * 3];
            const Vec3 corner{p[0], p[1], p[2]};
            // All three corners must lie in the plane, so a triangle that merely touches it along
            // an edge is left out.
            inPlane = inPlane && std::fabs(corner[axis] - value) < 1e-6;
            centre += corner * (1.0 / 3);
        }
        count += inPlane && filter(centre) ? 1 : 0;
    }
    return count;
}

TEST(MergeFromPlains, BoardsButtedFaceToFaceFuseIntoOneSolid) {
    // The left board spans x from -0.4 to 0 and the right one from 0 to 0.4, so they share the
    // whole face at x = 0. A height of 0.009, half the thickness, rests both on y = 0.
    const ObjectRecord a = board("left", {0.4, 0.018, 0.3}, {-0.2, 0.009, 0});
    const ObjectRecord b = board("right", {0.4, 0.018, 0.3}, {0.2, 0.009, 0});
    const auto model = MergedModel::mergeFromPlains({a, b}, 0, BooleanOperation::Union);
    const MeshData mesh = storedMesh(*model);
    EXPECT_EQ(test::watertightProblem(mesh), "");
    // The volume would not reveal a leftover inner wall, whose two opposite sides cancel out,
    // hence the separate count of triangles at x = 0.
    EXPECT_NEAR(test::signedVolume(mesh), 2 * 0.4 * 0.018 * 0.3, 1e-6);
    // No wall left between them at x = 0.
    EXPECT_EQ(trianglesInPlane(mesh, 0, 0.0, [](const Vec3&) { return true; }), 0);

    const ObjectRecord& r = model->record();
    EXPECT_NEAR(r.size.x, 0.8, 1e-6);
    EXPECT_NEAR(r.size.y, 0.018, 1e-6);
    EXPECT_NEAR(r.size.z, 0.3, 1e-6);
    EXPECT_NEAR(r.position.y, 0.009, 1e-7);
    // The name comes from the record at the base index, here 0, with a suffix for the operation.
    EXPECT_EQ(r.name, "left（結合）");
    EXPECT_EQ(r.as<MergedRecord>().operation, "union");
    EXPECT_FALSE(r.id.empty());
    EXPECT_NE(r.id, a.id);
    EXPECT_NEAR(boundingBoxOf(mesh).center().x, 0, 1e-6) << "centred on the object";
}

TEST(MergeFromPlains, FlushCutterCutsThroughTheFace) {
    // A rebate: the cutter's top is flush with the board's top face.
    const ObjectRecord base = board("base", {0.4, 0.018, 0.3}, {0, 0.009, 0});
    // The cutter spans y from 0.009 to 0.018 and x from 0.1 to 0.2, so its top and its right end
    // both coincide with faces of the board. A subtraction can leave a thin skin on such faces,
    // which the count of top triangles below looks for.
    const ObjectRecord cutter = board("cutter", {0.1, 0.009, 0.3}, {0.15, 0.0135, 0});
    const auto model =
        MergedModel::mergeFromPlains({base, cutter}, 0, BooleanOperation::Difference);
    const MeshData mesh = storedMesh(*model);
    EXPECT_EQ(test::watertightProblem(mesh), "");
    EXPECT_NEAR(test::signedVolume(mesh), 0.4 * 0.018 * 0.3 - 0.1 * 0.009 * 0.3, 2e-6);

    // The size is that of what remains; the top face over the rebate is gone.
    const ObjectRecord& r = model->record();
    // The cut takes the upper half of the last 0.1 of the length; the lower half still reaches x =
    // 0.2, so the outer size stays that of the board.
    EXPECT_NEAR(r.size.x, 0.4, 1e-4);
    EXPECT_NEAR(r.size.y, 0.018, 1e-4);
    EXPECT_NEAR(r.position.y, 0.009, 1e-5);
    const BoundingBox box = boundingBoxOf(mesh);
    EXPECT_NEAR(box.max.y, 0.009, 1e-5);
    // The rebate begins at world x = 0.1; subtracting the object's position gives the same place
    // in the stored mesh.
    const double rebateFrom = 0.1 - r.position.x;
    // The plane is taken from the mesh's own top because it is matched within 1e-6, while the
    // height above is checked to 1e-5.
    EXPECT_EQ(trianglesInPlane(mesh, 1, box.max.y,
                               [&](const Vec3& c) { return c.x > rebateFrom + 1e-4; }),
              0);
    EXPECT_NE(r.name.find("切り欠き"), std::string::npos);
}

TEST(MergeFromPlains, IntersectionSizeIsTheResultsBox) {
    const ObjectRecord a = board("a", {0.4, 0.018, 0.3}, {0, 0.009, 0});
    // Along x the boards cover -0.2 to 0.2 and 0.1 to 0.5, leaving 0.1 centred on 0.15. Along z
    // they cover -0.15 to 0.15 and -0.05 to 0.25, leaving 0.2 centred on 0.05.
    const ObjectRecord b = board("b", {0.4, 0.018, 0.3}, {0.3, 0.009, 0.1});
    const auto model = MergedModel::mergeFromPlains({a, b}, 0, BooleanOperation::Intersection);
    const ObjectRecord& r = model->record();
    EXPECT_NEAR(r.size.x, 0.1, 1e-6);
    EXPECT_NEAR(r.size.z, 0.2, 1e-6);
    EXPECT_NEAR(r.position.x, 0.15, 1e-6);
    EXPECT_NEAR(r.position.z, 0.05, 1e-6);
    EXPECT_NEAR(test::signedVolume(storedMesh(*model)), 0.1 * 0.018 * 0.2, 1e-8);
}

TEST(MergeFromPlains, UnionSizeIsTheInputsBoxInTheBaseOrientation) {
    const Quat turned = axisAngle({0, 1, 0}, std::numbers::pi / 2);
    ObjectRecord a = board("a", {0.4, 0.018, 0.3}, {0, 0.009, 0});
    a.quaternion = turned;  // spans 0.3 along x, 0.4 along z in the world
    const ObjectRecord b = board("b", {0.3, 0.018, 0.4}, {0.3, 0.009, 0});
    const auto model = MergedModel::mergeFromPlains({a, b}, 0, BooleanOperation::Union);
    const ObjectRecord& r = model->record();
    // In the world the two boards cover 0.6 along x and 0.4 along z. The result keeps the quarter
    // turn of the base, whose local x runs along world z, so the two sizes come out swapped.
    EXPECT_NEAR(r.size.x, 0.4, 1e-6);
    EXPECT_NEAR(r.size.z, 0.6, 1e-6);
    EXPECT_NEAR(r.quaternion.y, turned.y, 1e-12);
    EXPECT_NEAR(r.position.x, 0.15, 1e-6);
}

TEST(MergeFromPlains, MergedInputsContributeTheirParts) {
    const ObjectRecord a1 = board("a1", {0.4, 0.018, 0.3}, {-0.2, 0.009, 0});
    const ObjectRecord a2 = board("a2", {0.4, 0.018, 0.3}, {0.2, 0.009, 0});
    const ObjectRecord b = board("b", {0.2, 0.018, 0.3}, {0.5, 0.009, 0});
    // The base index is 1 here so that the nested base is not simply the first part, which would
    // hide a lost index later on.
    const ObjectRecord merged =
        MergedModel::mergeFromPlains({a1, a2}, 1, BooleanOperation::Union)->record();
    ASSERT_EQ(merged.as<MergedRecord>().baseMaterialIndex, 1);
    EXPECT_EQ(merged.name, "a2（結合）");

    const auto names = [](const ObjectRecord& r) {
        std::vector<std::string> out;
        for (const ObjectRecord& part : r.as<MergedRecord>().originalModels) {
            out.push_back(part.name);
        }
        return out;
    };
    const ObjectRecord first =
        MergedModel::mergeFromPlains({merged, b}, 0, BooleanOperation::Union)->record();
    // A merged input is replaced by its own parts, in place, so the list stays flat. Index 0 named
    // the merged record, whose base was its second part, so the new base index is 1, and the name
    // suffix is not added twice.
    EXPECT_EQ(names(first), (std::vector<std::string>{"a1", "a2", "b"}));
    EXPECT_EQ(first.as<MergedRecord>().baseMaterialIndex, 1);
    EXPECT_EQ(first.name, "a2（結合）");
    EXPECT_NEAR(test::signedVolume(
                    fromBufferGeometryJson(first.as<MergedRecord>().mergedGeometry.meshGeometry)),
                1.0 * 0.018 * 0.3, 2e-6);

    const ObjectRecord second =
        MergedModel::mergeFromPlains({b, merged}, 0, BooleanOperation::Union)->record();
    // With the plain board first, its part takes index 0 and the merged record's parts follow in
    // their own order.
    EXPECT_EQ(names(second), (std::vector<std::string>{"b", "a1", "a2"}));
    EXPECT_EQ(second.as<MergedRecord>().baseMaterialIndex, 0);
    EXPECT_EQ(MergedModel::fromPlain(second)->getBaseModel()->name, "b");
}

TEST(MergeFromPlains, FailuresSayWhyAndMakeNothing) {
    const ObjectRecord a = board("a", {0.4, 0.018, 0.3}, {0, 0.009, 0});
    ObjectRecord empty = newObjectRecord(ObjectType::Merged);  // no stored mesh
    try {
        MergedModel::mergeFromPlains({a}, 0, BooleanOperation::Union);
        // Reached when nothing was thrown; without it a missing exception would let the test pass.
        ADD_FAILURE() << "one record merged";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "MergedModel.mergeFromPlains: at least 2 models required");
    }
    // The variant with "try" reports the same kind of error in the outcome, with a null model and
    // the inner message behind a prefix for the user.
    const MergeOutcome outcome =
        MergedModel::tryMergeFromPlains({a, empty}, 0, BooleanOperation::Union);
    EXPECT_EQ(outcome.model, nullptr);
    EXPECT_EQ(outcome.failureMessage,
              "結合に失敗しました: threeGeometryToManifold: geometry has no position attribute");
    EXPECT_NE(MergedModel::tryMergeFromPlains({a, a}, 5, BooleanOperation::Union)
                  .failureMessage.find("base index"),
              std::string::npos);
}

TEST(MergedModel, BaseModelOnlyWithinTheList) {
    ObjectRecord record = newObjectRecord(ObjectType::Merged);
    record.as<MergedRecord>().originalModels = {board("x", {1, 1, 1}, {})};
    // The list holds one part, so 1 is just past its end and -1 just before its start.
    for (const auto& [index, found] : {std::pair{0, true}, {1, false}, {-1, false}}) {
        record.as<MergedRecord>().baseMaterialIndex = index;
        EXPECT_EQ(MergedModel::fromPlain(record)->getBaseModel().has_value(), found) << index;
    }
    EXPECT_FALSE(MergedModel::fromPlain(record)->isShapeEditable());
}

TEST(MergedModel, KeptPartsFollowMovesAndTurns) {
    const std::vector<ObjectRecord> parts{board("p", {0.4, 0.018, 0.3}, {1, 0, 0}),
                                          board("q", {0.4, 0.018, 0.3}, {2, 0, 1})};
    // The parts shift by the difference between the old and new positions of the merged object,
    // here 1 along x, not to the new position itself.
    const auto moved = MergedModel::applyMoveToOriginalModels(parts, {1, 0, 0}, {2, 0, 0});
    EXPECT_EQ(moved[0].position, (Vec3{2, 0, 0}));
    EXPECT_EQ(moved[1].position, (Vec3{3, 0, 1}));
    EXPECT_EQ(MergedModel::applyMoveToOriginalModels(parts, {1, 0, 0}, {1, 0, 0}), parts);

    const Quat quarter = axisAngle({0, 1, 0}, std::numbers::pi / 2);
    // The turn is about the merged object's position. The first part sits on that pivot and keeps
    // its place, while the second swings around it and also takes on the turn in its own
    // quaternion.
    const auto turned =
        MergedModel::applyRotationToOriginalModels(parts, {1, 0, 0}, IDENTITY_QUATERNION, quarter);
    EXPECT_NEAR(turned[0].position.x, 1, 1e-12);
    EXPECT_NEAR(turned[1].position.x, 2, 1e-12);  // (1, 0, 1) about (1, 0, 0) -> (1, 0, -1)
    EXPECT_NEAR(turned[1].position.z, -1, 1e-12);
    EXPECT_NEAR(turned[1].quaternion.y, quarter.y, 1e-12);
    // Equal old and new rotations must give the parts back exactly, with no rounding, as the
    // comparison has no tolerance.
    EXPECT_EQ(MergedModel::applyRotationToOriginalModels(parts, {1, 0, 0}, quarter, quarter),
              parts);
}

TEST(MergedWorldGeometry, StoredMeshPlacedByThePose) {
    const ObjectRecord a = board("a", {0.4, 0.018, 0.3}, {0, 0.009, 0});
    const ObjectRecord b = board("b", {0.4, 0.018, 0.3}, {0.4, 0.009, 0});
    ObjectRecord merged =
        MergedModel::mergeFromPlains({a, b}, 0, BooleanOperation::Union)->record();
    // Only the pose changes and the stored mesh stays as it was, so the underside moves from y = 0
    // to y = 1.
    merged.position = merged.position + Vec3{0, 1, 0};
    const BoundingBox box = boundingBoxOf(mergedWorldGeometry(merged));
    EXPECT_NEAR(box.min.x, -0.2, 1e-5);
    EXPECT_NEAR(box.max.x, 0.6, 1e-5);
    EXPECT_NEAR(box.min.y, 1, 1e-5);
    // A merged record without a stored mesh gives empty geometry here, although merging such a
    // record is reported as a failure.
    EXPECT_TRUE(mergedWorldGeometry(newObjectRecord(ObjectType::Merged)).positions.empty());
}

}  // namespace
}  // namespace tevro
