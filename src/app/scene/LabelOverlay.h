// The flat text drawn over the 3D view: labels centred on the screen points of
// their 3D anchors, black with a white halo, nearer labels over farther ones.
// It lies over the whole view and lets every mouse event through.
#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

namespace tevro::scene {

struct ScreenLabel {
    QPointF center;  // view pixels
    QString text;
    float depth = 0;  // normalised device depth, nearer is smaller
};

class LabelOverlay : public QWidget {
  public:
    explicit LabelOverlay(QWidget* parent = nullptr);

    // Repaints only when something changed.
    void setLabels(std::vector<ScreenLabel> labels, double fontPx, double haloPx);
    const std::vector<ScreenLabel>& labels() const { return _labels; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<ScreenLabel> _labels;  // far to near
    double _fontPx = 18;
    double _haloPx = 2;
};

}  // namespace tevro::scene
