// Layers drawn over the window's content (dialogs 1000, toasts 10000) are
// children of the window kept in the order of their layer number.
#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace tevro {

inline constexpr int MODAL_LAYER = 1000;
inline constexpr int TOAST_LAYER = 10000;

// Marks `overlay` as a layer of that number.
void setOverlayLayer(QWidget* overlay, int layer);
// Raises the window's layers lowest first, so higher layers stay on top;
// among equal layers the one raised last stays above.
void stackOverlays(QWidget* window, QWidget* justShown = nullptr);

// Controls over the 3D view that floating editor panels must not cover (the
// tool-mode bar): marked once, found by `keptClearRects`.
void keepClearOfFloatingPanels(QWidget* widget);
// The shown marked widgets of `parent`'s window, in `parent`'s coordinates.
QList<QRect> keptClearRects(const QWidget* parent);

}  // namespace tevro
