// Copy, cut and paste of objects through an in-memory system clipboard: where
// the copies land, their group numbers, the undo steps and every refusal.
#include "RecordingScene.h"

#include "core/base/i18n/I18n.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/clipboardEnvelope.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// These tests drive the object store against an in-memory clipboard and read the effects back from
// the record list, the undo stack, the toasts, the console messages and the recorded sounds. The
// fixture hands connectClipboard the clipboard itself, plus the key and the clock as callbacks, so
// a test can change payload, key or time between a copy and a paste. The text is an open field,
// which lets a test save a genuine payload, swap in another and put the first one back.
struct MemoryClipboard : SystemClipboard {
    // A failed read gives nullopt, while an empty clipboard gives an empty string. Paste answers
    // the two with different toasts, so they must stay distinct.
    std::optional<std::string> readText() override {
        if (failReads) {
            return std::nullopt;
        }
        return text;
    }
    // A refused write returns before the assignment, so the text copied earlier stays in place.
    bool writeText(const std::string& t) override {
        if (failWrites) {
            return false;
        }
        text = t;
        return true;
    }
    std::string text;
    bool failReads = false;
    bool failWrites = false;
};

// In milliseconds, the unit of the fixture's clock: 31 minutes are 31 * 60'000 = 1'860'000.
constexpr double MINUTE = 60'000;

struct Clipboard : ::testing::Test {
    Clipboard() {
        // The language is set on a shared singleton and the tests compare English toast texts, so
        // the destructor has to put "ja" back for the tests that follow.
        I18n::getInstance().setLanguage("en");
        stores.objects.onToast = [this](const Toast& t) { toasts.push_back(t); };
        stores.objects.onWarning = [this](const std::string& w) { console.push_back(w); };
        // Both callbacks read the fixture's fields when they are called, so assigning key or now
        // takes effect at the next copy or paste without connecting again.
        stores.objects.connectClipboard(
            clipboard, [this] { return key; }, [this] { return now; });
    }
    ~Clipboard() override { I18n::getInstance().setLanguage("ja"); }

    const ObjectRecord& at(std::size_t i) const { return stores.objects.objects().at(i)->record(); }
    std::size_t count() const { return stores.objects.objects().size(); }
    std::size_t steps() const { return stores.history.state().undoStack.size(); }
    const std::vector<std::string>& selection() const {
        return stores.editor.state().selectedObjectIds;
    }
    std::string lastToast() const { return toasts.empty() ? "" : toasts.back().message; }
    // Two lumbers of group 3 and one ungrouped, all selected.
    void addThreeAndSelect() {
        for (int i = 0; i < 3; ++i) {
            stores.objects.addLumber();
        }
        stores.objects.updateObject(at(0).id, Json{{"groupId", 3}});
        stores.objects.updateObject(at(1).id, Json{{"groupId", 3}});
        stores.objects.saveSnapshot();
        stores.objects.commitPendingSnapshot();
        stores.editor.selectObjects({at(0).id, at(1).id, at(2).id});
    }

    LocalStorage storage;
    RecordingScene scene;
    // Members are built in declaration order, so storage and scene must stay above the stores that
    // are constructed from them.
    DesignStores stores{storage, scene};
    MemoryClipboard clipboard;
    std::string key{DEFAULT_CLIPBOARD_KEY};
    double now = 1'800'000'000'000;
    std::vector<Toast> toasts;
    std::vector<std::string> console;
};

TEST_F(Clipboard, PasteGivesNewObjectsOnTheOriginalsInTheActiveFolderSelectedInOneStep) {
    addThreeAndSelect();
    stores.objects.copySelected();
    EXPECT_EQ(lastToast(), "Copied 3");
    EXPECT_TRUE(selection().empty()) << "copying clears the selection";
    EXPECT_EQ(scene.sounds.back(), "pokon");
    EXPECT_TRUE(isClipboardPayloadText(clipboard.text));

    // The folder is made after the copy, so the layer checked below can only come from the folder
    // active at paste time, not from the copied records.
    const int folder = stores.layers.addLayer().id;
    // Any mode but Move would do here; starting from Rotate proves that the paste itself switches
    // the mode.
    stores.editor.setToolMode(ToolMode::Rotate);
    // Taken after the folder was added, so a single undo has to remove the three copies and still
    // leave the folder.
    const std::string before = documentText(stores);
    const std::size_t stepsBefore = steps();
    stores.objects.paste();
    ASSERT_EQ(count(), 6u);
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_EQ(lastToast(), "Pasted 3");
    EXPECT_EQ(scene.sounds.back(), "pop");
    // Copies are appended behind the originals in the same order, so original i pairs with i + 3,
    // and the display numbers run on as 4, 5 and 6.
    for (std::size_t i = 0; i < 3; ++i) {
        const ObjectRecord& original = at(i);
        const ObjectRecord& copy = at(i + 3);
        EXPECT_NE(copy.id, original.id);
        EXPECT_EQ(copy.position, original.position);
        EXPECT_EQ(copy.layerId, folder);
        EXPECT_EQ(copy.displayId, static_cast<int>(i) + 4);
    }
    EXPECT_EQ(selection(), (std::vector<std::string>{at(3).id, at(4).id, at(5).id}));
    EXPECT_EQ(stores.editor.state().toolMode, ToolMode::Move);
    EXPECT_EQ(stores.layers.state().requestExpandLayerId, folder);
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");

    stores.objects.undo();
    EXPECT_EQ(documentText(stores), before);
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");
}

TEST_F(Clipboard, EachPasteTakesNewGroupNumbers) {
    addThreeAndSelect();
    stores.objects.copySelected();
    stores.objects.paste();
    stores.objects.paste();
    ASSERT_EQ(count(), 9u);
    // Group 3 is the highest in use, so the first paste turns it into 4 and the second into 5.
    // Members of one group stay together, apart from the originals, and 0 stays 0 because it means
    // ungrouped.
    EXPECT_EQ(at(3).groupId, 4);
    EXPECT_EQ(at(4).groupId, 4);
    EXPECT_EQ(at(5).groupId, 0);
    EXPECT_EQ(at(6).groupId, 5);
    EXPECT_EQ(at(7).groupId, 5);
    EXPECT_EQ(at(8).groupId, 0);
}

TEST_F(Clipboard, CutRemovesTheSelectionInOneStep) {
    addThreeAndSelect();
    // The ids are given against list order and leave out the middle object, so the cut must go by
    // id and not by a range or by position.
    stores.editor.selectObjects({at(2).id, at(0).id});
    const std::string before = documentText(stores);
    // Copied as a string because the record moves from index 1 to index 0 when the first one is
    // removed.
    const std::string kept = at(1).id;
    const std::size_t stepsBefore = steps();
    stores.objects.cutSelected();
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(at(0).id, kept);
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(lastToast(), "Cut 2");
    EXPECT_EQ(scene.sounds.back(), "poi");
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");

    stores.objects.undo();
    EXPECT_EQ(documentText(stores), before);
    // Undo and redo leave the clipboard alone: redo takes the two objects away again, and pasting
    // brings the count from 1 to 3.
    stores.objects.redo();
    stores.objects.paste();
    EXPECT_EQ(count(), 3u) << "what was cut can be pasted";
}

TEST_F(Clipboard, NothingSelectedOrAFailedWriteChangesNothing) {
    stores.objects.addLumber();
    const std::string before = documentText(stores);
    const std::size_t stepsBefore = steps();
    stores.objects.cutSelected();
    EXPECT_EQ(lastToast(), "Nothing selected");
    stores.objects.copySelected();
    EXPECT_EQ(toasts.back().severity, ToastSeverity::Warning);
    EXPECT_EQ(toasts.back().durationMs, 1500);

    stores.editor.selectObjects({at(0).id});
    // A cut may delete only after the write has succeeded, or the objects would be lost from both
    // the document and the clipboard.
    clipboard.failWrites = true;
    stores.objects.cutSelected();
    EXPECT_EQ(lastToast(), "Failed to write to clipboard");
    EXPECT_EQ(console.back(), "clipboard cut failed");
    stores.objects.copySelected();
    EXPECT_EQ(console.back(), "clipboard copy failed");
    EXPECT_EQ(toasts.back().durationMs, 2000);
    EXPECT_EQ(selection().size(), 1u) << "the selection stays";
    // The selection was empty when the document text was taken, so it is emptied again before the
    // comparison.
    stores.editor.clearSelection();
    EXPECT_EQ(documentText(stores), before);
    EXPECT_EQ(steps(), stepsBefore);
}

TEST_F(Clipboard, RefusedClipboardTextsSayEmptyAndOpenNoStep) {
    stores.objects.addLumber();
    stores.editor.selectObjects({at(0).id});
    stores.objects.copySelected();
    const std::string copied = clipboard.text;
    const std::string before = documentText(stores);
    const std::size_t stepsBefore = steps();

    // Each case sets the clipboard text, the key and the clock offset, and differs from a valid
    // paste in just one of them.
    struct Case {
        const char* name;
        std::string text;
        double minutesLater;
        std::string key;
    };
    const std::string otherKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    // The age of a copy must lie between 0 and 30 minutes: 31 is too old, and -1 would place the
    // copy in the future. Wrong keys and unreadable texts end in the same toast.
    const std::vector<Case> cases{
        {"plain text", "hello", 0, key},
        {"non-text ciphertext", R"({"ciphertext": 5, "iv": "AAAAAAAAAAAAAAAA"})", 0, key},
        {"31 minutes old", copied, 31, key},
        {"clock set back", copied, -1, key},
        {"another key", copied, 0, otherKey},
        {"a broken key setting", copied, 0, "not a key"},
        {"an empty clipboard", "", 0, key},
    };
    for (const Case& c : cases) {
        clipboard.text = c.text;
        key = c.key;
        now += c.minutesLater * MINUTE;
        stores.objects.paste();
        // Moving the clock back keeps the offsets from adding up, so each case is measured from
        // the time of the copy.
        now -= c.minutesLater * MINUTE;
        EXPECT_EQ(lastToast(), "Clipboard empty") << c.name;
        EXPECT_EQ(toasts.back().severity, ToastSeverity::Warning) << c.name;
    }
    // Key and text are valid again, which leaves the failed read as the only reason for the
    // refusal.
    key = DEFAULT_CLIPBOARD_KEY;
    clipboard.text = copied;
    clipboard.failReads = true;
    stores.objects.paste();
    EXPECT_EQ(lastToast(), "Failed to read from clipboard");
    EXPECT_EQ(console.back(), "clipboard read failed");
    EXPECT_EQ(documentText(stores), before);
    EXPECT_EQ(steps(), stepsBefore);

    clipboard.failReads = false;
    // The limit is inclusive: at exactly 30 minutes the copy is still accepted. Two pastes on top
    // of the original make 3 objects.
    now += 30 * MINUTE;
    stores.objects.paste();
    stores.objects.paste();
    EXPECT_EQ(count(), 3u) << "a copy stays pasteable for half an hour, any number of times";
}

TEST_F(Clipboard, RecordsTheReaderRefusesOrCannotShowAreSkipped) {
    ObjectRecord lumber = createLumberRecord();
    lumber.id = "copied";
    const auto keyBytes = *clipboardKeyFromBase64(key);
    // Only the first of the four entries is usable. The others have a size of the wrong kind, an
    // unknown type and a bare number, and each is dropped without spoiling the rest.
    const Json payload{{"app", "tevrona-v4"},
                       {"version", 1},
                       {"objects",
                        {writeObjectRecord(lumber), Json{{"type", "lumber"}, {"size", "wide"}},
                         Json{{"type", "teapot"}}, 17}}};
    // Encrypted with the fixture's current key and time, so the payload passes those checks and
    // only its records are put to the test.
    clipboard.text = *encryptClipboardText(payload.dump(), keyBytes, now);
    stores.objects.paste();
    ASSERT_EQ(count(), 1u);
    EXPECT_NE(at(0).id, "copied");
    EXPECT_EQ(lastToast(), "Pasted 1");

    // When no entry survives, the paste reports an empty clipboard instead of "Pasted 0".
    const Json onlyBad{{"app", "tevrona-v4"}, {"version", 1}, {"objects", {Json{{"type", 3}}}}};
    clipboard.text = *encryptClipboardText(onlyBad.dump(), keyBytes, now);
    stores.objects.paste();
    EXPECT_EQ(lastToast(), "Clipboard empty");
    EXPECT_EQ(count(), 1u);
}

TEST(ClipboardKeySetting, DefaultsToTheBuiltInKeyAndTakesOnlyWellFormedKeys) {
    LocalStorage storage;
    EXPECT_TRUE(isClipboardKeyText(DEFAULT_CLIPBOARD_KEY));
    EXPECT_TRUE(clipboardKeyFromBase64(DEFAULT_CLIPBOARD_KEY));
    {
        // The inner scope ends this store before the next one is built on the same storage, so the
        // later value must have been saved and not just held in memory.
        SettingsStore settings(storage, {});
        EXPECT_EQ(settings.state().clipboardKey, DEFAULT_CLIPBOARD_KEY);
        settings.setClipboardKey("too short=");
        // With one "=" at the end, the last character carries four data bits and two unused ones.
        // B is 000001 and leaves an unused bit set, so it is refused; E is 000100 and leaves both
        // clear.
        settings.setClipboardKey("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB=");  // stray bits
        EXPECT_EQ(settings.state().clipboardKey, DEFAULT_CLIPBOARD_KEY);
        settings.setClipboardKey("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAE=");
    }
    SettingsStore again(storage, {});
    EXPECT_EQ(again.state().clipboardKey, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAE=");
    // Written past the setter, which shows that a stored value is checked on loading too and falls
    // back to the default.
    storage.setItem("tevro4.clipboardKey", "garbage");
    EXPECT_EQ(SettingsStore(storage, {}).state().clipboardKey, DEFAULT_CLIPBOARD_KEY);
}

}  // namespace
}  // namespace tevro
