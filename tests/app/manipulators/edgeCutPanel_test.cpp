// Where the edge panel floats: above its edge, unless that covers the tool
// buttons over the view or leaves the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/manipulators/EdgeCutPanel.h"
#include "app/panels/overlayLayers.h"

namespace tevro::manipulators {
namespace {

// The panel of an end edge near the top of the view covered the Move, Rotate
// and Scale buttons.
TEST(EdgeCutPanelPlace, AnEdgeUnderTheToolButtonsPutsThePanelBelowIt) {
    QWidget view;
    view.resize(900, 700);
    auto* tools = new QWidget(&view);
    tools->setGeometry(350, 12, 240, 48);
    keepClearOfFloatingPanels(tools);
    auto* panel = new EdgeCutPanel(&view);
    view.show();
    QApplication::processEvents();
    const double height = panel->sizeHint().height();
    struct Case {
        QPointF anchor;
        bool above;
    };
    const Case cases[] = {
        {{450, 600}, true},                                   // room above
        {{450, 80 + 48 + height}, false},                     // above would cover the buttons
        {{100, 60 + height}, false},                          // above would leave the view
        {{850, 80 + 30 + height}, true},                      // beside the buttons: above
    };
    for (const Case& c : cases) {
        panel->placeAbove(c.anchor);
        const QRect box = panel->geometry();
        if (c.above) {
            EXPECT_EQ(box.bottom() + 1, int(c.anchor.y()) - EDGE_PANEL_RISE_PX) << c.anchor.y();
        } else {
            EXPECT_EQ(box.top(), int(c.anchor.y()) + EDGE_PANEL_RISE_PX) << c.anchor.y();
            EXPECT_FALSE(box.intersects(tools->geometry()));
        }
        EXPECT_NEAR(box.x() + box.width() / 2.0, c.anchor.x(), 1) << c.anchor.x();
    }
}

}  // namespace
}  // namespace tevro::manipulators
