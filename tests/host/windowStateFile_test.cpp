/*
 * Checks the reading and writing of a JSON text that holds one object per window label. Expected
 * states are compared as whole WindowState values, written in the order x, y, width, height,
 * maximized, visible, fullscreen. The first tests write a state and read it back, so they do not
 * depend on the text's layout; the last one compares the written text itself, on a stored file of
 * thousands of entries.
 */
#include "host/windowStateFile.h"

#include "support/core/testPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace tevro {
namespace {

TEST(WindowStateFile, ReadsEachFieldOfItsKindAndKeepsTheDefaultOtherwise) {
    const struct {
        const char* name;
        const char* text;
        // nullopt means that no entry could be read at all. It differs from a default WindowState,
        // which means the entry was there but none of its fields was usable.
        std::optional<WindowState> expected;
    } cases[] = {
        {"whole entry",
         R"({"main": {"x": -5, "y": 7, "width": 1400, "height": 900, "maximized": true,
                      "visible": false, "fullscreen": true}})",
         WindowState{-5, 7, 1400, 900, true, false, true}},
        {"wrong kinds keep defaults",
         R"({"main": {"x": 1.5, "width": "1400", "height": 900, "maximized": 1}})",
         WindowState{0, 0, 0, 900, false, true, false}},
        {"numbers past int's range keep defaults",
         R"({"main": {"x": 99999999999, "y": -99999999999, "width": 18446744073709551615}})",
         WindowState{}},
        {"no entry for the label", R"({"other": {"width": 3}})", std::nullopt},
        {"entry that is not an object", R"({"main": [1, 2]})", std::nullopt},
        {"broken file", R"({"main": {"width": 1400)", std::nullopt},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // The case name is streamed so that a failure tells which row broke.
        EXPECT_EQ(readWindowState(c.text, "main"), c.expected) << c.name;
    }
}

TEST(WindowStateFile, WritesOnlyTheFlaggedFieldsAndKeepsOtherWindows) {
    const std::string before =
        R"({"other": {"width": 3}, "main": {"width": 10, "height": 20, "x": 1, "y": 2, "maximized": true}})";
    // Position, size and the maximized value all differ from the entry in `before`, so a field
    // written without its flag shows up below: only 30, 40 may change, while 10, 20 and true stay.
    const WindowState state{30, 40, 1200, 800, false, true, false};
    const std::string after = writeWindowState(before, "main", state, StateFlag::POSITION);
    EXPECT_EQ(readWindowState(after, "main"), (WindowState{30, 40, 10, 20, true, true, false}));
    EXPECT_EQ(readWindowState(after, "other"), readWindowState(before, "other"));

    const std::string all = writeWindowState(after, "main", state, WINDOW_STATE_FLAGS);
    EXPECT_EQ(readWindowState(all, "main"), state);
}

TEST(WindowStateFile, ABrokenFileIsWrittenAfreshInsteadOfFailingTheSave) {
    const WindowState state{0, 0, 1400, 900, false, true, false};
    const std::string written = writeWindowState("{\"main\": ", "main", state, WINDOW_STATE_FLAGS);
    EXPECT_EQ(readWindowState(written, "main"), state);
}

// The file's one object of 4,000 windows took seconds to read: each key was
// found by a walk over the keys before it. It reads and writes as before, to
// the byte: the same text as nlohmann's ordered JSON writes.
TEST(WindowStateFile, AFileOfThousandsOfWindowsReadsAndWritesAsBefore) {
    const std::string file =
        test::readFile(std::filesystem::path(TEVRO_TEST_DIR) / "data" / "window-state-4000-entries.json");
    EXPECT_EQ(readWindowState(file, "w3999"), (WindowState{1, 2, 10, 10, false, true, false}));
    const WindowState state{30, 40, 1200, 800, true, true, false};
    // The ordered kind keeps keys in the order of the file; the plain json type sorts them, and
    // the dump could then not match byte for byte.
    nlohmann::ordered_json expected = nlohmann::ordered_json::parse(file);
    expected["w17"]["width"] = 1200;
    expected["w17"]["height"] = 800;
    expected["w17"]["maximized"] = true;
    // Without the POSITION flag, the 30 and 40 in `state` must not reach the text.
    EXPECT_EQ(writeWindowState(file, "w17", state, StateFlag::SIZE | StateFlag::MAXIMIZED),
              expected.dump(2));
}

}  // namespace
}  // namespace tevro
