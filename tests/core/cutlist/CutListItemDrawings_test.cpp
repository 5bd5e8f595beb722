// The drawings the items keep between frames, and the parts a repack keeps:
// what the view is given must always be what a drawing made afresh would show,
// and what did not change must not be drawn again.
#include "core/cutlist/CutListDiagram.h"

#include "../geometry/debianFonts.h"
#include "cutListFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace tevro {
namespace {

using namespace cutlistTest;

// The outline fonts in the program's font manager, so that labels, dimension
// values and titles have geometry to compare.
void loadFontsForKeptDrawings() {
    // The font manager is handed the address of these assets, so they are static and outlive each
    // test that loads the fonts.
    static test::DebianFontAssets assets;
    // The static initialiser runs once per process, so later tests reuse the first load and its
    // result.
    static const bool loaded = [] {
        FontManager::getInstance().setAssetSource(&assets);
        return FontManager::getInstance().Load().get();
    }();
    // The remembered result is checked on each call. A fatal failure returns from this helper
    // only, so the calling test carries on.
    ASSERT_TRUE(loaded);
}

// What the renderer reads of a tree, compared field by field.
void expectSameKeptDrawing(const SceneObject& kept, const SceneObject& fresh, const std::string& where) {
    // Two nodes of different kinds have nothing useful to compare, so a mismatch ends the
    // comparison of this subtree.
    ASSERT_EQ(kept.kind, fresh.kind) << where;
    EXPECT_EQ(kept.position, fresh.position) << where;
    EXPECT_EQ(kept.scale, fresh.scale) << where;
    EXPECT_EQ(kept.quaternion, fresh.quaternion) << where;
    EXPECT_EQ(kept.visible, fresh.visible) << where;
    EXPECT_EQ(kept.tags.objectId, fresh.tags.objectId) << where;
    EXPECT_EQ(kept.geometry->positions, fresh.geometry->positions) << where;
    EXPECT_EQ(kept.geometry->indices, fresh.geometry->indices) << where;
    // The count is asserted first because the loop below indexes both lists by the length of the
    // kept one.
    ASSERT_EQ(kept.materials.size(), fresh.materials.size()) << where;
    for (std::size_t i = 0; i < kept.materials.size(); ++i) {
        const SceneMaterial& a = kept.materials[i];
        const SceneMaterial& b = fresh.materials[i];
        EXPECT_EQ(a.color, b.color) << where << " material " << i;
        EXPECT_EQ(a.opacity, b.opacity) << where << " material " << i;
        EXPECT_EQ(a.transparent, b.transparent) << where << " material " << i;
        EXPECT_EQ(a.side, b.side) << where << " material " << i;
    }
    ASSERT_EQ(kept.children.size(), fresh.children.size()) << where;
    for (std::size_t i = 0; i < kept.children.size(); ++i) {
        // The path grows with the depth: a failure under "item 3/0/2" is in the third child of the
        // first child of item 3.
        expectSameKeptDrawing(kept.children[i], fresh.children[i], where + "/" + std::to_string(i));
    }
}

// Every item's kept drawing against one made now.
void expectDrawingsCurrent(const CutListDiagram& diagram, const std::string& what) {
    // The fresh scenes are listed in the order ItemDrawings must use, since the two lists are
    // matched by index: each title or base in list order, and straight after a base its parts in
    // packing order. An item that is neither title nor base adds nothing here, so a kept drawing
    // for one would show as a difference in size.
    std::vector<SceneObject> fresh;
    for (const auto& item : diagram.ItemList()) {
        if (const auto* title = dynamic_cast<const CutListTitle*>(item.get())) {
            fresh.push_back(title->Objects());
        } else if (const auto* base = dynamic_cast<const CutListBase*>(item.get())) {
            fresh.push_back(base->Objects());
            for (const auto& part : base->PartsList()) {
                fresh.push_back(part->Objects());
            }
        }
    }
    // Objects() was called above on the items themselves, so this call is the only one here that
    // goes through the diagram's kept drawings.
    const std::vector<CutListItemDrawing> kept = diagram.ItemDrawings();
    ASSERT_EQ(kept.size(), fresh.size()) << what;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        expectSameKeptDrawing(*kept[i].scene, fresh[i], what + " item " + std::to_string(i));
    }
}

// Two lumber sections and one of board. The order matters to the test that lengthens "c", which
// reaches it as records[2].
std::vector<ObjectRecord> keptDrawingsDesign() {
    std::vector<ObjectRecord> records = {lumber("a", 0.9), lumber("b", 0.7), lumber("c", 1.2),
                                         lumber("d", 0.4, ONE_BY_FOUR), board("s", 0.4, 0.5),
                                         board("t", 0.3, 0.8)};
    for (ObjectRecord& r : records) {
        // This is the id the layer test gives to its second layer, so turning on that layer's
        // colour concerns every part of the design.
        r.layerId = 2;
    }
    return records;
}

// Finds a part by its object id across all the bases. The reference points into the diagram's own
// part, so callers look it up again after a change that may replace parts.
CutListParts& keptPartWithId(const CutListDiagram& diagram, const std::string& id) {
    for (CutListBase* base : diagram.Bases()) {
        for (const auto& part : base->PartsList()) {
            if (part->ID() == id) {
                return *part;
            }
        }
    }
    // There is no part to return a reference to, so the exception ends the test and is reported as
    // its failure.
    throw std::runtime_error("no part " + id);
}

// The steps run in turn on one diagram, each starting from the state the last one left. After each
// of them every kept drawing must equal one made from the items as they now are.
TEST(CutListItemDrawings, KeptDrawingsFollowEveryChange) {
    loadFontsForKeptDrawings();
    const auto objects = models(keptDrawingsDesign());
    CutListDiagram diagram;
    std::string labelPrefix = "#";
    // The prefix is captured by reference, so the "labels" step changes what the callback returns
    // without replacing it; refreshAllLabels then has to bring the new text into the parts.
    diagram.labelText = [&labelPrefix](const CutListParts& p) { return labelPrefix + p.ID(); };
    std::vector<LayerRecord> layers = {LayerRecord{}, LayerRecord{}};
    layers[1].id = 2;
    layers[1].parentId = ROOT_LAYER_ID;
    // The colour is set here, but colorMode is switched on only in the "folder colours on" step,
    // so that step has a visible change to carry through.
    layers[1].color = {0.2, 0.4, 0.9};
    diagram.layers = layers;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    expectDrawingsCurrent(diagram, "built");

    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    // The order counts: ApplyMirror works on the selection, so both mirror steps must come after
    // "select" and before "deselect". One lumber part and one board are selected, which covers
    // both kinds of stock.
    const std::vector<Step> steps = {
        {"select", [&] { diagram.SelectParts({&keptPartWithId(diagram, "a"), &keptPartWithId(diagram, "s")}); }},
        {"mirror top to bottom", [&] { diagram.ApplyMirror(true); }},
        {"mirror left to right", [&] { diagram.ApplyMirror(false); }},
        {"deselect", [&] { diagram.SelectParts({}); }},
        {"folder colours on",
         [&] {
             layers[1].colorMode = true;
             diagram.layers = layers;
             diagram.RefreshFolderColors();
         }},
        {"custom length",
         [&] {
             diagram.BaseOf(keptPartWithId(diagram, "a"))->SetCustomBaseLength(1000);
             diagram.Update();
         }},
        {"custom length cleared",
         [&] {
             // Clearing the length has its own step because a drawing kept at 1000 mm must not
             // survive the return to the standard length.
             diagram.BaseOf(keptPartWithId(diagram, "a"))->SetCustomBaseLength(std::nullopt);
             diagram.Update();
         }},
        {"labels",
         [&] {
             labelPrefix = "part ";
             diagram.refreshAllLabels();
         }},
        {"text scale",
         [&] {
             diagram.textScale = 2;
             diagram.refreshAllLabels();
         }},
        {"repack",
         [&] {
             diagram.repackAllBases();
             diagram.Update();
         }},
    };
    for (const Step& step : steps) {
        // Only a drawing that already exists can go stale, which is the failure this loop looks
        // for.
        diagram.ItemDrawings();  // the drawings are kept before each change
        step.apply();
        expectDrawingsCurrent(diagram, step.what);
    }
}

// A serial stands for one making of a drawing: it stays while the drawing is kept and differs once
// it is made again. Comparing serials before and after a selection thus counts the redrawn items.
TEST(CutListItemDrawings, OnlyTheChangedItemIsDrawnAgain) {
    const auto objects = models(keptDrawingsDesign());
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const std::vector<CutListItemDrawing> before = diagram.ItemDrawings();
    EXPECT_EQ(diagram.ItemDrawings().front().serial, before.front().serial);

    CutListParts& a = keptPartWithId(diagram, "a");
    diagram.SelectParts({&a});
    diagram.Update();
    const std::vector<CutListItemDrawing> after = diagram.ItemDrawings();
    // Selecting must not add, drop or reorder items, as the loop pairs them by index.
    ASSERT_EQ(after.size(), before.size());
    int drawnAgain = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        drawnAgain += after[i].serial != before[i].serial;
        // The item of the selected part is recognised by the scene it shares with the part's own
        // Drawing().
        if (after[i].scene == a.Drawing().scene) {
            EXPECT_NE(after[i].serial, before[i].serial);
        }
    }
    // One is the selected part itself, so its base, the titles and the other parts kept their
    // drawings.
    EXPECT_EQ(drawnAgain, 1);
}

// A kerf change packs the same design again: the parts are kept with their
// drawings, and the list is the one a fresh build gives.
TEST(CutListItemDrawings, RebuildKeepingPartsGivesTheFreshList) {
    loadFontsForKeptDrawings();
    std::vector<ObjectRecord> records = keptDrawingsDesign();
    // Sixteen more parts, lumber from 0.3 to 1.0 m and boards from 0.2 x 0.3 to 0.55 x 0.79 m,
    // give the packer real choices in each mode.
    for (int i = 0; i < 8; ++i) {
        records.push_back(lumber("m" + std::to_string(i), 0.3 + 0.1 * i));
        records.push_back(board("n" + std::to_string(i), 0.2 + 0.05 * i, 0.3 + 0.07 * i));
    }
    const auto objects = models(records);
    for (PackingMode mode : {PackingMode::Guillotine, PackingMode::Shelf, PackingMode::Adjacent}) {
        const std::string what = "mode " + std::to_string(int(mode));
        CutListDiagram kept;
        kept.CreateItemList(objects, mode, 3);
        CutListParts& a = keptPartWithId(kept, "a");
        CutListParts& s = keptPartWithId(kept, "s");
        kept.SelectParts({&a, &s});
        // Both flags are set so that the checks after the rebuild can show them cleared; a part
        // that was never mirrored would prove nothing.
        kept.ApplyMirror(true);
        kept.ApplyMirror(false);
        // "b" is neither selected nor mirrored, so only the rebuild itself could give it a new
        // serial.
        const std::uint64_t serialOfB = keptPartWithId(kept, "b").Drawing().serial;

        // The kerf goes from 3 to 12 mm. The references to "a" and "s" taken above stay usable
        // only because this mode keeps the part objects.
        kept.CreateItemList(objects, mode, 12, CutListRebuild::KeepUnchangedParts);
        CutListDiagram fresh;
        fresh.CreateItemList(objects, mode, 12);

        EXPECT_EQ(layoutOf(kept), layoutOf(fresh)) << what;
        EXPECT_TRUE(kept.SelectedParts().empty()) << what;
        // Addresses are compared, not ids: a new part made from the same object would have the
        // same id.
        EXPECT_EQ(&keptPartWithId(kept, "a"), &a) << what << ": the part is kept";
        EXPECT_FALSE(a.IsSelected()) << what;
        EXPECT_FALSE(a.ReverseTB() || a.ReverseLR()) << what;
        EXPECT_EQ(keptPartWithId(kept, "b").Drawing().serial, serialOfB) << what << ": not drawn again";
        expectDrawingsCurrent(kept, what);
        // The check above compares the kept drawings with their own items; this one compares them
        // with a separate diagram, so state left over in a kept part would show too.
        const std::vector<CutListItemDrawing> a1 = kept.ItemDrawings();
        const std::vector<CutListItemDrawing> b1 = fresh.ItemDrawings();
        ASSERT_EQ(a1.size(), b1.size()) << what;
        for (std::size_t i = 0; i < a1.size(); ++i) {
            expectSameKeptDrawing(*a1[i].scene, *b1[i].scene, what + " against fresh, item " + std::to_string(i));
        }
    }
}

// The counterpart of the test above: a part may be kept only while its object is unchanged. If "c"
// were reused by its id alone, its length would still be 1.2 m.
TEST(CutListItemDrawings, AChangedObjectIsMadeAgainOnARebuildKeepingParts) {
    std::vector<ObjectRecord> records = keptDrawingsDesign();
    auto objects = models(records);
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);

    records[2].size.z = 1.5;  // "c", longer
    objects = models(records);
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3, CutListRebuild::KeepUnchangedParts);
    const CutListParts& after = keptPartWithId(diagram, "c");
    EXPECT_NEAR(after.Size().z, 1.5, 1e-12);
    expectDrawingsCurrent(diagram, "changed object");
}

}  // namespace
}  // namespace tevro
