// The names a PDF of the cut list or of print mode is offered under (without
// the extension), and the drawing title the pages carry.
#pragma once

#include <string>
#include <string_view>

namespace tevro {

// The trimmed title, or the default title when nothing is left of it.
std::string cutListDrawingTitle(std::string_view title);
std::string cutListPdfFileName(std::string_view drawingTitle);
std::string printDrawingTitle(std::string_view title);
std::string printPdfFileName(std::string_view title);

}  // namespace tevro
