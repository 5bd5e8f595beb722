// The cut list's settings: the saw kerf and the packing mode (both belong to the
// document and mark it changed), the price per saw cut (a preference of the
// user, kept in the preferences) and the width of the 3D pane in cut-list mode
// (forgotten when the program ends).
#pragma once

#include <functional>

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"

namespace tevro {

enum class PackingMode { Guillotine, Shelf, Adjacent };

inline constexpr ChoiceNames<PackingMode, 3> PACKING_MODE_NAMES = {
    {{PackingMode::Guillotine, "guillotine"},
     {PackingMode::Shelf, "shelf"},
     {PackingMode::Adjacent, "adjacent"}}};

inline constexpr PackingMode DEFAULT_PACKING_MODE = PackingMode::Guillotine;
inline constexpr int DEFAULT_CUT_WIDTH_MM = 3;
inline constexpr int MAX_CUT_WIDTH_MM = 20;
inline constexpr int PANE_WIDTH_MIN_PX = 320;
inline constexpr int PANE_WIDTH_MAX_PX = 1600;
inline constexpr const char* CUT_UNIT_PRICE_KEY = "tevro4.cutListCutUnitPrice";

struct CutListSettingsState {
    int cutWidthMm = DEFAULT_CUT_WIDTH_MM;
    int paneWidthPx = PANE_WIDTH_MIN_PX;
    PackingMode packingMode = DEFAULT_PACKING_MODE;
    double cutUnitPrice = 0;  // money per saw cut, in the active region's currency
};

class CutListSettingsStore : public Store<CutListSettingsState> {
  public:
    explicit CutListSettingsStore(LocalStorage& storage);

    // Marks the document changed (the kerf and the packing mode are saved in it).
    std::function<void()> onDocumentDirty;

    // Rounded and clamped to 0..20; not finite gives 3.
    void setCutWidthMm(double mm);
    // Rounded and clamped to 320..1600; not finite gives 320.
    void setPaneWidthPx(double px);
    void setPackingMode(PackingMode mode);
    // A finite price above 0, else 0; not rounded.
    void setCutUnitPrice(double price);

  private:
    void markDirty();

    LocalStorage& _storage;
};

}  // namespace tevro
