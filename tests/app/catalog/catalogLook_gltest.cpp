// The stock panel on the lumber tab with a group open beside the 3D view
// showing the picked size's preview, before its first turn, compared with a
// golden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "app/catalog/StandardPanel.h"
#include "app/manipulators/PreviewSpace.h"
#include "app/render/renderTestScenes.h"
#include "app/shell/standardSetWiring.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/catalog/StandardSetStore.h"
#include "core/model/DesignStores.h"
#include "core/records/ModelEnvironment.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace {

// Sets the size of the 3D view and also the panel's height, so the two halves of the picture
// match.
const QSize VIEW(420, 640);

class StockPanelWithPreview : public render::test::RendererFixture {};

TEST_F(StockPanelWithPreview, LumberGroupOpenAndItsPreviewInTheView) {
    test::ThemedInterface theme{Theme::Light};
    test::InterfaceLanguage language{"ja"};
    LocalStorage storage;
    StandardSetStore sets(&storage);
    ModelEnvironment environment;
    // The environment is global while its region reader is made from the local sets, which is why
    // the test clears it again at the end.
    environment.activeStandardRegion = activeRegionReader(sets);
    setModelEnvironment(environment);
    PlaceholderSceneSink sink;
    DesignStores design(storage, sink);
    LeftPanelStore leftPanel(storage);
    leftPanel.activateTab(LeftPanelTab::Standard);

    manipulators::PreviewSpace preview;
    manipulators::PreviewViewLink link;
    link.cameraTarget = [] { return QVector3D(0, 0, 0); };
    preview.setViewLink(link);
    StandardPanelServices hooks;
    // Both hooks hold the preview by reference. It is declared before the panel and outlives it,
    // so a call while the panel closes still finds it.
    hooks.setStandard = [&preview](const Standard& s, const std::string& setId) { preview.setStandard(s, setId); };
    hooks.clearStandard = [&preview] { preview.clearStandard(); };
    {
        // The inner block destroys the panel before the environment is cleared and before the
        // stores it refers to go away.
        StandardPanel panel(sets, design.objects, design.editor, leftPanel, &storage, hooks);
        panel.resize(380, VIEW.height());
        panel.show();
        // The group is opened first so that the picked row is on show. The pick is what reaches
        // the preview, through the setStandard hook.
        panel.toggleStandardGroup("SPF 2x4材");
        panel.pickRow("lumber.spf.2x4.6f");
        // Handling one event can post another, such as a layout followed by a repaint, so several
        // rounds run before the picture is taken.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
        // Stops here if the pick never reached the preview; the next line dereferences its current
        // size.
        ASSERT_TRUE(preview.visible());
        ASSERT_EQ(preview.currentStandard()->id, "lumber.spf.2x4.6f");
        const QImage side = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The view: the floor's colour, the lights of the view, the preview over it.
        renderer.setSize(VIEW);
        render::Scene main;
        main.background = render::colorFromHex(0xE8E8E8);
        render::test::addViewLights(main);
        // The cast keeps the aspect at 420 / 640, about 0.66; whole-number division would make it
        // 0.
        render::PerspectiveCamera camera{40, float(VIEW.width()) / VIEW.height(), 0.01f, 100};
        camera.position = QVector3D(2.4f, 1.6f, 2.4f);
        camera.lookAt(QVector3D(0, 0.3f, 0));
        // The matrix is refreshed once position and direction are both set, ahead of the two draws
        // that use the camera.
        camera.updateWorldMatrix();
        renderer.render(main, camera);
        // The preview goes over the finished main picture, so it is drawn second, and the pixels
        // are read only after both.
        preview.drawOver(renderer, camera, main);
        const QImage view = renderer.readPixels().convertToFormat(QImage::Format_RGB32);

        // With a panel 380 wide and a view 420 wide, the joined picture is 800 by 640 at a pixel
        // ratio of 1.
        QImage both(side.width() + view.width(), std::max(side.height(), view.height()), QImage::Format_RGB32);
        both.fill(Qt::white);
        QPainter p(&both);
        p.drawImage(0, 0, side);
        p.drawImage(side.width(), 0, view);
        p.end();
        EXPECT_TRUE(tevro::test::matchesGolden(both,
                                               "app/catalog/data/standardPanelWithPreview.png",
                                               tevro::test::WIDGET_PICTURE.withBudget(300)));
    }
    setModelEnvironment({});
}

}  // namespace
}  // namespace tevro
