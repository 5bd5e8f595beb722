// Selection, hover, folder tint and edge highlight on a mesh, through the
// renderer-neutral scene object, and how every sequence ends where it began.
#include "core/model/BaseModel.h"
#include "core/model/ScrewModel.h"
#include "core/model/WaveBoardModel.h"
#include "core/model/modelFromPlain.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

SceneMaterial standard(ColorRgb color, double opacity = 1, bool transparent = false) {
    SceneMaterial m;
    m.color = color;
    m.opacity = opacity;
    m.transparent = transparent;
    return m;
}

// Render order 3 differs from the 100 expected on a selected lumber edge, so a test can tell
// whether the old order was put back.
SceneObject edgeLine(ColorRgb color) {
    SceneObject line;
    line.kind = SceneObjectKind::LineSegments;
    line.tags.isEdgeLine = true;
    SceneMaterial m;
    m.kind = MaterialKind::Line;
    m.color = color;
    line.materials = {m};
    line.renderOrder = 3;
    return line;
}

// Two own materials (one see-through), a child mesh and an edge line.
SceneObject partMesh() {
    // The layout is fixed: child 0 is a plain mesh and child 1 the edge line. lookOf and
    // noSavedTags reach into the children by these positions.
    SceneObject mesh;
    mesh.materials = {standard({0.85, 0.4, 0.1}), standard({0.2, 0.3, 0.4}, 0.6, true)};
    SceneObject child;
    child.materials = {standard({0.5, 0.5, 0.5})};
    mesh.children.push_back(child);
    mesh.children.push_back(edgeLine({0.1, 0.05, 0.01}));
    return mesh;
}

// A snapshot of the visible state of a mesh. The defaulted comparison is exact, also for the
// doubles, so a restored look must hold the very values it began with; ones recalculated with
// rounding would not match.
struct Look {
    std::vector<std::optional<ColorRgb>> colors;
    std::vector<double> opacities;
    std::vector<bool> transparent;
    std::optional<ColorRgb> edgeColor;
    double edgeWidth = 0;
    bool edgeDepthTest = false;
    int edgeOrder = 0;
    bool operator==(const Look&) const = default;
};

// Puts the mesh's own materials first and the child's after them, so for partMesh entries 0 and 1
// are its own and entry 2 is the child's. The mesh must have both children, each with a material.
Look lookOf(const SceneObject& mesh) {
    Look look;
    auto add = [&look](const SceneMaterial& m) {
        look.colors.push_back(m.color);
        look.opacities.push_back(m.opacity);
        look.transparent.push_back(m.transparent);
    };
    for (const auto& m : mesh.materials) {
        add(m);
    }
    add(mesh.children[0].materials[0]);
    const SceneObject& line = mesh.children[1];
    look.edgeColor = line.materials[0].color;
    look.edgeWidth = line.materials[0].lineWidth;
    look.edgeDepthTest = line.materials[0].depthTest;
    look.edgeOrder = line.renderOrder;
    return look;
}

// The tags keep the original values while another look lies over them. Once the own look is back
// they must be empty, or a later change could take an outdated value for the original.
bool noSavedTags(const SceneObject& mesh) {
    const SceneTags& t = mesh.tags;
    return !t.baseColor && !t.baseTransparent && !t.baseOpacity && !t.folderBaseColor &&
           !mesh.children[1].tags.baseEdgeColor;
}

// Binds a lumber model to the handmade mesh, which the fixture owns and the model reaches through
// a pointer. The look recorded after attaching is the one that the sequences of selection and tint
// have to return to.
class Appearance : public ::testing::Test {
  protected:
    void SetUp() override {
        model->attachMesh(&mesh);
        original = lookOf(mesh);
    }
    std::unique_ptr<BaseModel> model = modelFromPlain(createLumberRecord());
    SceneObject mesh = partMesh();
    Look original;
};

const ColorRgb PINK = colorFromHex(PRIMARY_SELECTION_COLOR);
const ColorRgb PALE = colorFromHex(SECONDARY_SELECTION_COLOR);
const ColorRgb RED = colorFromHex(SELECTED_EDGE_COLOR);
// Equal to none of the colours in partMesh, so a tinted material cannot be mistaken for an
// untinted one.
const ColorRgb TINT{0.1, 0.6, 0.2};

TEST_F(Appearance, SelectingTintsEverythingAndDeselectingRestoresExactly) {
    model->setSelected(true);
    const Look selected = lookOf(mesh);
    for (std::size_t i = 0; i < selected.colors.size(); ++i) {
        EXPECT_EQ(selected.colors[i], PINK);
        // The selection opacity replaces the own one and is not multiplied with it: the
        // see-through material goes from 0.6 to 0.7 and must come back to 0.6, still transparent.
        EXPECT_EQ(selected.opacities[i], 0.7);
        EXPECT_TRUE(selected.transparent[i]);
    }
    EXPECT_EQ(selected.edgeColor, RED);
    EXPECT_EQ(selected.edgeWidth, 2);
    // Without the depth test and with a high render order, the selected edges also show through
    // whatever lies in front of them.
    EXPECT_FALSE(selected.edgeDepthTest);
    EXPECT_EQ(selected.edgeOrder, 100);
    model->setSelected(false);
    EXPECT_EQ(lookOf(mesh), original);
    EXPECT_TRUE(noSavedTags(mesh));
}

TEST_F(Appearance, SelectTintUntintDeselectEndsInTheOwnColours) {
    model->setSelected(true);
    model->setFolderTint(TINT);
    EXPECT_EQ(lookOf(mesh).colors[0], PINK);  // the selection shows over the tint
    // The tint was set and is cleared while the selection covers it, so neither step is visible,
    // but deselecting must not bring the tint back.
    model->setFolderTint(std::nullopt);
    model->setSelected(false);
    EXPECT_EQ(lookOf(mesh), original);
    EXPECT_TRUE(noSavedTags(mesh));
}

TEST_F(Appearance, TintSelectUntintDeselectEndsInTheOwnColours) {
    model->setFolderTint(TINT);
    EXPECT_EQ(lookOf(mesh).colors[1], TINT);
    model->setSelected(true);
    // Here the tint was on the materials when the selection began. Clearing it must also reach
    // what deselecting will restore, otherwise the tint would return as if it were the own colour.
    model->setFolderTint(std::nullopt);
    model->setSelected(false);
    EXPECT_EQ(lookOf(mesh), original);
    EXPECT_TRUE(noSavedTags(mesh));
}

TEST_F(Appearance, TintThenSelectThenDeselectShowsTheTint) {
    model->setFolderTint(TINT);
    model->setSelected(true);
    model->setSelected(false);
    const Look tinted = lookOf(mesh);
    for (const auto& c : tinted.colors) {
        EXPECT_EQ(c, TINT);
    }
    // A tint changes colours only; opacity and transparency stay those of the part.
    EXPECT_EQ(tinted.opacities, original.opacities);
    EXPECT_EQ(tinted.transparent, original.transparent);
}

TEST_F(Appearance, PrimaryAndSecondarySelection) {
    // The flag is kept although nothing shows, which is why selecting afterwards gives the pale
    // secondary colour at once.
    model->setPrimary(false);
    EXPECT_EQ(lookOf(mesh), original);  // an unselected model shows nothing of it
    model->setSelected(true);
    EXPECT_EQ(lookOf(mesh).colors[0], PALE);
    EXPECT_EQ(lookOf(mesh).opacities[0], 0.5);
    model->setPrimary(true);
    EXPECT_EQ(lookOf(mesh).colors[0], PINK);
    EXPECT_EQ(lookOf(mesh).opacities[0], 0.7);
    model->setSelected(false);
    EXPECT_EQ(lookOf(mesh), original);
}

TEST_F(Appearance, HoverGlowsOnlyWhenNotSelected) {
    model->setHovered(true);
    EXPECT_EQ(mesh.materials[0].emissive, colorFromHex(HOVER_EMISSIVE_COLOR));
    EXPECT_EQ(mesh.materials[0].emissiveIntensity, 0.4);
    model->setSelected(true);
    // Selection switches the glow off while the hover flag stays set, so the flag is cleared
    // separately below.
    EXPECT_EQ(mesh.materials[0].emissive, (ColorRgb{0, 0, 0}));
    model->setSelected(false);
    model->setHovered(false);
    EXPECT_EQ(mesh.materials[0].emissiveIntensity, 0);

    mesh.tags.baseEmissive = ColorRgb{1, 1, 1};  // a picture glows white when not hovered
    mesh.tags.baseEmissiveIntensity = 1;
    // The tags were written directly on the mesh, behind the model's back, so the model has to be
    // told to apply them.
    model->refreshAppearance();
    EXPECT_EQ(mesh.materials[0].emissive, (ColorRgb{1, 1, 1}));
    EXPECT_EQ(mesh.materials[0].emissiveIntensity, 1);
}

TEST_F(Appearance, EdgeToolSuppressesTheSelectionLook) {
    model->setSelected(true);
    // This switch is shared and not part of one model, so the model picks it up only on a refresh.
    // It must be off again before the test ends, or it would carry over into the tests that run
    // after it in the same process.
    setEdgeToolActive(true);
    model->refreshAppearance();
    EXPECT_EQ(lookOf(mesh), original);
    setEdgeToolActive(false);
    model->refreshAppearance();
    EXPECT_EQ(lookOf(mesh).colors[0], PINK);
    EXPECT_EQ(lookOf(mesh).edgeColor, RED);
}

TEST_F(Appearance, SettersThatChangeNothingRefreshNothing) {
    model->setFolderTint(TINT);
    // The material's version goes up when its look is applied again, so an equal number shows that
    // no refresh took place.
    const auto version = mesh.materials[0].version;
    model->setFolderTint(TINT);
    model->setFolderTint(ColorRgb{TINT});
    model->setSelected(false);
    model->setHovered(false);
    // Models start out as primary, so this too sets the value already there.
    model->setPrimary(true);
    EXPECT_EQ(mesh.materials[0].version, version);
    model->setFolderTint(std::nullopt);
    EXPECT_GT(mesh.materials[0].version, version);
}

TEST_F(Appearance, ColourEditsAndRebuiltMaterialsBecomeTheBase) {
    model->setSelected(true);
    // While selected, the new colour goes into the saved base and not onto the visible material,
    // so it appears once the selection ends.
    model->updateSelectionBaseColor({0.9, 0.9, 0.1});
    model->setSelected(false);
    EXPECT_EQ(mesh.materials[0].color, (ColorRgb{0.9, 0.9, 0.1}));

    model->setSelected(true);
    mesh.materials = {standard({0, 0, 1})};  // an in-place rebuild made new materials
    // The fresh material has never been tinted, so its blue must become the new base. Keeping the
    // saved yellow would paint the old colour over it on deselecting.
    model->reapplyAppearanceAfterMaterialRebuild();
    model->setSelected(false);
    EXPECT_EQ(mesh.materials[0].color, (ColorRgb{0, 0, 1}));
}

TEST_F(Appearance, AReplacementModelTakesOverTheStateAndTheSavedTags) {
    model->setSelected(true);
    auto next = modelFromPlain(model->toPlain());
    // The new model takes the selected state before it gets the mesh, and the old one lets go
    // first, so that two models do not drive one mesh. The original colours travel in the tags on
    // the mesh, which lets the new model restore a look it did not replace itself.
    next->inheritAppearanceState(*model);
    model->detachMesh();
    next->attachMesh(&mesh);
    EXPECT_TRUE(next->isSelected());
    next->setSelected(false);
    EXPECT_EQ(lookOf(mesh), original);
}

TEST(ScrewAppearance, OnlyTheFrameShows) {
    auto screw = modelFromPlain(createScrewRecord());
    EXPECT_FALSE(screw->isFolderColorTarget());
    SceneObject mesh;
    mesh.materials = {standard({0.75, 0.75, 0.75})};
    SceneObject frame = edgeLine({0, 0, 0});
    frame.tags.isEdgeLine = false;
    // The frame is marked as a screw box instead of an edge line, so it follows the rules for the
    // screw frame.
    frame.tags.isScrewBoxFrame = true;
    mesh.children.push_back(frame);
    screw->attachMesh(&mesh);
    EXPECT_FALSE(mesh.children[0].visible);
    screw->setHovered(true);
    EXPECT_TRUE(mesh.children[0].visible);
    EXPECT_EQ(mesh.children[0].materials[0].color, colorFromHex(HOVER_COLOR));
    screw->setSelected(true);
    // The screw is still hovered here; the selection colour wins over the hover colour.
    EXPECT_EQ(mesh.children[0].materials[0].color, RED);
    EXPECT_EQ(mesh.materials[0].color, (ColorRgb{0.75, 0.75, 0.75}));
    EXPECT_EQ(mesh.materials[0].emissiveIntensity, 1);  // untouched
    screw->setSelected(false);
    screw->setHovered(false);
    EXPECT_FALSE(mesh.children[0].visible);
}

// Two edge lines on one container behave differently: the wave profile is visible throughout,
// while the box around it appears with the selection and takes the red colour only then.
TEST(ProfileAppearance, WaveProfileAlwaysShowsTheBoxEdgesOnlyWhenSelected) {
    auto wave = modelFromPlain(createWaveBoardRecord());
    SceneObject mesh;
    mesh.tags.isAabbContainer = true;
    SceneObject profile = edgeLine({0.2, 0.2, 0.2});
    profile.tags.isWaveProfileEdge = true;
    SceneObject box = edgeLine({0.2, 0.2, 0.2});
    box.tags.isAabbEdge = true;
    box.visible = false;
    mesh.children = {profile, box};
    wave->attachMesh(&mesh);
    EXPECT_TRUE(mesh.children[0].visible);
    EXPECT_FALSE(mesh.children[1].visible);
    wave->setSelected(true);
    EXPECT_TRUE(mesh.children[1].visible);
    EXPECT_EQ(mesh.children[1].materials[0].color, RED);
    // Unlike the lumber edge, which moves to 100, the box edge keeps its own order while selected.
    EXPECT_EQ(mesh.children[1].renderOrder, 3);  // depth and order stay
    wave->setSelected(false);
    EXPECT_FALSE(mesh.children[1].visible);
    EXPECT_TRUE(mesh.children[0].visible);
    EXPECT_EQ(mesh.children[1].materials[0].color, (ColorRgb{0.2, 0.2, 0.2}));
    // The saved edge colour is dropped once it has been put back.
    EXPECT_FALSE(mesh.children[1].tags.baseEdgeColor);

    // Resizing keeps the box edge lines, fitted to the new box.
    wave->rebuildMeshInPlace(mesh, {1, 0.02, 2}, {0, 0, 0});
    // Points into the list of children, so it is valid only as long as that list is not changed.
    const SceneObject* boxEdges = nullptr;
    int boxEdgeChildren = 0;
    for (const SceneObject& child : mesh.children) {
        if (child.tags.isAabbEdge) {
            boxEdges = &child;
            ++boxEdgeChildren;
        }
    }
    // This has to stop the test on failure, because without a box edge the pointer used next would
    // be null.
    ASSERT_EQ(boxEdgeChildren, 1);
    // A box has 12 edges with two end points each, which makes 24.
    EXPECT_EQ(boxEdges->geometry->vertexCount(), 24u);
    EXPECT_EQ(mesh.tags.objectSize, (Vec3{1, 0.02, 2}));
}

}  // namespace
}  // namespace tevro
