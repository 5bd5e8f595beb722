// Everything the host needs to start, built once on the context thread and
// read-only afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "config/AppConfig.h"
#include "config/EmbeddedAssetTable.h"
#include "config/FsScope.h"
#include "config/MainWindowCapability.h"

namespace tevro {

struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 8-bit RGBA, row by row
};

struct AppContext {
    AppConfig config;
    AppPackageInfo package;
    WindowIcon defaultWindowIcon;
    EmbeddedAssetTable assets;
    MainWindowCapability capability;
    // The globs only: the host fills in the per-user folders it resolves.
    FsScope fsScope = FsScope::standard({});
};

// Straight-line construction from literals; throws when the version does not parse.
AppContext generate_context(EmbeddedAssetTable assets);

// The 32 x 32 window icon, drawn here rather than shipped as a file.
WindowIcon makeDefaultWindowIcon();

}  // namespace tevro
