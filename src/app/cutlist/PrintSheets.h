// The print-mode sheets on screen: the projection sheet (top, front, right and
// a fourth view, the three projections sharing zoom and aligned axes) and the
// pages of chosen views, one or four a page, each view a PrintViewBox.
#pragma once

#include <QVector3D>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cutlist/PrintViewBox.h"
#include "app/cutlist/printPdf.h"
#include "core/cutlist/printPageLayout.h"

namespace tevro {

// The asked picture size of every view, by view key.
using PrintPictureSizes = std::map<std::string, PrintPixelSize>;

// A view's framing, kept across a rebuild of the sheets.
struct PrintFraming {
    double zoom = 1;
    QVector3D target;
};

class PrintSheet : public QWidget {
  public:
    using QWidget::QWidget;
    virtual void resetAll();
    // Each view at its asked size, 2048 x 2048 when it has none; a view that
    // could not be drawn is a null image.
    PrintPictures pictures(const PrintPictureSizes& sizes);
    std::map<std::string, PrintFraming> framings() const;
    void applyFramings(const std::map<std::string, PrintFraming>& framings);
    const std::vector<PrintViewBox*>& boxes() const { return _boxes; }
    PrintViewBox* box(const std::string& viewKey) const;

  protected:
    PrintViewBox* addBox(const PrintSceneAccess& access, const PrintSource& source,
                         QWidget* parent, std::optional<QSize> paperPixels, double textScale);

  private:
    std::vector<PrintViewBox*> _boxes;
};

// The pixel extent (12 px/mm) from the first page's corner to the far edges of
// its slots, at least 1 x 1; none without pages.
std::optional<QSize> printPaperPixelSize(const std::vector<PrintPage>& pages);

// Cells laid out by hand in rows of `columns`: a layout inside a widget would
// take over its height, and the page must keep the paper's aspect.
struct CellGrid {
    std::vector<QWidget*> cells;
    int columns = 2;
    int padding = 0;
    int gap = 0;
    void place(QSize area) const;
};

// A white page of the paper's landscape aspect holding a grid of cells.
class PaperFrame : public QWidget {
  public:
    PaperFrame(double aspect, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    CellGrid grid;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    double _aspect;
};

class ProjectionSheet : public PrintSheet {
  public:
    static constexpr double TEXT_SCALE = 4;
    ProjectionSheet(const PrintSceneAccess& access, const std::vector<PrintSource>& sources,
                    PaperSize paper, QWidget* parent = nullptr);
    // The sheet is the white page itself, of the paper's aspect.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void link();
    double _aspect;
    CellGrid _grid;
};

class SelectiveSheets : public PrintSheet {
  public:
    SelectiveSheets(const PrintSceneAccess& access, const std::vector<PrintSource>& sources,
                    PrintLayout layout, PaperSize paper, const std::string& title,
                    QWidget* parent = nullptr);
};

double paperAspect(PaperSize paper);

}  // namespace tevro
