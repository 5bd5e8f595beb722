// The view as a paint canvas: presses, strokes, clicks per scope, the
// rectangle paint and the previews, driven by scripted pointer events over a
// real view, each checked against the records and the undo steps.
#include "gizmoViewFixture.h"

#include "app/panels/notify.h"
#include "app/render/Renderer.h"
#include "app/scene/ViewPainter.h"
#include "core/base/i18n/I18n.h"
#include "core/paint/PaintToolStore.h"
#include "core/records/poseMath.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

// Drives painting in the 3D view through scripted pointer events and checks what ends up in the
// object records, the undo history, the selection and the meshes' materials. The fixture connects
// a paint tool store to the scene, supplies a small paint resolver and places two boards side by
// side with the paint panel open. A typical test loads a tool and a scope, notes the number of
// undo steps, sends presses, moves or hovers at points projected from the records, then compares.
// The step count has to be read after the setup edits, because those open history steps of their
// own. Hover tests compare material pointers instead, since a preview must leave the records
// alone.
const PaintTool OAK{PaintToolKind::Paint, "p-oak", {0.7, 0.5, 0.3}, "Oak"};
// The pick test compares a picked tool with this constant, so it has to stay in step with the
// resolver's entry for p-blue in SetUp.
const PaintTool BLUE{PaintToolKind::Paint, "p-blue", {0.1, 0.3, 0.9}, "Blue / Acme"};

// Receives toasts for as long as it lives: the constructor registers it and the destructor takes
// it out again, so a local instance can't outlive its test as a target. Messages are kept in
// order, which lets a test check both how many came and what they said.
class CountingToasts : public ToastTarget {
  public:
    CountingToasts() { registerToastTarget(this); }
    ~CountingToasts() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions&) override {
        messages.push_back(message);
        return int(messages.size());
    }
    std::vector<std::string> messages;
};

class ViewPaintingTest : public GizmoViewTest {
  protected:
    // The base fixture connects the scene first; this adds the paint parts to that connection. The
    // boards are 0.4 wide and centred at x = -0.3 and 0.3, so they span -0.5 to -0.1 and 0.1 to
    // 0.5 and leave a gap of 0.2 between them.
    void SetUp() override {
        GizmoViewTest::SetUp();
        paintTool = std::make_unique<PaintToolStore>(storage);
        // Starts from the stores already connected, so that reconnecting adds two entries and
        // keeps the others.
        SceneStores connected = scene().stores();
        connected.paintTool = paintTool.get();
        connected.commands = &stores->commands;
        scene().connectStores(connected);
        // Only two ids resolve. Others used below, such as p0 or p-gone, can stand in a record but
        // yield no paint, which the pick test relies on.
        scene().viewPainter().resolvePaint = [](const std::string& id) -> std::optional<ViewPaint> {
            if (id == "p-oak") {
                return ViewPaint{{{0.7, 0.5, 0.3}, "wood"}, "Oak", ""};
            }
            if (id == "p-blue") {
                return ViewPaint{{{0.1, 0.3, 0.9}, "flat"}, "Blue", "Acme"};
            }
            return std::nullopt;
        };
        a = add(ObjectType::Board, {-0.3, 0.3, 0}, {0.4, 0.02, 0.4});
        b = add(ObjectType::Board, {0.3, 0.3, 0}, {0.4, 0.02, 0.4});
        openPanel();
        settle();
    }
    // The scene was handed a raw pointer to the paint tool store, so the store is freed only after
    // the base fixture has been torn down.
    void TearDown() override {
        GizmoViewTest::TearDown();
        paintTool.reset();
    }

    void openPanel(LeftPanelMode mode = LeftPanelMode::Expanded) {
        leftPanel->activateTab(LeftPanelTab::Paint);
        leftPanel->setMode(mode);
    }
    // Selects the tool first and the scope second, then reads the scope back: one call does not
    // have to leave the requested scope in place, and a second is made only if it didn't.
    void load(const PaintTool& tool, PaintScope scope) {
        paintTool->setActiveTool(tool);
        paintTool->setPaintScope(scope);
        if (paintTool->state().paintScope != scope) {
            paintTool->setPaintScope(scope);
        }
    }
    // Projects a point 0.01 above the part's centre. For the 0.02 thick boards that is exactly the
    // top face; for thicker parts it lies inside the body, which still projects onto the part.
    QPointF topOf(const std::string& id) {
        const Vec3 p = record(id).position;
        return screenOf(QVector3D(float(p.x), float(p.y + 0.01), float(p.z)));
    }
    // Gives a part its starting paint directly through the store, in a history step of its own.
    // The overrides are replaced as a whole, so an empty map removes earlier ones. The mesh is
    // rebuilt afterwards so that the view matches the record before the pointer arrives.
    void paintWith(const std::string& id, const std::string& paint, const FaceOverrides& faces) {
        stores->objects.runInHistoryStep([&] {
            Json overrides = Json::object();
            for (const auto& [k, v] : faces) {
                overrides[k] = v;
            }
            stores->objects.updateObject(id, Json{{"defaultPaintId", paint},
                                                  {"faceOverrides", overrides}});
        });
        scene().rebuildMesh(id);
        settle();
    }
    // A record without overrides and one with an empty map both come back as an empty map, so
    // comparisons here don't tell the two apart.
    const FaceOverrides faces(const std::string& id) {
        return record(id).faceOverrides.value_or(FaceOverrides{});
    }
    std::optional<std::string> paintOf(const std::string& id) { return record(id).defaultPaintId; }
    std::vector<std::string> selection() { return stores->editor.state().selectedObjectIds; }
    QPointF emptySpace() { return QPointF(20, VIEW_H - 20); }
    ViewPainter& painter() { return scene().viewPainter(); }

    std::unique_ptr<PaintToolStore> paintTool;
    std::string a, b;
};

TEST_F(ViewPaintingTest, TheCompactPanelDoesNotPaint) {
    openPanel(LeftPanelMode::Compact);
    load(OAK, PaintScope::Whole);
    click(topOf(a));
    EXPECT_EQ(selection(), std::vector<std::string>{a});
    EXPECT_FALSE(paintOf(a));
    EXPECT_FALSE(painter().resolvePaintCursor());
}

// A click on a part leaves the earlier selection of b alone, while a click on empty space still
// clears it. The drag then ends near b and must not select anything either, which shows that no
// selection rectangle runs while the panel is open.
TEST_F(ViewPaintingTest, TheOpenPanelWithoutAToolNeitherSelectsNorPaints) {
    stores->editor.selectObjects({b});
    const std::size_t before = steps();
    click(topOf(a));
    EXPECT_EQ(selection(), std::vector<std::string>{b});
    EXPECT_FALSE(painter().resolvePaintCursor());
    click(emptySpace());
    EXPECT_TRUE(selection().empty());
    press(emptySpace());
    moveTo(emptySpace(), topOf(b) + QPointF(40, 40));
    release(topOf(b) + QPointF(40, 40));
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(paintOf(a));
    EXPECT_EQ(steps(), before);
}

TEST_F(ViewPaintingTest, PressesApplyTheToolPerScope) {
    struct Row {
        const char* name;
        PaintTool tool;
        PaintScope scope;
        ObjectType type;
        std::optional<std::string> paint;
        FaceOverrides faces;
    };
    // Every row starts from default paint p0, and the boards also from +Y = p1 and -Y = p2. The
    // press lands on the top, so a face row may change +Y only: the eraser leaves {-Y: p2}, and
    // oak gives {+Y: p-oak, -Y: p2}.
    const Row rows[] = {
        {"the eraser in erase clears the paint and every override", PaintTool::eraser(),
         PaintScope::Erase, ObjectType::Board, std::nullopt, {}},
        {"the eraser in whole does the same", PaintTool::eraser(), PaintScope::Whole,
         ObjectType::Board, std::nullopt, {}},
        {"the eraser in face clears that face only", PaintTool::eraser(), PaintScope::Face,
         ObjectType::Board, "p0", {{"-Y", "p2"}}},
        {"a paint in face sets the face", OAK, PaintScope::Face, ObjectType::Board, "p0",
         {{"+Y", "p-oak"}, {"-Y", "p2"}}},
        {"a paint in whole replaces every face", OAK, PaintScope::Whole, ObjectType::Board,
         "p-oak", {}},
        {"a paint in face on a cylinder paints it whole", OAK, PaintScope::Face,
         ObjectType::Cylinder, "p-oak", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string id = row.type == ObjectType::Board
                                   ? add(ObjectType::Board, {0, 0.3, 0.6}, {0.4, 0.02, 0.4})
                                   : add(ObjectType::Cylinder, {0, 0.3, 0.6}, {0.1, 0.1, 0.4});
        paintWith(id, "p0", {{"+Y", "p1"}, {"-Y", "p2"}});
        // The cylinder is to start with its default paint alone, so the overrides just written are
        // taken off again.
        if (row.type == ObjectType::Cylinder) {
            stores->objects.runInHistoryStep(
                [&] { stores->objects.updateObject(id, Json{{"faceOverrides", nullptr}}); });
        }
        // Drops the previous row's tool so that no row depends on the one before it.
        paintTool->clearActiveTool();
        load(row.tool, row.scope);
        settle();
        const std::size_t before = steps();
        const QPointF at = topOf(id);
        press(at);
        release(at);
        EXPECT_EQ(paintOf(id), row.paint);
        if (row.type == ObjectType::Board) {
            EXPECT_EQ(faces(id), row.faces);
        }
        // Clearing or replacing several faces at once still has to be a single undo step.
        EXPECT_EQ(steps(), before + 1);
        EXPECT_TRUE(selection().empty());
        // The next row puts its part in the same place, so this one has to go or the press could
        // hit it instead.
        stores->objects.removeObject(id);
        settle();
    }
}

// Builds the pick result by hand to reach cases a pointer event wouldn't easily give. A face index
// of -1 falls back to +Z, and the returned key joins the part's id and the face with a colon. A
// material index of 7 lies beyond the six sides of a box and gives no face key at all.
TEST_F(ViewPaintingTest, AHitWithoutAFaceIndexPaintsPlusZ) {
    load(BLUE, PaintScope::Face);
    render::Node* node = scene().getRenderNode(a);
    ASSERT_NE(node, nullptr);
    manipulators::PickCandidate candidate;
    candidate.container = node;
    candidate.source.object = node;
    candidate.source.faceIndex = -1;
    EXPECT_EQ(painter().applyPaintToCandidate(candidate), a + ":+Z");
    EXPECT_EQ(faces(a), (FaceOverrides{{"+Z", "p-blue"}}));
    candidate.source.faceIndex = 3;
    candidate.source.materialIndex = 7;
    EXPECT_FALSE(ViewPainter::intersectionToFaceKey(candidate.source));
}

// Counts how often a's paint really changes during one stroke: none to oak on the press, oak to
// none by the direct edit, none to oak on the return, three in all. Without the edit in the middle
// the second visit would write the same paint and leave no trace.
TEST_F(ViewPaintingTest, AStrokeFromAToBAndBackPaintsATwiceInOneStep) {
    load(OAK, PaintScope::Whole);
    int changesOfA = 0;
    std::optional<std::string> seen;
    Subscription counting = stores->objects.subscribe([&](const ObjectStoreState&) {
        const BaseModel* model = stores->objects.findObject(a);
        const auto now = model ? model->record().defaultPaintId : std::nullopt;
        // The store also notifies for changes to b, so only a value different from the last one
        // seen counts. The empty start value matches the unpainted board.
        if (now != seen) {
            ++changesOfA;
            seen = now;
        }
    });
    const std::size_t before = steps();
    press(topOf(a));
    mouse(QEvent::MouseMove, topOf(b), Qt::NoButton, Qt::LeftButton);
    // Erased behind the stroke's back, so that the second visit shows.
    stores->objects.updateObject(a, Json{{"defaultPaintId", nullptr}});
    mouse(QEvent::MouseMove, topOf(a), Qt::NoButton, Qt::LeftButton);
    release(topOf(a));
    EXPECT_EQ(paintOf(a), "p-oak");
    EXPECT_EQ(paintOf(b), "p-oak");
    EXPECT_EQ(changesOfA, 3);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(selection().empty());
    // One undo takes back both boards, because the edit made during the stroke belongs to the same
    // step.
    stores->objects.undo();
    EXPECT_FALSE(paintOf(a));
    EXPECT_FALSE(paintOf(b));
}

TEST_F(ViewPaintingTest, AReleaseOutsideTheViewEndsTheStrokeAtTheNextMove) {
    load(OAK, PaintScope::Whole);
    const std::size_t before = steps();
    press(topOf(a));
    mouse(QEvent::MouseMove, topOf(b), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(painter().isStrokeActive());
    // A move with no button held stands for a release the view never received. It must close the
    // stroke and its undo step while keeping what was painted.
    hover(topOf(b) + QPointF(0, 5));
    EXPECT_FALSE(painter().isStrokeActive());
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(paintOf(b), "p-oak");
}

// The tool is in face scope, yet a rectangle paints whole parts: a's override on +Y disappears
// along with its old default paint. Both boards share one undo step and one toast, whose count is
// 2.
TEST_F(ViewPaintingTest, RectanglesPaintWholePartsWithAToastOrNothing) {
    CountingToasts toasts;
    paintWith(a, "p0", {{"+Y", "p1"}});
    load(BLUE, PaintScope::Face);
    const std::size_t before = steps();
    const QPointF from(VIEW_W * 0.1, VIEW_H * 0.2);
    const QPointF to(VIEW_W * 0.9, VIEW_H * 0.8);
    press(from);
    moveTo(from, to);
    release(to);
    EXPECT_EQ(paintOf(a), "p-blue");
    EXPECT_EQ(paintOf(b), "p-blue");
    EXPECT_TRUE(faces(a).empty());
    EXPECT_EQ(steps(), before + 1);
    ASSERT_EQ(toasts.messages.size(), 1u);
    EXPECT_EQ(toasts.messages[0], t("notify.paintAreaPainted", {{"count", "2"}}));

    // This small rectangle in the corner touches no part, so it must add neither an undo step nor
    // a toast.
    const QPointF corner(10, 10);
    press(corner);
    moveTo(corner, corner + QPointF(30, 30));
    release(corner + QPointF(30, 30));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(toasts.messages.size(), 1u);
}

TEST_F(ViewPaintingTest, PicksTakeTheFacesPaintOrChangeNothing) {
    paintWith(a, "p-oak", {{"+Y", "p-blue"}});
    paintWith(b, "p-oak", {});
    const std::string bare = add(ObjectType::Board, {0, 0.3, 0.6}, {0.4, 0.02, 0.4});
    const std::string unknown = add(ObjectType::Board, {0, 0.3, -0.6}, {0.4, 0.02, 0.4});
    paintWith(unknown, "p-gone", {});
    // Sets Whole before Pick, as a successful pick goes back to the scope that was in use before.
    paintTool->setPaintScope(PaintScope::Whole);
    paintTool->setPaintScope(PaintScope::Pick);
    settle();
    const std::size_t before = steps();
    // Neither an unpainted part nor one whose paint id doesn't resolve ends the pick: the scope
    // stays Pick and no tool is loaded.
    for (const std::string& id : {bare, unknown}) {
        click(topOf(id));
        EXPECT_EQ(paintTool->state().paintScope, PaintScope::Pick);
        EXPECT_EQ(paintTool->state().activeTool, PaintTool::none());
    }
    // The top of a carries an override, which wins over its default oak. Board b has none, so its
    // pick falls back to the default paint.
    click(topOf(a));
    EXPECT_EQ(paintTool->state().activeTool, BLUE);
    EXPECT_EQ(paintTool->state().paintScope, PaintScope::Whole);
    paintTool->setPaintScope(PaintScope::Pick);
    click(topOf(b));
    EXPECT_EQ(paintTool->state().activeTool.paintId, "p-oak");
    EXPECT_EQ(paintTool->state().activeTool.statusText, "Oak");
    EXPECT_EQ(steps(), before);
}

// Materials are compared by pointer. The preview puts another material into one slot, and moving
// away has to bring back the very same objects, not equal copies.
TEST_F(ViewPaintingTest, HoveringABoxInWholePreviewsOneFaceAndPutsItBack) {
    load(OAK, PaintScope::Whole);
    auto* mesh = dynamic_cast<render::Drawable*>(scene().getRenderNode(a));
    ASSERT_NE(mesh, nullptr);
    const auto before = mesh->materials;
    hover(topOf(a));
    std::size_t swapped = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        swapped += mesh->materials[i] != before[i];
    }
    EXPECT_EQ(swapped, 1u);
    hover(emptySpace());
    EXPECT_EQ(mesh->materials, before);
}

// Checks that a tint arriving during a preview also reaches the material that is swapped out at
// that moment. Putting the preview back would otherwise show one face in the old colour.
TEST_F(ViewPaintingTest, AFolderTintChangedDuringAPreviewStaysWhenThePreviewIsPutBack) {
    const int folder = stores->layers.addLayer(std::string("Doors")).id;
    stores->objects.updateObject(a, Json{{"layerId", folder}});
    settle();
    load(OAK, PaintScope::Whole);
    auto* mesh = dynamic_cast<render::Drawable*>(scene().getRenderNode(a));
    ASSERT_NE(mesh, nullptr);
    const auto before = mesh->materials;
    std::vector<QVector3D> colours;
    // The colours are copied because the tint changes the shared material objects in place; the
    // pointers in before would show only the new values.
    for (const auto& m : before) {
        colours.push_back(m->color);
    }
    hover(topOf(a));
    std::optional<std::size_t> previewed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (mesh->materials[i] != before[i]) {
            previewed = i;
        }
    }
    ASSERT_TRUE(previewed);
    LayerPatch tint;
    tint.color = colorFromHex(0xCC3311);
    tint.colorMode = true;
    stores->layers.updateLayer(folder, tint);
    settle();
    hover(emptySpace());
    ASSERT_EQ(mesh->materials, before);
    // Picks a slot the preview didn't touch, as a reference for the tinted colour.
    const std::size_t other = *previewed == 0 ? 1 : 0;
    EXPECT_NE(before[other]->color, colours[other]) << "the tint reached the part";
    EXPECT_EQ(before[*previewed]->color, before[other]->color)
        << "the face under the preview has the tint too";
}

// Adds eight lumber parts to the two boards, 0.12 apart and 0.05 wide, so there are gaps between
// them to hover through. The same round of previews runs twice, and the second must leave the
// counts of scene objects, textures and buffers where the first left them.
TEST_F(ViewPaintingTest, PreviewsOverTenPartsRestoreEveryMaterialAndFreeTheirGlObjects) {
    std::vector<std::string> ids{a, b};
    for (int i = 0; i < 8; ++i) {
        ids.push_back(add(ObjectType::Lumber, {-0.5 + 0.12 * i, 0.3, 0.5}, {0.05, 0.05, 0.3}));
    }
    settle();
    std::map<std::string, std::vector<std::shared_ptr<render::Material>>> before;
    for (const std::string& id : ids) {
        before[id] = dynamic_cast<render::Drawable*>(scene().getRenderNode(id))->materials;
    }
    load(OAK, PaintScope::Face);
    const auto previewEverything = [&] {
        for (const std::string& id : ids) {
            hover(topOf(id));
            settle();
        }
        const QPointF from(5, 5);
        const QPointF to(VIEW_W - 5, VIEW_H - 5);
        press(from);
        moveTo(from, to);
        settle();
        // Shrinks the rectangle from nearly the whole view to 10 by 10 pixels, so that parts which
        // were inside it leave it again while the button is held.
        moveTo(to, from + QPointF(10, 10));
        settle();
        hover(to);  // the button is up: box and preview dropped
        hover(emptySpace());
        settle();
    };
    // The first round compiles the painted looks' programs, which stay cached.
    previewEverything();
    const render::GlStats warm = scene().getRenderer()->stats();
    previewEverything();
    for (const std::string& id : ids) {
        EXPECT_EQ(dynamic_cast<render::Drawable*>(scene().getRenderNode(id))->materials, before[id])
            << id;
        EXPECT_FALSE(paintOf(id));
    }
    settle();
    const render::GlStats after = scene().getRenderer()->stats();
    EXPECT_EQ(after.sceneObjects(), warm.sceneObjects());
    EXPECT_EQ(after.textures, warm.textures);
    EXPECT_EQ(after.buffers, warm.buffers);
}

// With the edge tool active, a locked part and a hidden one must both refuse paint, although the
// panel is open and a tool is loaded.
TEST_F(ViewPaintingTest, InTheEdgeToolHiddenAndLockedPartsStayUnpainted) {
    stores->objects.runInHistoryStep([&] {
        stores->objects.updateObject(a, Json{{"locked", true}});
        stores->objects.updateObject(b, Json{{"visible", false}});
    });
    scene().applyAllObjectVisibilities();
    stores->editor.setToolMode(ToolMode::Edge);
    load(OAK, PaintScope::Whole);
    settle();
    click(topOf(a));
    click(topOf(b));
    EXPECT_FALSE(paintOf(a));
    EXPECT_FALSE(paintOf(b));
}

TEST_F(ViewPaintingTest, PictureOfAPaintHoverPreview) {
    load(BLUE, PaintScope::Face);
    hover(topOf(a));
    // Lets frames be drawn after the hover so that the grabbed picture contains the preview.
    ASSERT_TRUE(test::waitFrames(scene(), 3));
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(
        test::matchesGolden(image, "app/scene/data/paintHoverPreview.png", test::VIEW_PICTURE));
}

}  // namespace
}  // namespace tevro::scene
