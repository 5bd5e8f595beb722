// The cut list to a PDF in one call: its drawing pages and the tables of its
// summaries, saved through the save dialog under the list's file name.
#pragma once

#include <string>

#include "app/cutlist/composeCutListPdf.h"

namespace tevro {

class CutListViewManager;

// A list without stock pieces saves nothing and answers as not cancelled.
void exportCutListPdf(CutListViewManager& manager, FileDialogService& files,
                      const std::string& drawingTitle, PdfOrientation orientation,
                      PaperSize paper, PdfSaveAnswer done);

}  // namespace tevro
