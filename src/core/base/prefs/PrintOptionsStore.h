// The print-mode choices: projection sheet or chosen views, the fourth view of
// the projection sheet, whether the current view is printed, one or four views
// a page; kept as plain text. The chosen slides are remembered for this visit only.
#pragma once

#include <map>
#include <string>

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"

namespace tevro {

enum class PrintMode { Projection, Selective };
enum class PrintThirdView { RightIsome, LeftIsome, Perspective, None };
enum class PrintLayout { OneUp, FourUp };

inline constexpr ChoiceNames<PrintMode, 2> PRINT_MODE_NAMES = {
    {{PrintMode::Projection, "projection"}, {PrintMode::Selective, "selective"}}};
inline constexpr ChoiceNames<PrintThirdView, 4> PRINT_THIRD_VIEW_NAMES = {
    {{PrintThirdView::RightIsome, "right-isome"},
     {PrintThirdView::LeftIsome, "left-isome"},
     {PrintThirdView::Perspective, "perspective"},
     {PrintThirdView::None, "none"}}};
inline constexpr ChoiceNames<PrintLayout, 2> PRINT_LAYOUT_NAMES = {
    {{PrintLayout::OneUp, "1up"}, {PrintLayout::FourUp, "4up"}}};

struct PrintOptionsState {
    PrintMode mode = PrintMode::Selective;
    PrintThirdView thirdView = PrintThirdView::RightIsome;
    bool includeCurrent = true;
    PrintLayout layout = PrintLayout::FourUp;
    std::map<std::string, bool> selectedSlideIds;  // memory only
};

class PrintOptionsStore : public Store<PrintOptionsState> {
  public:
    explicit PrintOptionsStore(LocalStorage& storage);

    void setMode(PrintMode mode);
    void setThirdView(PrintThirdView view);
    void setLayout(PrintLayout layout);
    void toggleIncludeCurrent();
    void toggleSlideSelected(const std::string& slideId);
    // Reads the four stored options again and forgets the chosen slides.
    void resetForEntry();

  private:
    PrintOptionsState readStored() const;

    LocalStorage& _storage;
};

}  // namespace tevro
