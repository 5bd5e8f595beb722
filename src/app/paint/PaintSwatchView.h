// The swatch mode of the paint panel: the standard palette, then the DIY
// catalogue (or, in English, the US maker paints) in runs of one category,
// each run under its heading. A click on a swatch chooses its paint.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/paint/PaintShelfStore.h"

class QVBoxLayout;

namespace tevro {

// "[category] name / maker", each part only when the paint has it.
std::string paintSwatchLabel(const Paint& paint);
// A category's heading: its label text when it is a DIY category, else itself.
std::string paintCategoryHeading(const std::string& category);

// A wrapping grid of square swatches, drawn in one piece.
class PaintSwatchGrid : public QWidget {
    Q_OBJECT
  public:
    PaintSwatchGrid(std::vector<Paint> paints, std::vector<std::string> labels,
                    QWidget* parent = nullptr);

    std::function<void(const Paint&)> onChoose;
    const std::vector<Paint>& paints() const { return _paints; }
    // The swatch under a point, or -1.
    int swatchAt(QPoint point) const;
    QRect swatchRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int columns(int width) const;

    std::vector<Paint> _paints;
    std::vector<std::string> _labels;
};

class PaintSwatchView : public QWidget {
    Q_OBJECT
  public:
    explicit PaintSwatchView(PaintShelfStore& shelf, QWidget* parent = nullptr);

    std::function<void(const Paint&)> onChoose;
    PaintSwatchGrid* palette() const { return _palette; }
    const std::vector<PaintSwatchGrid*>& catalogueRuns() const { return _runs; }
    std::vector<std::string> headings() const { return _headings; }

  private:
    PaintSwatchGrid* _palette = nullptr;
    std::vector<PaintSwatchGrid*> _runs;
    std::vector<std::string> _headings;
};

}  // namespace tevro
