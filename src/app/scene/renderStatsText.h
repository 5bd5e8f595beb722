// The renderer's frame counters as text for a debug read-out over the 3D view,
// shown only when the environment asks for it (TEVRO_RENDER_STATS=1).
#pragma once

#include <QString>

#include "app/render/GlStats.h"

namespace tevro::scene {

// True when TEVRO_RENDER_STATS is "1" (read each time: cheap, and tests may set it).
bool renderStatsRequested();

// Draw calls per pass, GL calls by kind, CPU ms per pass and uploads, one topic a line.
QString renderStatsText(const render::FrameCounters& counters);

}  // namespace tevro::scene
