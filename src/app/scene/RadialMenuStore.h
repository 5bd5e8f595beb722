// The open radial menu, if any: its centre in view pixels, the slots it was
// opened with, the lit sector and whether the opening button is still held.
#pragma once

#include <optional>
#include <vector>

#include "core/base/Store.h"
#include "core/base/prefs/RadialSlot.h"

namespace tevro::scene {

struct RadialMenuSession {
    double centerX = 0;
    double centerY = 0;
    std::vector<RadialSlot> slots;
    std::optional<int> activeIndex;
    bool pressing = true;

    bool operator==(const RadialMenuSession&) const = default;
};

struct RadialMenuState {
    std::optional<RadialMenuSession> session;
};

class RadialMenuStore : public Store<RadialMenuState> {
  public:
    RadialMenuStore() = default;

    void open(RadialMenuSession session);
    void setActiveIndex(std::optional<int> index);
    void releasePress();
    void close();
};

}  // namespace tevro::scene
