// Print-mode sheets on paper: each laid-out page painted at 12 px/mm (frame,
// titles, pictures, captions) and the pages put into a landscape PDF.
#pragma once

#include <QImage>

#include <map>
#include <string>
#include <vector>

#include "app/cutlist/composeCutListPdf.h"
#include "core/cutlist/printPageLayout.h"

namespace tevro {

// Pictures by view key; a view without one prints as an empty grey frame.
using PrintPictures = std::map<std::string, QImage>;

std::vector<QImage> renderPrintPages(const std::vector<PrintPage>& pages,
                                     const PrintPictures& pictures);

PdfDocument composePrintPdf(const std::vector<QImage>& pageImages, const std::string& title,
                            PaperSize paper = PaperSize::A4);

}  // namespace tevro
