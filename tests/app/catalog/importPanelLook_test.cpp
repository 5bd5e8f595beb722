// Pictures of the import panel and the parts list compared with goldens: the
// catalogue tab with tiles from a loopback feed, the file tab with a textured
// GLB read, and the Parts tab with a category open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QPainter>

#include "app/catalog/ImportFileTab.h"
#include "app/catalog/ImportPanelStore.h"
#include "app/catalog/ImportPartDialog.h"
#include "app/catalog/PartsCatalogTab.h"
#include "app/panels/PartsListView.h"
#include "catalogTesting.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/catalog/UserPartStore.h"
#include "core/model/DesignStores.h"
#include "core/records/ModelEnvironment.h"
#include "partsCatalogTesting.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace importlook {

// Renders the import dialogue and the parts list to images and compares them with stored goldens.
// The fixture fixes the light theme, the Japanese language and fresh stores, so a picture depends
// on what the test puts in. Each test fills its widget through hooks or a loopback server, waits
// where a download or a file read is pending, and then hands the widget to pictureOf. That
// function runs the event loop before it grabs, because layout and paint work posted by the last
// change would otherwise be missing from the picture.
QImage pictureOf(QWidget& widget) {
    // Several rounds, since handling one event can post further ones, such as a layout request
    // after a resize.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    // One fixed pixel format without alpha, whatever format the grab came in.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A tile picture: a diagonal of two colours, so a picture drawn the wrong way round shows.
QByteArray tilePng(QColor a, QColor b) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(a);
    QPainter p(&image);
    // No outline, so the polygon adds no third colour along the diagonal.
    p.setPen(Qt::NoPen);
    p.setBrush(b);
    // The triangle fills the lower right half with the second colour; the upper left keeps the
    // first.
    p.drawPolygon(QPolygon({QPoint(0, 64), QPoint(64, 0), QPoint(64, 64)}));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Members are built in declaration order: theme and language stand before the stores, and storage
// before the design and left panel stores that take it.
struct Look : ::testing::Test {
    // The import panel closes when the left panel is on another tab, so Standard has to be active
    // before a test opens it.
    Look() { leftPanel.activateTab(LeftPanelTab::Standard); }

    test::ThemedInterface theme{Theme::Light};
    test::InterfaceLanguage language{"ja"};
    LocalStorage storage;
    PlaceholderSceneSink sink;
    DesignStores design{storage, sink};
    LeftPanelStore leftPanel{storage};
    ImportPanelStore panel;
    UserPartStore parts;
};

TEST_F(Look, CatalogueTabWithTilesFromTheFeed) {
    test::LoopbackHttpsServer server;
    test::CatalogClient online(server);
    const std::string base = server.baseText();
    // The categories come in the reverse of their order values, and entry "e" has no thumbnailUrl,
    // so the golden also holds a tile without a picture.
    server.answer("/assets/data/parts/index.json",
                  {200, QByteArray::fromStdString(
                            R"({"categories":[{"id":"hw","name":{"ja":"金具"},"order":2},{"id":"leg","name":{"ja":"脚"},"order":1}],
                                "items":[{"id":"a","categoryId":"hw","name":{"ja":"蝶番 25mm"},"thumbnailUrl":")" + base + R"(/p/a.png"},
                                         {"id":"b","categoryId":"leg","kind":"variant","fileCount":3,"name":{"ja":"アイアン脚セット"},"thumbnailUrl":")" + base + R"(/p/b.png"},
                                         {"id":"c","categoryId":"leg","name":{"ja":"キャスター"},"thumbnailUrl":")" + base + R"(/p/c.png"},
                                         {"id":"d","categoryId":"hw","name":{"ja":"棚受け"},"thumbnailUrl":")" + base + R"(/p/d.png"},
                                         {"id":"e","categoryId":"hw","name":{"ja":"取っ手"}}]})")});
    server.answer("/p/a.png", {200, tilePng(QColor("#d9a066"), QColor("#8f563b")), "image/png"});
    server.answer("/p/b.png", {200, tilePng(QColor("#595652"), QColor("#222034")), "image/png"});
    server.answer("/p/c.png", {200, tilePng(QColor("#cbdbfc"), QColor("#5b6ee1")), "image/png"});
    server.answer("/p/d.png", {200, tilePng(QColor("#99e550"), QColor("#4b692f")), "image/png"});
    ImportPanelServices hooks;
    hooks.client = &online.client;
    ImportPartDialog dialog(panel, design.appMode, leftPanel, parts, &storage, hooks);
    dialog.resize(480, 640);
    // The catalogue tab is asked for after opening, because a closed panel holds none.
    panel.openPanel();
    PartsCatalogTab* tab = dialog.catalogTab();
    ASSERT_TRUE(tab);
    // A successful feed is not enough: the four pictures are downloads of their own, and a grab
    // before they arrive would differ from the golden. Tile "e" is left out as it has nothing to
    // load.
    ASSERT_TRUE(test::waitFor([&] {
        return tab->feedState() == PartsCatalogTab::FeedState::Success && tab->tile("a") &&
               tab->tile("a")->hasPicture() && tab->tile("b")->hasPicture() &&
               tab->tile("c")->hasPicture() && tab->tile("d")->hasPicture();
    }));
    EXPECT_EQ(tab->columnCount(), 4);
    EXPECT_TRUE(test::matchesGolden(pictureOf(dialog), "app/catalog/data/importCatalogTab.png",
                                    test::WIDGET_PICTURE));
}

TEST_F(Look, FileTabWithATexturedGlbRead) {
    ImportPanelServices hooks;
    test::GltfScene scene;
    const int texture = scene.addTexture(test::pngBytes(32, 32));
    // One triangle with corners (0, 0, 0), (0.6, 0, 0) and (0, 0.4, 0.2); the last argument gives
    // a texture coordinate pair to each corner.
    scene.addMesh({0, 0, 0, 0.6f, 0, 0, 0, 0.4f, 0.2f}, {}, scene.addMaterial({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", texture}}}}}}),
                  {0, 0, 1, 0, 0, 1});
    const QByteArray glb = test::qbytes(scene.glb());
    // Stands in for the file chooser and answers at once, from its own copy of the bytes.
    hooks.chooseMeshFile = [glb](auto done) { done(ChosenMeshFile{glb, "stool.glb", {}}, std::string()); };
    ImportPartDialog dialog(panel, design.appMode, leftPanel, parts, &storage, hooks);
    dialog.resize(480, 760);
    panel.openPanel();
    dialog.showTab(ImportPartDialog::Tab::File);
    dialog.fileTab()->chooseFile();
    // The file is read on another thread, so the mesh appears some time after chooseFile returns.
    ASSERT_TRUE(test::waitFor([&] { return dialog.fileTab()->convertedMesh().has_value(); }));
    // Picked by the item's data, as its text changes with the language. In metres the 0.6 wide
    // triangle is 60 cm.
    dialog.fileTab()->unitList()->setCurrentIndex(dialog.fileTab()->unitList()->findData("m"));
    EXPECT_TRUE(test::matchesGolden(pictureOf(dialog), "app/catalog/data/importFileTab.png",
                                    test::WIDGET_PICTURE));
}

TEST_F(Look, PartsTabWithACategoryOpen) {
    ModelEnvironment environment;
    environment.interfaceLanguage = [] { return std::string("ja"); };
    // The environment is global, so it is put back at the end of the test; the EXPECT before that
    // does not leave the function when it fails.
    setModelEnvironment(environment);
    UserPart mine;
    mine.id = "up_mine";
    mine.label = "自作の金具";
    mine.category = "自作";
    mine.createdAt = "2026-01-01T00:00:00.000Z";
    parts.restoreParts({mine});
    PartsListServices hooks;
    hooks.catalog = [this] { return dmeshCatalogWithUserParts(parts); };
    PartsListView list(design.objects, design.editor, leftPanel, parts, hooks);
    list.resize(300, 560);
    list.show();
    const DmeshCatalog catalog = dmeshCatalogWithUserParts(parts);
    // The id comes from a catalogue built by the same call as the list's hook, so it names a
    // category that the list has too.
    list.toggleCategory(catalog.categories[1].id);
    EXPECT_TRUE(test::matchesGolden(pictureOf(list), "app/catalog/data/partsTabCategoryOpen.png",
                                    test::WIDGET_PICTURE));
    setModelEnvironment({});
}

}  // namespace importlook
}  // namespace tevro
