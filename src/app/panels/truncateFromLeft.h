// Cutting a text at the front so that its end (a path's file name) stays
// visible: "..." followed by the longest tail that fits.
#pragma once

#include <QString>

#include <functional>

namespace tevro {

inline constexpr const char* TRUNCATION_ELLIPSIS = "...";

// Tails are whole code points: a surrogate pair is never split. `measure`
// gives the drawn width of a text; it is called at most n + 2 times.
QString truncateFromLeft(const QString& text, double width,
                         const std::function<double(const QString&)>& measure);

}  // namespace tevro
