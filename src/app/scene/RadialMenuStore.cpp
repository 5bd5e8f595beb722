/*
 * Edits the one optional session through the base store's update and skips it when nothing would
 * change, so a pointer moving within one sector causes no update; without a session only open has
 * an effect.
 */
#include "app/scene/RadialMenuStore.h"

namespace tevro::scene {

void RadialMenuStore::open(RadialMenuSession session) {
    update([&](RadialMenuState& s) { s.session = std::move(session); });
}

void RadialMenuStore::setActiveIndex(std::optional<int> index) {
    if (!state().session || state().session->activeIndex == index) {
        return;
    }
    update([&](RadialMenuState& s) { s.session->activeIndex = index; });
}

void RadialMenuStore::releasePress() {
    if (!state().session || !state().session->pressing) {
        return;
    }
    update([](RadialMenuState& s) { s.session->pressing = false; });
}

void RadialMenuStore::close() {
    if (state().session) {
        update([](RadialMenuState& s) { s.session.reset(); });
    }
}

}  // namespace tevro::scene
