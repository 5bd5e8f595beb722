// Arbitrary text as the window-state file: reading never throws; a state
// written over it reads back as written, in the fields the flags name, and
// leaves the other fields and the other windows' entries as they were read.
#include "require.h"

#include "host/windowStateFile.h"

#include <cstring>
#include <string>

using tevro::fuzz::require;
using tevro::WindowState;

namespace {

// A state and flags from the input's first bytes, so the written values vary too.
WindowState stateFrom(const unsigned char* data, std::size_t size, unsigned& flags) {
    unsigned char bytes[17] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    auto integer = [&](int at) {
        std::int32_t value;
        std::memcpy(&value, bytes + at, sizeof value);
        return value;
    };
    WindowState state;
    state.x = integer(0);
    state.y = integer(4);
    state.width = integer(8);
    state.height = integer(12);
    state.maximized = bytes[16] & 1;
    state.visible = bytes[16] & 2;
    state.fullscreen = bytes[16] & 4;
    flags = (bytes[16] >> 3) & tevro::WINDOW_STATE_FLAGS;
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto before = tevro::readWindowState(text, "main");
    const auto other = tevro::readWindowState(text, "other");

    unsigned flags = 0;
    const WindowState state = stateFrom(data, size, flags);
    const std::string written = tevro::writeWindowState(text, "main", state, flags);
    const auto after = tevro::readWindowState(written, "main");
    require(after.has_value());

    const WindowState kept = before.value_or(WindowState{});
    using namespace tevro::StateFlag;
    require(after->width == (flags & SIZE ? state.width : kept.width));
    require(after->height == (flags & SIZE ? state.height : kept.height));
    require(after->x == (flags & POSITION ? state.x : kept.x));
    require(after->y == (flags & POSITION ? state.y : kept.y));
    require(after->maximized == (flags & MAXIMIZED ? state.maximized : kept.maximized));
    require(after->visible == (flags & VISIBLE ? state.visible : kept.visible));
    require(after->fullscreen == (flags & FULLSCREEN ? state.fullscreen : kept.fullscreen));
    require(tevro::readWindowState(written, "other") == other);
    return 0;
}
