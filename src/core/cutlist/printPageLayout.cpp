/*
 * Collects the views to print and places them on landscape pages, in millimetres from the top left
 * corner. buildPrintSources makes the list of views, and layoutPrintPages hands it either to the
 * fixed 2 x 2 grid of projections or to the paged layout of the current view and slides. Both take
 * their measures from printPageGeometry. The slots point into the list of sources, so that list
 * must outlive the pages and must not be changed while they are in use.
 */
#include "core/cutlist/printPageLayout.h"

#include "core/base/i18n/I18n.h"
#include "core/cutlist/cutListPageGeometry.h"

#include <algorithm>
#include <cmath>

namespace tevro {
namespace {

constexpr double GUTTER_MM = 4;
// Taken off the height of each grid cell. The baseline lies 3.8 mm below the picture, which leaves
// 1.2 mm of the band under it.
constexpr double CAPTION_BAND_MM = 5;
constexpr double CAPTION_BASELINE_BELOW_MM = 1 + 2.8;

PrintSource projectionSource(PrintProjection projection, const char* key, const char* caption) {
    PrintSource s;
    s.kind = PrintSourceKind::Projection;
    s.projection = projection;
    s.viewKey = key;
    s.caption = t(caption);
    return s;
}

// The default also covers None, which buildPrintSources filters out before it asks for a caption.
const char* thirdViewCaptionKey(PrintThirdView view) {
    switch (view) {
        case PrintThirdView::LeftIsome:
            return "cutlist.print.captionLeftIsome";
        case PrintThirdView::Perspective:
            return "cutlist.print.captionPerspective";
        default:
            return "cutlist.print.captionRightIsome";
    }
}

// A cell of the 2 x 2 grid, its picture above a caption band.
PrintSlot gridSlot(const PrintPageGeometry& g, const PrintSource* source, int column, int row) {
    // On a page of 297 by 210 mm the drawing area is 277 by 184, so a cell is 136.5 by 90 and its
    // picture 85 high. The cell at column 1, row 1 then starts at x 150.5, y 110, with its caption
    // baseline at 198.8.
    const double a = (g.drawWidthMm - GUTTER_MM) / 2;
    const double b = (g.drawHeightMm - GUTTER_MM) / 2;
    PrintSlot slot;
    slot.source = source;
    slot.imageX = g.drawLeftMm + column * (a + GUTTER_MM);
    slot.imageY = g.drawTopMm + row * (b + GUTTER_MM);
    slot.imageW = a;
    slot.imageH = b - CAPTION_BAND_MM;
    slot.captionCenterX = slot.imageX + a / 2;
    slot.captionBaselineY = slot.imageY + slot.imageH + CAPTION_BASELINE_BELOW_MM;
    slot.drawCaption = true;
    return slot;
}

PrintPage emptyPage(const PrintPageGeometry& g, std::string left, std::string right) {
    PrintPage page;
    page.pageWidthMm = g.pageWidthMm;
    page.pageHeightMm = g.pageHeightMm;
    page.titleLeft = std::move(left);
    page.titleRight = std::move(right);
    page.titleBaselineY = g.titleBaselineY;
    page.titleLeftX = g.titleLeftX;
    page.titleRightX = g.titleRightX;
    return page;
}

// The result points into the given vector, or is null when no source has the key.
const PrintSource* findByKey(const std::vector<PrintSource>& sources, const std::string& key) {
    auto it = std::find_if(sources.begin(), sources.end(),
                           [&key](const PrintSource& s) { return s.viewKey == key; });
    return it == sources.end() ? nullptr : &*it;
}

std::vector<PrintPage> projectionPages(const std::vector<PrintSource>& sources,
                                       const PrintPageGeometry& g, const std::string& title) {
    // There is one page whatever the number of sources, hence the fixed page count.
    PrintPage page = emptyPage(g, title, "1 / 1");
    const struct {
        const char* key;
        int column, row;
    } cells[] = {{"projection:top", 0, 0},
                 {"projection:third", 1, 0},
                 {"projection:front", 0, 1},
                 {"projection:side", 1, 1}};
    for (const auto& cell : cells) {
        // Cells are matched by key, not by position in the list. Without a third view the top
        // right cell stays blank and the others keep their places.
        if (const PrintSource* source = findByKey(sources, cell.key)) {
            page.slots.push_back(gridSlot(g, source, cell.column, cell.row));
        }
    }
    return {page};
}

std::vector<PrintPage> selectivePages(const std::vector<PrintSource>& sources,
                                      const PrintPageGeometry& g, PrintLayout layout,
                                      const std::string& title) {
    // Every layout other than OneUp is treated as four to a page.
    const std::size_t perPage = layout == PrintLayout::OneUp ? 1 : 4;
    // Rounds up, so that a last page may be partly filled: 5 sources at 4 to a page give (5 + 3) /
    // 4 = 2 pages.
    const std::size_t count = (sources.size() + perPage - 1) / perPage;
    std::vector<PrintPage> pages;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t first = n * perPage;
        std::string left = title;
        if (layout == PrintLayout::OneUp) {
            // A single picture fills the whole drawing area and leaves no caption band, so its
            // caption goes into the page title and drawCaption stays false.
            left += " — " + sources[first].caption;
        }
        PrintPage page =
            emptyPage(g, left, std::to_string(n + 1) + " / " + std::to_string(count));
        if (layout == PrintLayout::OneUp) {
            PrintSlot slot;
            slot.source = &sources[first];
            slot.imageX = g.drawLeftMm;
            slot.imageY = g.drawTopMm;
            slot.imageW = g.drawWidthMm;
            slot.imageH = g.drawHeightMm;
            page.slots.push_back(slot);
        } else {
            for (std::size_t i = first; i < std::min(first + perPage, sources.size()); ++i) {
                // Cells fill row by row: the third source of a page is cell 2, at column 0, row 1.
                const int cell = int(i - first);
                page.slots.push_back(gridSlot(g, &sources[i], cell % 2, cell / 2));
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace

// The long side becomes the width. The subtracted amounts mirror the defaults in
// PrintPageGeometry: 10 mm left and right, 16 mm above the drawing area and 10 mm below it.
// Changing drawLeftMm or drawTopMm means changing them here too.
PrintPageGeometry printPageGeometry(PaperSize paper) {
    const PaperSizeMm size = paperSizeMm(paper);
    PrintPageGeometry g;
    g.pageWidthMm = size.longSide;
    g.pageHeightMm = size.shortSide;
    g.titleBaselineY = g.marginMm + 5;
    g.titleRightX = g.pageWidthMm - 10;
    g.drawWidthMm = g.pageWidthMm - 20;
    g.drawHeightMm = g.pageHeightMm - 16 - 10;
    return g;
}

std::vector<PrintSource> buildPrintSources(const PrintOptionsState& options,
                                           const std::vector<SlideRecord>& slides,
                                           const std::vector<int>& currentVisibleLayerIds) {
    std::vector<PrintSource> out;
    // This mode ignores the slides and the current view. The keys set here must match those that
    // projectionPages looks up, or the cell stays empty.
    if (options.mode == PrintMode::Projection) {
        out.push_back(projectionSource(PrintProjection::Top, "projection:top",
                                       "cutlist.print.captionTop"));
        out.push_back(projectionSource(PrintProjection::Front, "projection:front",
                                       "cutlist.print.captionFront"));
        out.push_back(projectionSource(PrintProjection::Side, "projection:side",
                                       "cutlist.print.captionSide"));
        if (options.thirdView != PrintThirdView::None) {
            PrintSource third;
            // A perspective third view gets this kind too; the isometric field tells the variants
            // apart.
            third.kind = PrintSourceKind::Isometric;
            third.isometric = options.thirdView;
            third.viewKey = "projection:third";
            third.caption = t(thirdViewCaptionKey(options.thirdView));
            out.push_back(std::move(third));
        }
        return out;
    }
    if (options.includeCurrent) {
        PrintSource current;
        current.kind = PrintSourceKind::Current;
        current.visibleLayerIds = currentVisibleLayerIds;
        current.viewKey = "current";
        current.caption = t("cutlist.print.captionCurrent");
        out.push_back(std::move(current));
    }
    for (const SlideRecord& slide : slides) {
        // The order of the slides decides the order of printing, not the map of selected ids. An
        // id missing from the map counts as not selected, and an id in the map without a slide has
        // no effect.
        auto it = options.selectedSlideIds.find(std::to_string(slide.id));
        if (it == options.selectedSlideIds.end() || !it->second) {
            continue;
        }
        PrintSource s;
        s.kind = PrintSourceKind::Slide;
        s.slide = slide;
        s.viewKey = "slide:" + std::to_string(slide.id);
        s.caption = slide.name;
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<PrintPage> layoutPrintPages(const std::vector<PrintSource>& sources, PrintMode mode,
                                        PrintLayout layout, const std::string& title,
                                        PaperSize paper) {
    // Without this check projection mode would still return one page, with no pictures on it.
    if (sources.empty()) {
        return {};
    }
    const PrintPageGeometry g = printPageGeometry(paper);
    return mode == PrintMode::Projection ? projectionPages(sources, g, title)
                                         : selectivePages(sources, g, layout, title);
}

// A slot of 136.5 by 85 mm asks for 1638 by 1020 pixels. Each side is at least 1, even for a slot
// of no size.
PrintPixelSize printSlotPixelSize(const PrintSlot& slot) {
    return {std::max(1, int(std::lround(slot.imageW * PRINT_PIXELS_PER_MM))),
            std::max(1, int(std::lround(slot.imageH * PRINT_PIXELS_PER_MM)))};
}

}  // namespace tevro
