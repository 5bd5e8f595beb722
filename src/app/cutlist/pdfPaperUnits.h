// Units and marks the paper outputs share: the frame 8 mm inside the page
// edge, points to millimetres, and the resolution the PDF painter works at.
#pragma once

namespace tevro {

inline constexpr double PAGE_FRAME_INSET_MM = 8;
inline constexpr double MM_PER_POINT = 25.4 / 72;
inline constexpr int PDF_PAINTER_DPI = 1200;

}  // namespace tevro
