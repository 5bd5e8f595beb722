// The paint tool's transitions, its stored scope, the panel's view mode and
// the paint a face shows.
#include "core/paint/PaintModeStore.h"
#include "core/paint/PaintToolStore.h"
#include "core/paint/paintIdForFace.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tevro {
namespace {

// Two paints that differ in id, colour and label, so a transition that ends on the wrong one
// cannot pass for the right one.
const PaintTool WALNUT{PaintToolKind::Paint, "p-walnut", {0.4, 0.25, 0.1}, "Walnut / Acme"};
const PaintTool WHITE{PaintToolKind::Paint, "p-white", {1, 1, 1}, "White"};

// Reads the preference straight from the storage, past the store, so a test sees what the next
// start would read. It is nullopt while nothing has been written.
std::optional<std::string> storedScope(const LocalStorage& storage) {
    return storage.getItem(PAINT_SCOPE_KEY);
}

TEST(PaintToolStore, StartsFromTheStoredScope) {
    struct Row {
        std::optional<std::string> stored;
        PaintScope scope;
        PaintToolKind tool;
    };
    // "pick" and the unknown "spray" both start at Face. "whole" comes back without a tool, while
    // "erase" also loads the eraser.
    const Row rows[] = {
        {std::nullopt, PaintScope::Face, PaintToolKind::None},
        {"pick", PaintScope::Face, PaintToolKind::None},
        {"spray", PaintScope::Face, PaintToolKind::None},
        {"whole", PaintScope::Whole, PaintToolKind::None},
        {"erase", PaintScope::Erase, PaintToolKind::Eraser},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored.value_or("(none)"));
        LocalStorage storage;
        // The nullopt row leaves the key unset, which is a different case from an empty stored
        // text.
        if (row.stored) {
            storage.setItem(PAINT_SCOPE_KEY, *row.stored);
        }
        PaintToolStore store(storage);
        EXPECT_EQ(store.state().paintScope, row.scope);
        EXPECT_EQ(store.state().activeTool.kind, row.tool);
        // Starting with the eraser loaded remembers no paint, so a later change to another scope
        // has none to bring back.
        EXPECT_FALSE(store.state().lastPaintTool);
        EXPECT_FALSE(store.state().scopeBeforePick);
    }
}

// Each row runs its steps on a new store over empty storage, so all of them begin at Face with no
// tool. Scope, tool and stored preference are checked together because one step can change all
// three.
TEST(PaintToolStore, Transitions) {
    using Step = std::function<void(PaintToolStore&)>;
    struct Row {
        const char* name;
        std::vector<Step> steps;
        PaintScope scope;
        PaintTool tool;
        // nullopt means that no step wrote the preference. Rows that stay in Face end so, although
        // their scope is Face.
        std::optional<std::string> stored;  // the preference afterwards
    };
    // The inner lambda takes its argument by value, because the step runs only after this factory
    // has returned and its parameter is gone.
    const auto tool = [](PaintTool t) { return [t](PaintToolStore& s) { s.setActiveTool(t); }; };
    const auto scope = [](PaintScope p) { return [p](PaintToolStore& s) { s.setPaintScope(p); }; };
    // Loads the paint through applyPickedPaint instead of setActiveTool. Both have to leave Pick,
    // and only Erase as the scope before it is replaced by Face.
    const auto picked = [](PaintTool t) { return [t](PaintToolStore& s) { s.applyPickedPaint(t); }; };
    const auto clear = [](PaintToolStore& s) { s.clearActiveTool(); };
    // In the first row, Erase puts WALNUT aside and loads the eraser, then Face loads WALNUT again
    // and stores "face". Without a paint to bring back, the eraser stays loaded even in Whole.
    // clearActiveTool depends on the scope: in Face it leaves no tool, in Erase it keeps the
    // eraser but drops the remembered paint, so a following Face still has the eraser.
    const Row rows[] = {
        {"eraser then face brings the paint back",
         {tool(WALNUT), scope(PaintScope::Erase), scope(PaintScope::Face)},
         PaintScope::Face, WALNUT, "face"},
        {"and erase again remembers it again",
         {tool(WALNUT), scope(PaintScope::Erase), scope(PaintScope::Face), scope(PaintScope::Erase),
          scope(PaintScope::Whole)},
         PaintScope::Whole, WALNUT, "whole"},
        {"leaving erase with no paint keeps the eraser",
         {scope(PaintScope::Erase), scope(PaintScope::Whole)},
         PaintScope::Whole, PaintTool::eraser(), "whole"},
        {"a paint chosen in erase goes to face, not the scope before",
         {scope(PaintScope::Whole), scope(PaintScope::Erase), tool(WHITE)},
         PaintScope::Face, WHITE, "face"},
        {"a paint chosen in pick goes back to the scope before the pick",
         {scope(PaintScope::Whole), scope(PaintScope::Pick), tool(WHITE)},
         PaintScope::Whole, WHITE, "whole"},
        {"pick from erase comes back at face",
         {scope(PaintScope::Erase), scope(PaintScope::Pick), picked(WALNUT)},
         PaintScope::Face, WALNUT, "face"},
        {"pick is never stored",
         {scope(PaintScope::Whole), scope(PaintScope::Pick)},
         PaintScope::Pick, PaintTool::none(), "whole"},
        {"a paint in face only changes the tool",
         {tool(WALNUT), tool(WHITE)},
         PaintScope::Face, WHITE, std::nullopt},
        {"the eraser stays loaded over a close",
         {scope(PaintScope::Erase), clear},
         PaintScope::Erase, PaintTool::eraser(), "erase"},
        {"a close forgets the remembered paint",
         {tool(WALNUT), scope(PaintScope::Erase), clear, scope(PaintScope::Face)},
         PaintScope::Face, PaintTool::eraser(), "face"},
        {"a close in face unloads the paint",
         {tool(WALNUT), clear},
         PaintScope::Face, PaintTool::none(), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalStorage storage;
        PaintToolStore store(storage);
        for (const Step& step : row.steps) {
            step(store);
        }
        EXPECT_EQ(store.state().paintScope, row.scope);
        EXPECT_EQ(store.state().activeTool, row.tool);
        EXPECT_EQ(storedScope(storage), row.stored);
    }
}

// A new store is already at Face, so setting Face must return before it writes or notifies. The
// count of 0 also shows that subscribing does not itself call the listener.
TEST(PaintToolStore, TheSameScopeChangesNothingAndTellsNoOne) {
    LocalStorage storage;
    PaintToolStore store(storage);
    int told = 0;
    Subscription s = store.subscribe([&](const PaintToolState&) { ++told; });
    store.setPaintScope(PaintScope::Face);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(storedScope(storage));
}

TEST(PaintModeStore, KeepsShelfOrSwatchAndFallsBackToSwatch) {
    for (const char* stored : {"", "shelf", "swatch", "grid"}) {
        SCOPED_TRACE(stored);
        LocalStorage storage;
        // The empty text stands for nothing stored: the key is left unset. "grid" is the unknown
        // value that has to fall back to Swatch.
        if (*stored) {
            storage.setItem(PAINT_MODE_KEY, stored);
        }
        PaintModeStore store(storage);
        EXPECT_EQ(store.state().mode,
                  std::string(stored) == "shelf" ? PaintMode::Shelf : PaintMode::Swatch);
    }
    LocalStorage storage;
    // Each store here is a temporary that ends with its statement, so the mode read by the second
    // one can only have come through the storage.
    PaintModeStore(storage).setMode(PaintMode::Shelf);
    EXPECT_EQ(storage.getItem(PAINT_MODE_KEY), "shelf");
    EXPECT_EQ(PaintModeStore(storage).state().mode, PaintMode::Shelf);
}

TEST(PaintIdForFace, OverrideThenDefaultOnBoxPartsDefaultElsewhere) {
    ObjectRecord board = newObjectRecord(ObjectType::Board);
    board.defaultPaintId = "p0";
    board.faceOverrides = FaceOverrides{{"+Y", "p1"}};
    EXPECT_EQ(paintIdForFace(board, "+Y"), "p1");
    EXPECT_EQ(paintIdForFace(board, "-Y"), "p0");
    EXPECT_EQ(paintIdForFace(board, std::nullopt), "p0");
    ObjectRecord cylinder = newObjectRecord(ObjectType::Cylinder);
    cylinder.defaultPaintId = "p0";
    // The cylinder gets the same "+Y" override as the board, yet "+Y" gives "p0": overrides count
    // on box parts only.
    cylinder.faceOverrides = board.faceOverrides;
    EXPECT_EQ(paintIdForFace(cylinder, "+Y"), "p0");
    EXPECT_FALSE(paintIdForFace(newObjectRecord(ObjectType::Lumber), "+X"));

    // Face indices run from 0 to 5, so 6 is the first one outside and gives no key, as does a
    // missing index.
    EXPECT_EQ(paintFaceKey(2), "+Y");
    EXPECT_FALSE(paintFaceKey(6));
    EXPECT_FALSE(paintFaceKey(std::nullopt));
}

}  // namespace
}  // namespace tevro
