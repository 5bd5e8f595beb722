// The renderer's copy of the cut-list drawing: kept items are only moved, new
// builds are copied again even where their buffers reuse the old addresses.
#include "app/cutlist/CutListDrawingMirror.h"

#include "app/render/Drawable.h"
#include "app/render/Geometry.h"
#include "core/cutlist/CutListDiagram.h"
#include "../../core/cutlist/cutListFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tevro {
namespace {

using namespace cutlistTest;

// A group holding one mesh, a triangle with its corners at (x, 0, 0), (1, 0, 0) and (0, 1, 0).
// Since x is the first number of the positions, firstCopiedX can read it back from the copy.
SceneObject triangleInGroup(float x) {
    SceneObject mesh;
    mesh.geometry.edit().positions = {x, 0, 0, 1, 0, 0, 0, 1, 0};
    SceneObject group;
    group.kind = SceneObjectKind::Group;
    group.children.push_back(std::move(mesh));
    return group;
}

// Walks from the mirror's root to the first item, then to its first child, and reads the copied
// geometry there. It fits drawings shaped like triangleInGroup, where that child is a mesh.
float firstCopiedX(const CutListDrawingMirror& mirror) {
    const auto& item = mirror.root()->children().at(0);
    const auto* drawable = dynamic_cast<const render::Drawable*>(item->children().at(0).get());
    return drawable->geometry->data().positions.at(0);
}

TEST(CutListDrawingMirror, ANewBuildInTheSameBuffersIsCopiedAgain) {
    SceneObject drawing = triangleInGroup(0);
    CutListDrawingMirror mirror;
    mirror.sync({{&drawing, 1}});
    EXPECT_EQ(firstCopiedX(mirror), 0);
    const std::uint64_t copies = mirror.geometryChanges();

    // Written over in place: the same address and size, another build.
    drawing.children[0].geometry.edit().positions[0] = 5;
    // The pointer is the same as before, so the build number going from 1 to 2 is what tells the
    // mirror to copy again.
    mirror.sync({{&drawing, 2}});
    EXPECT_GT(mirror.geometryChanges(), copies);
    EXPECT_EQ(firstCopiedX(mirror), 5);
}

TEST(CutListDrawingMirror, KeptItemsAreMovedNotCopied) {
    std::vector<ObjectRecord> records;
    for (int i = 0; i < 12; ++i) {
        // Twelve lumber parts from 0.30 to 0.85 m and twelve boards, each of a different size, 24
        // records in all.
        records.push_back(lumber("l" + std::to_string(i), 0.3 + 0.05 * i));
        records.push_back(board("b" + std::to_string(i), 0.2 + 0.02 * i, 0.3 + 0.03 * i));
    }
    const auto objects = models(records);
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    CutListDrawingMirror mirror;
    EXPECT_TRUE(mirror.sync(diagram.ItemDrawings()));
    EXPECT_EQ(mirror.root()->children().size(), diagram.ItemDrawings().size());
    const std::uint64_t firstBuild = mirror.geometryChanges();

    // The same builds a second time: sync reports no change and copies nothing.
    EXPECT_FALSE(mirror.sync(diagram.ItemDrawings()));
    EXPECT_EQ(mirror.geometryChanges(), firstBuild);

    // A wider kerf: the pieces are new, the parts are kept and only moved.
    const auto partNodes = [&diagram, &mirror] {
        // Maps each part's id to its node. The drawing with the part's scene pointer gives an
        // index, and the root's child at that index is the node, so drawings and children must be
        // in the same order.
        std::map<std::string, const render::Node*> out;
        const std::vector<CutListItemDrawing> drawings = diagram.ItemDrawings();
        for (const CutListBase* base : diagram.Bases()) {
            for (const auto& part : base->PartsList()) {
                for (std::size_t i = 0; i < drawings.size(); ++i) {
                    if (drawings[i].scene == part->Drawing().scene) {
                        out[part->ID()] = mirror.root()->children().at(i).get();
                    }
                }
            }
        }
        return out;
    };
    const std::map<std::string, const render::Node*> before = partNodes();
    // Shows that a node was found for each record; two empty maps would also compare equal below.
    ASSERT_EQ(before.size(), records.size());
    // The kerf grows from 3 to 20.
    diagram.CreateItemList(objects, PackingMode::Guillotine, 20, CutListRebuild::KeepUnchangedParts);
    EXPECT_TRUE(mirror.sync(diagram.ItemDrawings()));
    EXPECT_GT(mirror.geometryChanges(), firstBuild);  // the new pieces
    // Compares node addresses, so a part copied into a new node would fail even if it looked the
    // same.
    EXPECT_EQ(partNodes(), before);
    ASSERT_EQ(mirror.root()->children().size(), diagram.ItemDrawings().size());
    const std::vector<CutListItemDrawing> drawings = diagram.ItemDrawings();
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const QVector3D at = mirror.root()->children()[i]->position;
        EXPECT_FLOAT_EQ(at.x(), float(drawings[i].scene->position.x)) << i;
        EXPECT_FLOAT_EQ(at.z(), float(drawings[i].scene->position.z)) << i;
    }
}

}  // namespace
}  // namespace tevro
