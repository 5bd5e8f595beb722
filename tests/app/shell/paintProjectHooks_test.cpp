// The project's paints travel in the file through the paint shelf store's
// snapshot: none saved while it is empty, a file's paints back unchanged, and
// a file's unusable paint dropped without losing the others.
#include <gtest/gtest.h>

#include "app/shell/ProjectFlowsBridge.h"
#include "core/paint/PaintShelfStore.h"
#include "core/project/buildProjectJson.h"
#include "core/project/parseProjectJson.h"

namespace tevro {
namespace {

// Sends paints on a round trip: restorePaintSnapshot loads JSON into the shelf store,
// paintSnapshot hands it back, and buildProjectJson and parseProjectJson carry it through the
// file's text. The hooks point at the fixture's store, so a test can act through the one and look
// at the other. Each of the two paints here has a field the other lacks, `maker` and `sheen`, and
// both must survive.
const Json SNAPSHOT = Json::parse(R"({
  "id": "snapshot", "name": "snapshot", "isPreset": false,
  "createdAt": "2026-05-01T00:00:00.000Z", "updatedAt": "2026-05-01T00:00:00.000Z",
  "paints": [
    {"id": "oak", "name": "Oak oil", "color": {"r": 0.7, "g": 0.5, "b": 0.3}, "finish": "wood",
     "maker": "Acme", "specs": [{"capacity": 200, "area": 1, "price": 1000}]},
    {"id": "standard-red-500", "name": "red-500", "color": {"r": 0.9373, "g": 0.2667, "b": 0.2667},
     "finish": "wood", "specs": [{"capacity": 0, "area": 0, "price": 0}], "sheen": 3}
  ]})");

struct PaintProjectHooks : ::testing::Test {
    PaintProjectHooks() { hooks.paintShelf = &store; }
    std::string saved() {
        ProjectContent content;
        content.paintSnapshot = hooks.paintSnapshot();
        return buildProjectJson(content, {}, "").json;
    }
    PaintShelfStore store{[] {}};
    SceneProjectHooks hooks;
};

TEST_F(PaintProjectHooks, AnEmptySnapshotSavesWithoutPaint) {
    // The key must be missing altogether, not present with an empty value.
    EXPECT_EQ(Json::parse(saved()).count("paint"), 0u);
}

TEST_F(PaintProjectHooks, AFilesPaintsOpenSaveAndCompareEqual) {
    hooks.restorePaintSnapshot(SNAPSHOT);
    EXPECT_EQ(store.resolvePaint("oak")->name, "Oak oil");
    const ProjectReadResult read = parseProjectJson(saved());
    // Checks the parse and then the optional paint, since both are dereferenced below.
    ASSERT_TRUE(read && read.project->paint);
    EXPECT_EQ(read.project->paint->snapshot, SNAPSHOT);
    hooks.clearPaintSnapshot();
    EXPECT_TRUE(store.state().snapshot.paints.empty());
}

TEST_F(PaintProjectHooks, AnUnusablePaintInAFileIsDroppedAlone) {
    Json snapshot = SNAPSHOT;
    // With only an id and no colour, this paint cannot be used and is dropped.
    snapshot["paints"].push_back({{"id", "no-colour"}});
    // This one has a colour, so it is kept despite its unknown finish and its `specs` that is no
    // list.
    snapshot["paints"].push_back({{"id", "glossy"}, {"color", {{"r", 0}, {"g", 0}, {"b", 0}}},
                                  {"finish", "glossy"}, {"specs", "x"}});
    hooks.restorePaintSnapshot(snapshot);
    // Two original paints plus two added, less the one without a colour, makes 3.
    ASSERT_EQ(store.state().snapshot.paints.size(), 3u);
    EXPECT_FALSE(store.resolvePaint("no-colour"));
    // An unknown finish falls back to "flat" rather than costing the paint.
    EXPECT_EQ(store.resolvePaint("glossy")->finish, "flat");
}

}  // namespace
}  // namespace tevro
