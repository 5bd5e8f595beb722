// What a click in the 3D view does while the paint panel is open: the loaded
// paint (or the eraser, or nothing) and the scope it is applied at. It keeps
// the paint while the user erases, the scope while the user picks, and the
// last scope other than "pick" as a preference.
#pragma once

#include <optional>
#include <string>

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"
#include "core/records/ValueRecords.h"

namespace tevro {

enum class PaintToolKind { None, Eraser, Paint };

struct PaintTool {
    PaintToolKind kind = PaintToolKind::None;
    std::string paintId;  // paint tools only
    ColorRgb color;
    std::string statusText;  // the name, then " / " and the maker when there is one

    static PaintTool none() { return {}; }
    static PaintTool eraser() { return {PaintToolKind::Eraser, {}, {}, {}}; }
    bool operator==(const PaintTool&) const = default;
};

enum class PaintScope { Face, Whole, Erase, Pick };

inline constexpr ChoiceNames<PaintScope, 4> PAINT_SCOPE_NAMES = {{{PaintScope::Face, "face"},
                                                                  {PaintScope::Whole, "whole"},
                                                                  {PaintScope::Erase, "erase"},
                                                                  {PaintScope::Pick, "pick"}}};

struct PaintToolState {
    PaintTool activeTool;
    PaintScope paintScope = PaintScope::Face;
    std::optional<PaintTool> lastPaintTool;     // a paint tool, to return to after erasing
    std::optional<PaintScope> scopeBeforePick;  // face or whole
};

inline constexpr const char* PAINT_SCOPE_KEY = "tevro4.paintTool.scope";

class PaintToolStore : public Store<PaintToolState> {
  public:
    explicit PaintToolStore(LocalStorage& storage);

    void setActiveTool(const PaintTool& tool);
    void clearActiveTool();
    void setPaintScope(PaintScope scope);
    // A tool the view took off a face in the pick scope.
    void applyPickedPaint(const PaintTool& tool);

  private:
    void writeScope(PaintScope scope);

    LocalStorage& _storage;
};

}  // namespace tevro
