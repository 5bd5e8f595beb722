// The import panel's file tab docked beside a real 3D view, with a textured
// GLB read through the tab and its turning preview in the view, compared with
// a golden.
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QPainter>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/catalog/ImportFileTab.h"
#include "app/catalog/ImportPanelStore.h"
#include "app/catalog/ImportPartDialog.h"
#include "app/render/Node.h"
#include "app/scene/gizmoViewFixture.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/meshFixtures.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro::scene {
namespace {

constexpr int LOOK_VIEW_W = 560;
constexpr int LOOK_PANEL_W = 480;
constexpr int LOOK_H = 760;

// A checker of two colours, so a picture that does not reach the faces, or
// reaches them stretched or turned, shows.
MeshBytes checkerPng() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor("#d9a066"));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#5b6ee1"));
    p.drawRect(0, 0, 32, 32);
    p.drawRect(32, 32, 32, 32);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return MeshBytes(bytes.begin(), bytes.end());
}

// A box standing on y = 0 (metres), every face carrying the whole picture.
QByteArray texturedBoxGlb(float w, float h, float d) {
    test::GltfScene scene;
    const int texture = scene.addTexture(checkerPng());
    const int material =
        scene.addMaterial({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", texture}}}}}});
    const float x = w / 2;
    const float z = d / 2;
    using Corner = std::array<float, 3>;
    // Corners counter-clockwise seen from outside: front, back, right, left, top, bottom.
    const std::array<std::array<Corner, 4>, 6> faces{{
        {{{-x, 0, z}, {x, 0, z}, {x, h, z}, {-x, h, z}}},
        {{{x, 0, -z}, {-x, 0, -z}, {-x, h, -z}, {x, h, -z}}},
        {{{x, 0, z}, {x, 0, -z}, {x, h, -z}, {x, h, z}}},
        {{{-x, 0, -z}, {-x, 0, z}, {-x, h, z}, {-x, h, -z}}},
        {{{-x, h, z}, {x, h, z}, {x, h, -z}, {-x, h, -z}}},
        {{{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}},
    }};
    std::vector<float> positions;
    std::vector<float> uvs;
    std::vector<std::uint16_t> indices;
    for (const auto& face : faces) {
        const auto first = static_cast<std::uint16_t>(positions.size() / 3);
        for (const Corner& c : face) {
            positions.insert(positions.end(), c.begin(), c.end());
        }
        uvs.insert(uvs.end(), {0, 1, 1, 1, 1, 0, 0, 0});
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(static_cast<std::uint16_t>(first + i));
        }
    }
    scene.addMesh(positions, indices, material, uvs);
    const MeshBytes bytes = scene.glb();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

class ImportPreviewLook : public GizmoViewTest {
  protected:
    void SetUp() override {
        GizmoViewTest::SetUp();
        // The preview turns on the scene's clock: held still, it turns only as far as asked.
        scene().setClock([this] { return clockMs; });
        leftPanel->activateTab(LeftPanelTab::Standard);
    }
    double clockMs = 1000;
    // Outlive the panel, which the window holds until TearDown.
    ImportPanelStore panel;
    UserPartStore parts;
    int previews = 0;
};

TEST_F(ImportPreviewLook, FileTabWithATexturedGlbPreviewedInTheView) {
    test::ThemedInterface theme{Theme::Light};
    test::InterfaceLanguage language{"ja"};
    const QByteArray glb = texturedBoxGlb(0.4f, 0.3f, 0.25f);
    ImportPanelServices hooks;
    hooks.chooseMeshFile = [glb](auto done) { done(ChosenMeshFile{glb, "box.glb", {}}, std::string()); };
    hooks.setPreview = [this](std::shared_ptr<render::Node> node) {
        previews += node ? 1 : 0;
        scene().setImportPreviewMesh(std::move(node));
    };
    hooks.clearPreview = [this] { scene().clearImportPreview(); };

    // The panel docked after the view in one row, as the design row holds it.
    window->resize(LOOK_VIEW_W + LOOK_PANEL_W, LOOK_H);
    window->findChild<Viewport*>()->setGeometry(0, 0, LOOK_VIEW_W, LOOK_H);
    auto* dialog = new ImportPartDialog(panel, stores->appMode, *leftPanel, parts, &storage, hooks,
                                        window.get());
    dialog->setGeometry(LOOK_VIEW_W, 0, LOOK_PANEL_W, LOOK_H);
    dialog->show();
    panel.openPanel();
    dialog->showTab(ImportPartDialog::Tab::File);
    dialog->fileTab()->chooseFile();
    ASSERT_TRUE(test::waitUntil([&] { return dialog->fileTab()->convertedMesh().has_value(); }));
    dialog->fileTab()->unitList()->setCurrentIndex(dialog->fileTab()->unitList()->findData("m"));
    ASSERT_GT(previews, 0);
    scene().restoreCamera(Vec3{1.4, 1.6, 3.0}, Vec3{0, 0.45, 0});
    settle();
    // About 52 degrees of turn, then still.
    clockMs += 1500;
    settle();
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(image, "app/catalog/data/importFileTabWithPreview.png",
                                    test::VIEW_PICTURE));
}

}  // namespace
}  // namespace tevro::scene
