// Whether the import-part panel is open, and the helpers of its form that
// hold no widget: the stored width, the colour field's text, sizes and the
// texture summary.
#pragma once

#include <string>
#include <string_view>

#include "core/base/Store.h"
#include "core/catalog/DmeshData.h"

namespace tevro {

class LocalStorage;

struct ImportPanelState {
    bool open = false;
};

class ImportPanelStore : public Store<ImportPanelState> {
  public:
    void openPanel() { setField(&ImportPanelState::open, true); }
    void closePanel() { setField(&ImportPanelState::open, false); }
};

inline constexpr std::string_view IMPORT_PANEL_WIDTH_KEY = "tevro4.importPanel.width";
inline constexpr int IMPORT_PANEL_DEFAULT_WIDTH = 480;
inline constexpr int IMPORT_PANEL_MIN_WIDTH = 360;
inline constexpr int IMPORT_PANEL_MAX_WIDTH = 720;

// The stored width clamped to 360..720; 480 without storage or a finite number.
int readImportPanelWidth(const LocalStorage* storage);
int clampImportPanelWidth(double width);

// "#" and six hexadecimal digits, trimmed; else the grey 0.7.
ColorRgb hexToColorRgb(std::string_view text);
// "n B", "n.n KB" or "n.n MB" (the import panel's own rule).
std::string formatByteSize(double bytes);

struct TextureSummary {
    int materialCount = 0;
    int textureCount = 0;
    double totalBytes = 0;  // length of the data URL texts
};
TextureSummary textureSummaryOf(const DmeshData& mesh);
inline constexpr double IMPORT_LARGE_TEXTURE_BYTES = 1024.0 * 1024.0;
// "100.0 × 50.0 × 2.0 cm".
std::string meshSizeText(const DmeshData& mesh);

}  // namespace tevro
