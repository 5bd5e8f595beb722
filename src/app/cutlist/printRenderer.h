// The one offscreen renderer every print view box and every printed picture
// draws with, so that many views never hold a context each. Made on first use,
// kept until print mode is left (or an attempt fails), then made again when needed.
#pragma once

#include <QImage>
#include <QSize>

#include <optional>
#include <string>

#include "app/cutlist/offscreenImage.h"

namespace tevro {

// A picture for print: capped to the largest texture, 8/4/2/0 samples, then
// half the size; null when every attempt failed.
QImage renderPrintImage(int width, int height, const OffscreenDraw& draw, const std::string& tag);
// A view box's frame on screen: 4 samples, then none.
QImage renderPrintViewFrame(QSize size, const OffscreenDraw& draw);

void disposeOffscreenRenderer();
bool hasOffscreenRenderer();
// Stands in for the graphics card's texture limit (tests); nothing: the card's.
void setPrintMaxTextureSize(std::optional<int> limit);

}  // namespace tevro
