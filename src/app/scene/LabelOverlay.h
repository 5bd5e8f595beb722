// The flat text drawn over the 3D view: labels centred on the screen points of
// their 3D anchors, black with a white halo, nearer labels over farther ones.
// It lies over the whole view and lets every mouse event through.
#pragma once

#include <QColor>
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

// A read-out in a box (measure values, the value of a dimension being placed),
// painted over the halo labels.
struct BoxLabel {
    QPointF center;  // view pixels
    QString text;
    QColor background{255, 255, 255, 235};
    QColor border{0x66, 0x66, 0x66};
    int borderPx = 1;
    int fontPx = 12;
    bool monospace = false;
    bool bold = false;
    bool operator==(const BoxLabel&) const = default;
};

class LabelOverlay : public QWidget {
  public:
    explicit LabelOverlay(QWidget* parent = nullptr);

    // Repaints only when something changed.
    void setLabels(std::vector<ScreenLabel> labels, double fontPx, double haloPx);
    const std::vector<ScreenLabel>& labels() const { return _labels; }
    void setBoxLabels(std::vector<BoxLabel> labels);
    const std::vector<BoxLabel>& boxLabels() const { return _boxLabels; }
    // A debug read-out in the bottom left corner, several lines; empty: none.
    void setStatsText(const QString& text);
    const QString& statsText() const { return _statsText; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<ScreenLabel> _labels;  // far to near
    std::vector<BoxLabel> _boxLabels;
    QString _statsText;
    double _fontPx = 18;
    double _haloPx = 2;
};

}  // namespace tevro::scene
