// Which view the paint panel shows, the user's shelf or the swatches, kept
// across runs.
#pragma once

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"

namespace tevro {

enum class PaintMode { Shelf, Swatch };

inline constexpr ChoiceNames<PaintMode, 2> PAINT_MODE_NAMES = {
    {{PaintMode::Shelf, "shelf"}, {PaintMode::Swatch, "swatch"}}};

inline constexpr const char* PAINT_MODE_KEY = "tevrona.paintMode";

struct PaintModeState {
    PaintMode mode = PaintMode::Swatch;
};

class PaintModeStore : public Store<PaintModeState> {
  public:
    explicit PaintModeStore(LocalStorage& storage);
    void setMode(PaintMode mode);

  private:
    LocalStorage& _storage;
};

}  // namespace tevro
