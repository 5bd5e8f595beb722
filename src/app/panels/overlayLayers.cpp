// Layers are ordered by a dynamic property of the overlay widgets.
#include "app/panels/overlayLayers.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace tevro {

// Keeps two independent marks as dynamic properties on widgets: a layer number that decides
// stacking, and a flag that reserves the widget's area. Stacking looks only at the window's direct
// children, while reserved areas are searched through the whole widget tree. Setting a mark moves
// nothing by itself; it counts when the widgets are next stacked or the areas next asked for.
void setOverlayLayer(QWidget* overlay, int layer) {
    overlay->setProperty("tevroLayer", layer);
}

void stackOverlays(QWidget* window, QWidget* justShown) {
    std::vector<QWidget*> layers;
    for (QObject* child : window->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->property("tevroLayer").isValid()) {
            layers.push_back(w);
        }
    }
    // Keep the present order among equals, except that the one just shown goes last.
    std::stable_sort(layers.begin(), layers.end(), [&](QWidget* a, QWidget* b) {
        const int la = a->property("tevroLayer").toInt(), lb = b->property("tevroLayer").toInt();
        if (la != lb) {
            return la < lb;
        }
        return b == justShown && a != justShown;
    });
    // Each raise puts its widget above its siblings, so the last and highest layer ends on top.
    for (QWidget* w : layers) {
        w->raise();
    }
}

namespace {
constexpr const char* KEEP_CLEAR_PROPERTY = "keepClearOfFloatingPanels";
}  // namespace

void keepClearOfFloatingPanels(QWidget* widget) {
    widget->setProperty(KEEP_CLEAR_PROPERTY, true);
}

QList<QRect> keptClearRects(const QWidget* parent) {
    QList<QRect> rects;
    const QWidget* window = parent->window();
    for (const QWidget* w : window->findChildren<const QWidget*>()) {
        if (w->property(KEEP_CLEAR_PROPERTY).toBool() && w->isVisible()) {
            rects << QRect(parent->mapFrom(window, w->mapTo(window, QPoint(0, 0))), w->size());
        }
    }
    return rects;
}

}  // namespace tevro
