/*
 * Turns the text of a JSON object keyed by window label into one window's state, and merges a
 * state back into such text. Reading and writing share one tolerant parse, so unusable text counts
 * as an empty object in both directions. Nothing is kept between calls and no file is touched: the
 * caller supplies the current text and stores the returned one.
 */
#include "host/windowStateFile.h"

#include <cstdint>

#include "core/base/orderedJson.h"

namespace tevro {
namespace {

using StateJson = OrderedJson;

StateJson parseRoot(std::string_view text) {
    // Parsing without exceptions gives a discarded value for broken text. That is no object, and
    // neither is a valid array or number, so all of them end as an empty root.
    StateJson root = StateJson::parse(text, nullptr, false);
    return root.is_object() ? root : StateJson::object();
}

}  // namespace

std::optional<WindowState> readWindowState(std::string_view fileText, const std::string& label) {
    const StateJson root = parseRoot(fileText);
    const auto found = root.find(label);
    if (found == root.end() || !found->is_object())
        return std::nullopt;
    const StateJson& entry = *found;
    WindowState state;
    auto integer = [&](const char* key, int& out) {
        const auto field = entry.find(key);
        if (field == entry.end() || !field->is_number_integer())
            return;
        // A number past int's range is not a window's size or place.
        if (field->is_number_unsigned()) {
            // Unsigned values need their own branch: 18446744073709551615 read as a signed number
            // would become -1 and pass the range test. Here even 2147483648 is refused, and the
            // field keeps its default.
            const auto value = field->get<std::uint64_t>();
            if (value <= std::uint64_t(INT32_MAX))
                out = int(value);
        } else {
            const auto value = field->get<std::int64_t>();
            if (value >= INT32_MIN && value <= INT32_MAX)
                out = int(value);
        }
    };
    auto flag = [&](const char* key, bool& out) {
        const auto field = entry.find(key);
        if (field != entry.end() && field->is_boolean())
            out = field->get<bool>();
    };
    integer("x", state.x);
    integer("y", state.y);
    integer("width", state.width);
    integer("height", state.height);
    flag("maximized", state.maximized);
    flag("visible", state.visible);
    flag("fullscreen", state.fullscreen);
    return state;
}

std::string writeWindowState(std::string_view fileText, const std::string& label,
                             const WindowState& state, unsigned flags) {
    StateJson root = parseRoot(fileText);
    // Indexing adds a null entry for a new label. That null, or any other value that is not an
    // object, is replaced before fields are set.
    StateJson& entry = root[label];
    if (!entry.is_object())
        entry = StateJson::object();
    // Each bit guards its own fields: flags of 3 write size and position and leave a saved
    // maximized value alone.
    if (flags & StateFlag::SIZE) {
        entry["width"] = state.width;
        entry["height"] = state.height;
    }
    if (flags & StateFlag::POSITION) {
        entry["x"] = state.x;
        entry["y"] = state.y;
    }
    if (flags & StateFlag::MAXIMIZED)
        entry["maximized"] = state.maximized;
    if (flags & StateFlag::VISIBLE)
        entry["visible"] = state.visible;
    if (flags & StateFlag::FULLSCREEN)
        entry["fullscreen"] = state.fullscreen;
    return root.dump(2);
}

}  // namespace tevro
