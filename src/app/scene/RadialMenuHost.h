// The radial menu drawn over the view: eight ring sectors with their labels
// around a hub, the lit sector glowing and its label repeated in the hub; it
// pops open in 150 ms, or fades in over 120 ms when motion is to be reduced.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <string>
#include <vector>

#include "app/scene/RadialMenuStore.h"

namespace tevro::scene {

struct RadialItem {
    std::string label;
    bool enabled = false;
};

class RadialMenuHost : public QWidget {
  public:
    explicit RadialMenuHost(QWidget* parent);

    // Draws the session (nothing while it is null) at the scale s = uiZoom.
    void present(const std::optional<RadialMenuSession>& session, std::vector<RadialItem> items,
                 double scale, bool reducedMotion);
    // Jumps to the end of the opening animation (pictures in tests).
    void finishAnimation();
    // How far the opening has come: scale and opacity of the ring now.
    double ringScale() const { return _ringScale; }
    double ringOpacity() const { return _ringOpacity; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyProgress(double progress);
    bool isDark() const;

    std::optional<RadialMenuSession> _session;
    std::vector<RadialItem> _items;
    double _scale = 1;
    bool _reducedMotion = false;
    double _ringScale = 1;
    double _ringOpacity = 1;
    QVariantAnimation _opening;
};

// Whether the platform asks for less motion; off where it cannot tell.
bool platformPrefersReducedMotion();

}  // namespace tevro::scene
