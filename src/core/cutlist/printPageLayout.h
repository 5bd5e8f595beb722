// Print mode on paper: the views to print (sources), the landscape sheets they
// are laid out on, and where every picture, caption and title goes.
#pragma once

#include "core/base/prefs/PrintOptionsStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/records/SlideRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace tevro {

inline constexpr double PRINT_PIXELS_PER_MM = 12;

enum class PrintSourceKind { Projection, Isometric, Current, Slide };
enum class PrintProjection { Top, Front, Side };

struct PrintSource {
    PrintSourceKind kind = PrintSourceKind::Current;
    PrintProjection projection = PrintProjection::Top;
    PrintThirdView isometric = PrintThirdView::RightIsome;
    std::vector<int> visibleLayerIds;  // the current view's
    std::optional<SlideRecord> slide;
    std::string viewKey;
    std::string caption;
};

struct PrintPageGeometry {
    double pageWidthMm = 0;
    double pageHeightMm = 0;
    double marginMm = 8;
    double titleBaselineY = 13;
    double titleLeftX = 10;
    double titleRightX = 0;
    double drawLeftMm = 10;
    double drawTopMm = 16;
    double drawWidthMm = 0;
    double drawHeightMm = 0;
};
PrintPageGeometry printPageGeometry(PaperSize paper);

struct PrintSlot {
    const PrintSource* source = nullptr;  // into the list given to layoutPrintPages
    double imageX = 0;
    double imageY = 0;
    double imageW = 0;
    double imageH = 0;
    double captionCenterX = 0;
    double captionBaselineY = 0;
    bool drawCaption = false;
};

struct PrintPage {
    double pageWidthMm = 0;
    double pageHeightMm = 0;
    std::string titleLeft;
    std::string titleRight;
    double titleBaselineY = 0;
    double titleLeftX = 0;
    double titleRightX = 0;
    std::vector<PrintSlot> slots;
};

// Captions in the interface language of the moment.
std::vector<PrintSource> buildPrintSources(const PrintOptionsState& options,
                                           const std::vector<SlideRecord>& slides,
                                           const std::vector<int>& currentVisibleLayerIds);
std::vector<PrintPage> layoutPrintPages(const std::vector<PrintSource>& sources, PrintMode mode,
                                        PrintLayout layout, const std::string& title,
                                        PaperSize paper = PaperSize::A4);
// The pixel size a slot's picture is asked for.
struct PrintPixelSize {
    int width = 1;
    int height = 1;
};
PrintPixelSize printSlotPixelSize(const PrintSlot& slot);

}  // namespace tevro
