// The embedded part models, the catalogues, the user-part library and the
// resolver between model names and models.
#include "embeddedModels.h"

#include "core/base/i18n/I18n.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/dmeshCatalog.h"
#include "core/catalog/dmeshResolver.h"
#include "core/catalog/meshImporter.h"
#include "core/records/ModelEnvironment.h"

#include <gtest/gtest.h>

#include <set>

namespace tevro {
namespace {

// Checks the part catalogue against models read from the build's folder, and the user-part
// functions against a store filled by hand. Tests that need real models call useBuiltModels first,
// since loading reads whichever asset source is set. A resolver is made over a UserPartStore and
// then asked by model name, so one call reaches embedded models and user parts alike. Language
// switches the process-wide environment and I18n language for a scope; its destructor sets an
// empty environment and "ja", which the Japanese expectations rely on.
struct Language {
    explicit Language(const char* code) {
        ModelEnvironment environment;
        // The lambda keeps the pointer and copies the text only when called, so the characters
        // must outlive the guard; a string literal does.
        environment.interfaceLanguage = [code] { return std::string(code); };
        setModelEnvironment(environment);
        I18n::getInstance().setLanguage(code);
    }
    ~Language() {
        setModelEnvironment({});
        I18n::getInstance().setLanguage("ja");
    }
};

// Fills a part with just enough to be stored and resolved. The source file name is made from the
// id because tests with an empty label expect that name in its place, and parts built with the
// default date tie on creation time.
UserPart part(const std::string& id, const std::string& category, const std::string& label,
              const std::string& createdAt = "2026-01-01T00:00:00.000Z") {
    UserPart p;
    p.id = id;
    p.category = category;
    p.label = label;
    p.sourceFileName = id + ".stl";
    p.sourceFormat = "stl";
    p.createdAt = createdAt;
    p.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // One triangle over the three vertices; the other two members of the face stay empty.
    p.mesh.faces = {PolygonFace{{0, 1, 2}, {}, {}}};
    return p;
}

TEST(EmbeddedModels, AllSeventySevenReadAndEveryNameResolves) {
    test::useBuiltModels();
    const DmeshTable& table = loadDmeshAssets();
    EXPECT_EQ(dmeshAssetModelNames().size(), 77u);
    EXPECT_EQ(table.size(), 77u);
    EXPECT_EQ(&loadDmeshAssets(), &table);  // read once
    // The store stays empty, so each name that resolves below is answered by the embedded models.
    UserPartStore store;
    const DmeshResolver resolve = createDmeshResolver(store);
    std::size_t entries = 0;
    for (const DmeshCatalogCategory& category : DMESH_CATALOG_JA().categories) {
        for (const DmeshCatalogEntry& entry : category.entries) {
            ++entries;
            EXPECT_TRUE(resolve(entry.modelName)) << entry.modelName;
        }
    }
    EXPECT_EQ(DMESH_CATALOG_JA().categories.size(), 9u);
    // The 64 entries and the 13 sub-part names counted below add up to the 77 models of the table.
    EXPECT_EQ(entries, 64u);
    std::set<std::string> subParts;
    for (const DmeshSubPartLink& link : DMESH_SUB_PART_LINKS()) {
        const auto model = resolve(std::string(link.modelName));
        // Stops the test here, because the next check dereferences the model.
        ASSERT_TRUE(model) << link.modelName;
        EXPECT_EQ(model->subPartsNames, (std::vector<std::string>{std::string(link.subPartName)}));
        const std::string name = dmeshSubPartModelName(link.modelName, link.subPartName);
        EXPECT_TRUE(resolve(name)) << name;
        // The set drops repeats, so 13 counts distinct sub-part names and not links.
        subParts.insert(name);
    }
    EXPECT_EQ(subParts.size(), 13u);
    EXPECT_FALSE(resolve("Brick/No Such Brick.dmesh"));
}

TEST(EmbeddedModels, EachCategoryCarriesItsSections) {
    test::useBuiltModels();
    const DmeshTable& table = loadDmeshAssets();
    // Returns an empty model for an unknown name, so a missing file shows up as failed
    // expectations and not as a read past the table's end. It is static because the lambda hands
    // out a reference.
    const auto model = [&table](const std::string& name) -> const DmeshData& {
        static const DmeshData none;
        const auto it = table.find(name);
        return it == table.end() ? none : *it->second;
    };
    const DmeshData& hinge = model("Hinge/Hinge 25mm.dmesh");
    ASSERT_TRUE(hinge.snapVertices);
    EXPECT_EQ(hinge.snapVertices->size(), 6u);
    EXPECT_EQ(hinge.aabbVertices->size(), 8u);
    for (const PolygonFace& face : hinge.faces) {
        EXPECT_EQ(face.indices.size(), 3u);
    }
    const DmeshData& adjuster = model("LABRICO-IRON/1x4 Adjuster Iron.dmesh");
    EXPECT_EQ(adjuster.offset, (Vec3{0, 0.1, 0}));
    EXPECT_EQ(adjuster.brandName, "LABRICO(ラブリコ)");
    EXPECT_TRUE(adjuster.size && adjuster.remarks);
    EXPECT_EQ(model("LABRICO-IRON/Rod L.dmesh").offset, (Vec3{0, 0, -0.1105}));
    const DmeshData& car = model("Car Model/Sedan.dmesh");
    EXPECT_EQ(car.weight, 0.0);
    ASSERT_TRUE(car.size);
    EXPECT_NEAR(car.size->x, 4.70, 1e-9);
    const DmeshData& adult = model("Doll Model/Adult 170cm.dmesh");
    EXPECT_NEAR(dmeshBoundsSize(adult).y, 170, 1e-6);
}

TEST(Catalogue, EnglishLabelsComeFromTheModelNames) {
    // The folder and the extension go, and the double space inside the name shrinks to one.
    EXPECT_EQ(dmeshLabelFromModelName("Concrete/Lightweight Block 10cm  (Common).dmesh"),
              "Lightweight Block 10cm (Common)");
    // Only the text after the last slash counts, the extension matches in capitals too, a tab
    // becomes a space and the outer blanks are trimmed.
    EXPECT_EQ(dmeshLabelFromModelName("a/b/ Odd\tName .DMESH"), "Odd Name");
    const DmeshCatalog& en = DMESH_CATALOG_EN();
    // Fatal on a mismatch, since fixed positions are indexed below.
    ASSERT_EQ(en.categories.size(), DMESH_CATALOG_JA().categories.size());
    EXPECT_EQ(en.version, "1.0");
    EXPECT_EQ(en.categories[6].id, "LABRICO-IRON");
    EXPECT_EQ(en.categories[6].label, "LABRICO IRON");
    EXPECT_EQ(en.categories[1].label, "Car Model");
    EXPECT_EQ(en.categories[5].label, "LABRICO");
    EXPECT_EQ(DMESH_CATALOG_JA().categories[5].label, "LABRICO(ラブリコ)");
    {
        // The inner scope ends the guard before the last check, which expects Japanese again.
        // Addresses are compared, so the function must return the shared catalogue itself and not
        // an equal copy.
        Language english("en");
        EXPECT_EQ(&dmeshCatalogForLanguage(), &DMESH_CATALOG_EN());
    }
    EXPECT_EQ(&dmeshCatalogForLanguage(), &DMESH_CATALOG_JA());
}

TEST(UserParts, ModelNamesAndIds) {
    EXPECT_EQ(userPartModelName("up_1"), "User/up_1.dmesh");
    EXPECT_EQ(userPartIdFromModelName("User/up_1.dmesh"), "up_1");
    // The form matches but the id between the folder and the extension is empty; that differs from
    // the next line, where the name is no user part and there is no id.
    EXPECT_EQ(userPartIdFromModelName("User/.dmesh"), "");
    EXPECT_FALSE(userPartIdFromModelName("Brick/Brick (Common).dmesh"));
    const std::string id = newUserPartId();
    EXPECT_EQ(id.rfind("up_", 0), 0u);
    // One underscore belongs to the prefix, the other divides the rest of the id.
    EXPECT_EQ(std::count(id.begin(), id.end(), '_'), 2);
    EXPECT_NE(newUserPartId(), id);
}

TEST(UserParts, StoreOrdersByCreationAndReplacesInPlace) {
    UserPartStore store;
    // Handed over newest first, so finding "a" in front shows that the store sorts by creation
    // date.
    store.restoreParts({part("b", "", "B", "2026-02-01T00:00:00.000Z"),
                        part("a", "", "A", "2026-01-01T00:00:00.000Z")});
    ASSERT_EQ(store.state().parts.size(), 2u);
    EXPECT_EQ(store.state().parts[0].id, "a");
    store.addPart(part("c", "", "C"));
    // The id is already stored: the part keeps its place at the front and the count goes to three,
    // not four. Removing "b" then leaves two, and the unknown id changes nothing.
    store.addPart(part("a", "", "A again"));
    EXPECT_EQ(store.state().parts[0].label, "A again");
    EXPECT_EQ(store.state().parts.size(), 3u);
    store.removePart("b");
    store.removePart("nobody");
    EXPECT_EQ(store.state().parts.size(), 2u);
    EXPECT_EQ(store.getPart("c")->label, "C");
    EXPECT_EQ(store.getPart("b"), nullptr);
}

TEST(UserParts, CatalogueAddsOneCategoryPerTrimmedKey) {
    UserPartStore store;
    EXPECT_EQ(dmeshCatalogWithUserParts(store).categories.size(), 9u);
    store.addPart(part("p1", "", "One"));
    store.addPart(part("p2", " Shelf ", ""));
    // Trimming makes " Shelf " and "Shelf" one key, while the empty category of p1 gets the
    // default one: 9 built-in categories plus 2 make 11.
    store.addPart(part("p3", "Shelf", "Three"));
    DmeshCatalog catalog = dmeshCatalogWithUserParts(store);
    ASSERT_EQ(catalog.categories.size(), 11u);
    EXPECT_EQ(catalog.categories[9].id, "user:ユーザー追加");
    EXPECT_EQ(catalog.categories[9].label, "ユーザー追加");
    EXPECT_EQ(catalog.categories[10].id, "user:Shelf");
    ASSERT_EQ(catalog.categories[10].entries.size(), 2u);
    // The label of p2 is empty, so its source file name is shown.
    EXPECT_EQ(catalog.categories[10].entries[0],
              (DmeshCatalogEntry{"User/p2.dmesh", "p2.stl"}));
    Language english("en");
    catalog = dmeshCatalogWithUserParts(store);
    // The id of the default category is built from its translated label, so the same part gets
    // another category id when the language changes.
    EXPECT_EQ(catalog.categories[9].id, "user:User Added");
    EXPECT_EQ(catalog.categories[0].entries[0].label, "Brick (Common)");
}

TEST(UserParts, EntriesAndResolvingFollowTheStoreAtEachCall) {
    test::useBuiltModels();
    UserPartStore store;
    // Made while the store is empty, yet it finds p1 later: the resolver looks into the store at
    // each call and keeps no copy of its contents.
    const DmeshResolver resolve = createDmeshResolver(store);
    EXPECT_FALSE(resolve("User/p1.dmesh"));
    UserPart p = part("p1", "", "");
    // Set on the part and not on its mesh; resolving carries it over to the mesh that is returned.
    p.noOutline = true;
    store.addPart(p);
    const auto mesh = resolve("User/p1.dmesh");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->noOutline, true);
    EXPECT_FALSE(store.getPart("p1")->mesh.noOutline);  // the stored part is left alone
    EXPECT_FALSE(resolve("User/.dmesh"));
    EXPECT_EQ(findDmeshCatalogEntry(store, "User/p1.dmesh")->label, "p1.stl");
    EXPECT_FALSE(findDmeshCatalogEntry(store, "User/p9.dmesh"));
    EXPECT_EQ(findDmeshCatalogEntry(store, "Hinge/Hinge 25mm.dmesh")->label, "蝶番25mm");
    // A sub-part has no catalogue entry of its own.
    EXPECT_FALSE(findDmeshCatalogEntry(store, "Hinge/SubParts/Hinge 25mm-Sub.dmesh"));
}

}  // namespace
}  // namespace tevro
