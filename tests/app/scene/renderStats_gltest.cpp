// The frame counters' debug read-out over the 3D view: absent unless
// TEVRO_RENDER_STATS=1, and then the counters of the last frame as text.
#include <QImage>
#include <QtGlobal>

#include "app/scene/LabelOverlay.h"
#include "app/scene/renderStatsText.h"
#include "gizmoViewFixture.h"

namespace tevro::scene {
namespace {

// Checks the read-out twice: through a live view, where the environment variable switches it, and
// as plain text made from hand-filled counters. The view tests set the variable, wait for frames
// to be drawn, then read the overlay's text and compare its painted corner with an earlier grab.
// The variable belongs to the whole process, so it is cleared again after each test.
class RenderStatsTest : public GizmoViewTest {
  protected:
    // Runs even when an ASSERT ends the test early, so the variable does not leak into later
    // tests.
    void TearDown() override {
        qunsetenv("TEVRO_RENDER_STATS");
        GizmoViewTest::TearDown();
    }
    LabelOverlay& overlay() { return *scene().labelOverlay(); }
    // The bottom left corner of the overlay, where the read-out goes.
    QImage corner() {
        return overlay().grab(QRect(0, overlay().height() - 60, 200, 60)).toImage();
    }
};

TEST_F(RenderStatsTest, TheReadOutIsOffByDefaultAndShowsTheCountersWhenAskedFor) {
    qunsetenv("TEVRO_RENDER_STATS");
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    EXPECT_TRUE(overlay().statsText().isEmpty());
    const QImage without = corner();

    qputenv("TEVRO_RENDER_STATS", "1");
    // The change shows only once new frames are drawn, so wait before reading the text.
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    const QString text = overlay().statsText();
    const render::FrameCounters& counters = scene().getRenderer()->frameCounters();
    EXPECT_TRUE(text.contains(QStringLiteral("draw calls %1:").arg(counters.totalDraws())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("GL calls ")));  // the copy to the widget comes after
    EXPECT_TRUE(text.contains(QStringLiteral("CPU ms")));
    EXPECT_TRUE(text.contains(QStringLiteral("uploads")));
    EXPECT_NE(corner(), without) << "the read-out is painted";

    // The value counts, not just its presence: "0" switches the read-out off again.
    qputenv("TEVRO_RENDER_STATS", "0");
    ASSERT_TRUE(test::waitFrames(scene(), 2));
    EXPECT_TRUE(overlay().statsText().isEmpty());
}

TEST(RenderStatsText, NamesEveryPassAndKindWithItsCount) {
    render::FrameCounters c;
    c.drawCalls[int(render::RenderPass::Opaque)] = 7;
    c.drawCalls[int(render::RenderPass::Shadow)] = 2;
    c.glCalls[int(render::GlCall::Uniform)] = 40;
    c.uploadBytes = 1234;
    c.passMs[int(render::RenderPass::Opaque)] = 1.5;
    const QString text = renderStatsText(c);
    // The total is 7 + 2 = 9. "opaque" must appear twice, once with its count and once with its
    // milliseconds to two decimals.
    for (const char* part : {"draw calls 9:", "shadow 2", "opaque 7", "GL calls 40:",
                             "uniform 40", "opaque 1.50", "uploads 1234 bytes"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    }
}

}  // namespace
}  // namespace tevro::scene
