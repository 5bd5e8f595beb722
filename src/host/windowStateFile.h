// The window-state file's text: one entry per window label with its size,
// position and flags. Plain text in, plain text out, so it reads the same in
// the program, its tests and its fuzz target.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevro {

namespace StateFlag {
constexpr unsigned SIZE = 1;
constexpr unsigned POSITION = 2;
constexpr unsigned MAXIMIZED = 4;
constexpr unsigned VISIBLE = 8;
constexpr unsigned DECORATIONS = 16;
constexpr unsigned FULLSCREEN = 32;
}  // namespace StateFlag

// Size, position, maximized, visible and fullscreen.
constexpr unsigned WINDOW_STATE_FLAGS = 47;
constexpr const char* WINDOW_STATE_FILE = ".window-state.json";

struct WindowState {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool visible = true;
    bool fullscreen = false;

    bool operator==(const WindowState&) const = default;
};

// The entry saved for `label`. A broken file or a missing entry reads as none;
// a field that is missing or of the wrong kind keeps its default.
std::optional<WindowState> readWindowState(std::string_view fileText, const std::string& label);

// The file's text with the fields `flags` names written into `label`'s entry.
// Other windows' entries and the entry's other fields stay as they were; a
// broken file starts again from nothing.
std::string writeWindowState(std::string_view fileText, const std::string& label,
                             const WindowState& state, unsigned flags);

}  // namespace tevro
