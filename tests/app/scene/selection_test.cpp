// Selection without a view: groups and their expansion, the union of ids,
// ids that name no mesh or no object, and the models following the store.
#include <gtest/gtest.h>

#include <memory>

#include "app/scene/SceneController.h"
#include "app/scene/modelLookup.h"
#include "core/model/BaseModel.h"
#include "core/model/DesignStores.h"
#include "support/qt/designScene.h"

namespace tevro::scene {
namespace {

class SelectionTest : public ::testing::Test {
  protected:
    SceneController& scene() { return design.scene(); }
    void SetUp() override {
        a = add(2);
        b = add(0);
        c = add(2);
    }
    std::string add(int group) {
        stores->objects.addObject(ObjectType::Board);
        const std::string id = stores->objects.objects().back()->id();
        stores->objects.updateObject(id, Json{{"groupId", group}});
        return id;
    }
    const BaseModel& model(const std::string& id) { return *stores->objects.findObject(id); }

    test::DesignScene design;
    std::unique_ptr<DesignStores>& stores = design.stores;
    std::string a, b, c;
};

// Pointer moves keep one lookup: kept past a change it still answers from the
// list as it is (never a model that is gone), and the kept one is dropped.
TEST_F(SelectionTest, AKeptModelLookupAnswersFromTheListAsItIsNow) {
    using Ids = std::vector<std::string>;
    const ModelLookup kept(&stores->objects);
    ModelLookupCache cache;
    EXPECT_EQ(cache.get(&stores->objects).groupMembers(2), (Ids{a, c}));
    stores->objects.updateObject(b, Json{{"groupId", 2}});  // a new model instance
    stores->objects.removeObject(a);
    stores->objects.addObject(ObjectType::Board);
    const std::string d = stores->objects.objects().back()->id();
    EXPECT_EQ(kept.find(b), stores->objects.findObject(b));
    EXPECT_EQ(kept.find(a), nullptr);
    EXPECT_EQ(kept.find(d), stores->objects.findObject(d));
    EXPECT_EQ(kept.find("ghost"), nullptr);
    EXPECT_EQ(cache.get(&stores->objects).groupMembers(2), (Ids{b, c}));
}

TEST_F(SelectionTest, GroupsExpandInDocumentOrderAndUnknownIdsStayInPlace) {
    using Ids = std::vector<std::string>;
    EXPECT_EQ(scene().getGroupMemberIds(c), (Ids{a, c}));
    EXPECT_EQ(scene().getGroupMemberIds(b), (Ids{b}));
    EXPECT_EQ(scene().getGroupMemberIds("ghost"), (Ids{"ghost"}));
    EXPECT_EQ(scene().expandWithGroupMembers({b, "ghost", c}), (Ids{b, "ghost", c, a}));
    EXPECT_EQ(SceneController::unionSelectionIds({c, b}, {a, b, c}), (Ids{c, b, a}));
}

TEST_F(SelectionTest, SelectObjectTakesTheGroupAndKeepsAMemberPrimary) {
    using Ids = std::vector<std::string>;
    stores->editor.setDirty(false);
    scene().selectObject(c);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, (Ids{a, c}));
    EXPECT_EQ(stores->editor.state().primarySelectionId, a) << "the first member";
    EXPECT_EQ(scene().selectedMeshId(), a);
    EXPECT_TRUE(model(a).isSelected());
    EXPECT_TRUE(model(c).isSelected());
    EXPECT_FALSE(model(b).isSelected());

    // An id without a mesh leaves the store as it was.
    scene().selectObject(std::string("ghost"));
    EXPECT_EQ(stores->editor.state().selectedObjectIds, (Ids{a, c}));
    scene().selectObject(std::nullopt);
    EXPECT_TRUE(stores->editor.state().selectedObjectIds.empty());
    EXPECT_FALSE(model(a).isSelected());
    EXPECT_EQ(scene().selectedMeshId(), std::nullopt);
    EXPECT_FALSE(stores->editor.state().isDirty);
}

TEST_F(SelectionTest, TheModelsFollowTheStoreWhateverChangedIt) {
    stores->editor.selectObjects({b, c, "deleted-meanwhile"});
    stores->editor.setPrimarySelection(c);
    scene().restoreSelectionFromStore();
    EXPECT_TRUE(model(b).isSelected());
    EXPECT_FALSE(model(b).isPrimary());
    EXPECT_TRUE(model(c).isPrimary());
    EXPECT_FALSE(model(a).isSelected());
    EXPECT_EQ(scene().selectedMeshId(), c);
    // Without a view a click does nothing.
    scene().performClickSelection({QPointF(10, 10), false, false, false});
    EXPECT_EQ(stores->editor.state().selectedObjectIds.size(), 3u);
}

}  // namespace
}  // namespace tevro::scene
