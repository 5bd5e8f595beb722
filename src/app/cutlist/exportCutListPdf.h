// The cut list to a PDF in one call: its drawing pages and the tables of its
// summaries, saved through the save dialog under the list's file name; and the
// figures those tables print.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/cutlist/composeCutListPdf.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/cutlist/CutListSummary.h"
#include "core/cutlist/cutListAggregates.h"

namespace tevro {

class BaseModel;
class CutListViewManager;
class PaintSource;

// The list's summary and the aggregates of the design's paints, screws and parts.
struct CutListFigures {
    CutListSummary summary;
    PaintAggregate paint;
    ScrewAggregate screws;
    PartsAggregate parts;

    // The three aggregates afresh, names in the summary panel's order.
    void takeAggregates(const std::vector<std::unique_ptr<BaseModel>>& objects,
                        const PaintSource& paints);
    CutListTableFigures all() const;
    // Only the tables whose toggle is on.
    CutListTableFigures included(const PdfSummaryToggles& toggles) const;
};

CutListFigures cutListFigures(CutListViewManager& manager, const PaintSource& paints);

// A list without stock pieces saves nothing and answers as not cancelled. The
// paints are the program's lookup.
void exportCutListPdf(CutListViewManager& manager, FileDialogService& files,
                      const std::string& drawingTitle, PdfOrientation orientation,
                      PaperSize paper, PdfSaveAnswer done);

}  // namespace tevro
