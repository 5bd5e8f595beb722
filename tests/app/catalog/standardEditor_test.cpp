// The standard editor over the real store with recorded files, toasts and a
// hand-driven clock: group names, size checks, the weight that rewrites the
// group's gravity, the flat bar's fields, deletes, the timed save and its
// failure, the read-only view and the price lookup, one table of cases; and
// the editor's own colour conversions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "app/catalog/StandardEditorModal.h"
#include "app/catalog/standardEditorForms.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/TimerSource.h"
#include "catalogTesting.h"
#include "core/base/LocalStorage.h"
#include "core/catalog/StandardSetStore.h"
#include "support/core/interfaceLanguage.h"

namespace tevro {
namespace {

// Drives a StandardEditorModal through its public methods and form fields, then checks the set
// store, the recorded file writes and the toasts. An Editor builds a user set in the store, opens
// it and hands itself to one entry of EDITOR_CASES; the StandardEditor test walks that table.
// Edits reach the store at once, while field edits reach the files later through a timer, so cases
// move the manual clock to see them written. Sizes are in metres and weights in grams. The last
// test covers the hex colour conversions alone and needs no editor.
const std::string MINE = "user.mine";
const std::string SPF = "SPF 2x4材";

// One open editor with all it depends on. The store and the recorded files are separate: sets
// holds the current data, files holds what was written out, and the cases compare both.
struct Editor {
    Editor() : language("ja"), sets(&storage) {
        StandardSet mine;
        mine.id = MINE;
        mine.name = "Mine";
        mine.version = "4.0";
        mine.region = "ja-JP";
        for (const Standard& s : sets.getSet("preset.basic")->standards) {
            // The copies keep their preset ids, so "lumber.spf.2x4.6f" exists in both sets and a
            // lookup needs the set id as well. The 2x2 group is there to give the rename case a
            // name that is already taken.
            if (s.name == SPF || s.name == "SPF 2x2材") {
                mine.standards.push_back(s);
            }
        }
        Standard bar = newStandardForType("steelProfile");
        bar.name = "Flat bar";
        bar.steelShape = "flatBar";
        // A fixed id lets the flat bar case select this size by name.
        bar.id = "user.flatbar";
        mine.standards.push_back(bar);
        // The set must be in the store before open(MINE) below. Adding it here does not count as a
        // save, since the cases expect their counts to start from 0.
        sets.addSet(mine);
        window.resize(1400, 900);
        window.show();
        editor = std::make_unique<StandardEditorModal>(&window, sets, files.hooks(), PriceSearchHosts{
            "www.google.co.jp", "www.google.com", "www.amazon.co.jp", "www.amazon.com", "search.rakuten.co.jp"}, &clock);
        editor->open(MINE);
    }
    // Names of the groups the editor gives, in its order; nothing is filtered by type here.
    std::vector<std::string> lumberNames() const {
        std::vector<std::string> names;
        for (const StandardGroup& g : editor->groups()) {
            names.push_back(g.name);
        }
        return names;
    }
    // Gives a draft with the group's present values, so a case can change one field and pass the
    // rest back unchanged to editGroup.
    StandardGroupFields fieldsOf(const std::string& key) const {
        for (const StandardGroup& g : editor->groups()) {
            if (g.key == key) {
                return commonGroupFields(g);
            }
        }
        // ASSERT macros return without a value and cannot be used in a function that returns one.
        // The failure is recorded here and the caller goes on with empty fields.
        ADD_FAILURE() << "no group " << key;
        return {};
    }
    // Reads the store rather than the editor and returns copies, so a list taken before an edit
    // does not follow it.
    std::vector<Standard> sizesNamed(const std::string& name) const {
        std::vector<Standard> out;
        for (const Standard& s : sets.getSet(MINE)->standards) {
            if (s.name == name) {
                out.push_back(s);
            }
        }
        return out;
    }

    // The order of the members matters. sets takes the address of storage, and editor is declared
    // last so that it is destroyed first: its destructor may still write a pending change through
    // files, and it also refers to sets, clock and window.
    test::InterfaceLanguage language;
    LocalStorage storage;
    StandardSetStore sets;
    test::RecordedSetFiles files;
    test::RecordedToasts toasts;
    ManualTimerSource clock;
    QWidget window;
    std::unique_ptr<StandardEditorModal> editor;
};

// A row of the table: the text that names the case in a failure, and the steps to run on a fresh
// Editor.
struct EditorCase {
    const char* name;
    std::function<void(Editor&)> run;
};

const EditorCase EDITOR_CASES[] = {
    {"three added lumber groups are untitled, 2 and 3; a round board's name does not block a round bar",
     [](Editor& e) {
         for (int i = 0; i < 3; ++i) {
             // The clock is not advanced in this case, so the three saves expected below cannot
             // come from the timed write.
             e.editor->addGroup("lumber");
         }
         const std::string base = t("catalog.untitledGroup");
         EXPECT_EQ(base, "無題のグループ");
         const auto names = e.lumberNames();
         for (const std::string& n : {base, base + " 2", base + " 3"}) {
             EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
         }
         EXPECT_EQ(e.files.savesOf(MINE), 3) << "each add is written at once";
         Standard disc = newStandardForType("roundBoard");
         disc.name = base;
         // Goes straight to the store, past the editor's own name choice, to put the untitled name
         // on a standard of another type.
         e.sets.addStandard(MINE, disc);
         e.editor->addGroup("cylinder");
         EXPECT_EQ(e.editor->tab(), "cylinder");
         // The key joins type and name. The new bar gets the plain base name with no number,
         // because only the round board had it.
         EXPECT_EQ(e.editor->selection().key, standardGroupKey("cylinder", base));
     }},
    {"a duplicate group name of the same type is refused, another type's accepted",
     [](Editor& e) {
         e.editor->selectGroup(standardGroupKey("lumber", SPF));
         StandardGroupFields draft = e.fieldsOf(standardGroupKey("lumber", SPF));
         draft.name = "SPF 2x2材";
         e.editor->editGroup(draft);
         EXPECT_EQ(e.editor->groupMessages(), std::vector<std::string>{t("catalog.stdValidation.groupNameDuplicate")});
         // All four sizes still carry the old name, so the refused rename reached none of them.
         EXPECT_EQ(e.sizesNamed(SPF).size(), 4u);

         Standard rod = newStandardForType("cylinder");
         rod.name = "Rod";
         Standard disc = newStandardForType("roundBoard");
         disc.name = "Disc";
         e.sets.addStandard(MINE, rod);
         e.sets.addStandard(MINE, disc);
         e.editor->chooseTab("cylinder");
         e.editor->selectGroup(standardGroupKey("cylinder", "Rod"));
         StandardGroupFields rename = e.fieldsOf(standardGroupKey("cylinder", "Rod"));
         // The trailing space is trimmed before storing, which is why the name and the key below
         // read "Disc". A round board already has that name, but the check looks at the same type
         // only.
         rename.name = "Disc ";
         e.editor->editGroup(rename);
         EXPECT_TRUE(e.editor->groupMessages().empty());
         EXPECT_EQ(e.sets.getStandard(MINE, rod.id)->name, "Disc");
         EXPECT_EQ(e.editor->selection().key, standardGroupKey("cylinder", "Disc"));
     }},
    {"a blank group name says so and writes nothing",
     [](Editor& e) {
         e.editor->selectGroup(standardGroupKey("lumber", SPF));
         StandardGroupFields draft = e.fieldsOf(standardGroupKey("lumber", SPF));
         draft.name = "  ";
         // A valid change travels with the blank name, to show that one bad field holds back the
         // whole draft.
         draft.brandName = "Acme";
         e.editor->editGroup(draft);
         EXPECT_EQ(e.editor->groupMessages(), std::vector<std::string>{t("catalog.stdValidation.nameRequired")});
         EXPECT_FALSE(e.sizesNamed(SPF)[0].brandName);
         draft.name = SPF;
         e.editor->editGroup(draft);
         EXPECT_EQ(e.sizesNamed(SPF)[0].brandName, "Acme") << "the whole draft lands once the name is valid";
     }},
    {"length 0 shows the size message, disables the weight and writes nothing",
     [](Editor& e) {
         e.editor->selectSize("lumber.spf.2x4.6f");
         Standard draft = *e.sets.getStandard(MINE, "lumber.spf.2x4.6f");
         draft.size.z = 0;
         e.editor->editSize(draft);
         const auto& messages = e.editor->sizeMessages();
         EXPECT_NE(std::find(messages.begin(), messages.end(), t("catalog.stdValidation.sizeZPositive")), messages.end());
         // The store keeps 1.82 m, so the draft with length 0 lives in the editor only.
         EXPECT_EQ(e.sets.getStandard(MINE, "lumber.spf.2x4.6f")->size.z, 1.82);
         ASSERT_NE(e.editor->sizeForm(), nullptr);
         // A weight is turned into gravity by dividing by the volume, and a length of 0 makes that
         // volume 0.
         EXPECT_FALSE(e.editor->sizeForm()->weightField()->isEnabled());
         // A refused draft must not start the timed write either.
         EXPECT_EQ(e.clock.pendingCount(), 0u);
     }},
    {"3080 g on 38 x 89 x 1820 mm sets every size's gravity; 0 removes it",
     [](Editor& e) {
         e.editor->selectSize("lumber.spf.2x4.6f");
         // Calls the input's change handler directly, as a finished entry would, with the weight
         // in grams.
         e.editor->sizeForm()->weightField()->input()->onChange(3080);
         for (const Standard& s : e.sizesNamed(SPF)) {
             ASSERT_TRUE(s.specificGravity) << s.id;
             // The volume in cubic centimetres is 3.8 x 8.9 x 182 = 6155.24, so 3080 g gives a
             // gravity of about 0.5004. The weight was entered on one size, yet all sizes of the
             // group share the result.
             EXPECT_NEAR(*s.specificGravity, 3080 / 6155.24, 1e-9) << s.id;
         }
         EXPECT_EQ(e.editor->sizeForm()->weightField()->input()->value(), 3080);
         e.editor->sizeForm()->weightField()->input()->onChange(0);
         for (const Standard& s : e.sizesNamed(SPF)) {
             EXPECT_FALSE(s.specificGravity) << s.id;
         }
         // With the gravity gone the field is empty, not 0.
         EXPECT_FALSE(e.editor->sizeForm()->weightField()->input()->value());
     }},
    {"the flat bar has no height field and its wall thickness also sets y",
     [](Editor& e) {
         e.editor->selectSize("user.flatbar");
         ASSERT_NE(e.editor->sizeForm(), nullptr);
         // For a flat bar the height and the wall thickness are the same measure, so the form
         // offers just the second.
         EXPECT_EQ(e.editor->sizeForm()->field("catalog.fieldHeight"), nullptr);
         ASSERT_NE(e.editor->sizeForm()->field("catalog.fieldWallThickness"), nullptr);
         EXPECT_NE(e.editor->sizeForm()->diagram(), nullptr);
         e.editor->sizeForm()->field("catalog.fieldWallThickness")->input()->onChange(0.006);
         const Standard bar = *e.sets.getStandard(MINE, "user.flatbar");
         EXPECT_EQ(bar.steelThickness, 0.006);
         // One entry of 0.006 m must land in both steelThickness and size.y, or the profile and
         // its bounding size would disagree.
         EXPECT_EQ(bar.size.y, 0.006);
     }},
    {"deleting a group removes its sizes and writes the file once",
     [](Editor& e) {
         e.editor->selectGroup(standardGroupKey("lumber", SPF));
         e.editor->askDeleteGroup(standardGroupKey("lumber", SPF));
         ASSERT_TRUE(e.editor->deleteConfirmation()->isOpen());
         EXPECT_TRUE(e.sizesNamed(SPF).size() == 4u) << "nothing goes before the confirmation";
         e.editor->confirmDelete();
         EXPECT_TRUE(e.sizesNamed(SPF).empty());
         // Four sizes go, but the file is written once, and without waiting for the clock.
         EXPECT_EQ(e.files.savesOf(MINE), 1);
         EXPECT_EQ(e.editor->selection().kind, StandardEditorSelection::Kind::None);
     }},
    {"an edit and a close within 500 ms is written once the timer fires",
     [](Editor& e) {
         e.editor->selectSize("lumber.spf.2x4.6f");
         e.editor->sizeForm()->priceField()->input()->onChange(700);
         // Closing neither writes the change nor drops it; the timer keeps running behind the
         // closed editor.
         e.editor->close();
         // The delay is 500 ms: at 499 nothing is written, and one more millisecond brings the
         // single save.
         e.clock.advance(499);
         EXPECT_EQ(e.files.savesOf(MINE), 0);
         e.clock.advance(1);
         ASSERT_EQ(e.files.savesOf(MINE), 1);
         const StandardSet& written = e.files.saved.back();
         const auto it = std::find_if(written.standards.begin(), written.standards.end(),
                                      [](const Standard& s) { return s.id == "lumber.spf.2x4.6f"; });
         EXPECT_EQ(it->unitPrice, 700);
     }},
    {"a failing timed write shows Save failed and the next save writes again",
     [](Editor& e) {
         // Set before the edit, so that the timed write runs into the error.
         e.files.saveError = "disk full";
         e.editor->selectSize("lumber.spf.2x4.6f");
         e.editor->sizeForm()->priceField()->input()->onChange(700);
         e.clock.advance(500);
         ASSERT_FALSE(e.toasts.toasts.empty());
         EXPECT_EQ(e.toasts.toasts.back().message, t("dialog.saveFailed"));
         EXPECT_EQ(e.toasts.toasts.back().severity, ToastSeverity::Error);
         e.files.saveError.clear();
         e.editor->sizeForm()->priceField()->input()->onChange(710);
         e.clock.advance(500);
         // The count takes in the failed attempt: one for the price 700 and one for 710.
         EXPECT_EQ(e.files.savesOf(MINE), 2);
     }},
    {"an editor destroyed with a pending write writes it at once",
     [](Editor& e) {
         e.editor->selectSize("lumber.spf.2x4.6f");
         e.editor->sizeForm()->priceField()->input()->onChange(720);
         // The clock has not moved, so this write comes from the destructor.
         e.editor.reset();
         EXPECT_EQ(e.files.savesOf(MINE), 1);
         e.clock.advance(1000);
         // The timer must not fire after the editor is gone; a second save here would mean that it
         // outlived its owner.
         EXPECT_EQ(e.files.savesOf(MINE), 1);
     }},
    {"a built-in set is shown read only",
     [](Editor& e) {
         e.editor->open("preset.basic");
         EXPECT_TRUE(e.editor->isReadOnly());
         EXPECT_NE(e.editor->modal()->findChild<QLabel*>("editorReadOnlyNotice"), nullptr);
         EXPECT_FALSE(e.editor->modal()->findChild<QLabel*>("editorReadOnlyNotice")->isHidden());
         EXPECT_EQ(e.editor->addButton("lumber"), nullptr);
         EXPECT_FALSE(e.editor->duplicateButton()->isEnabled());
         // Sizes of a read-only set can still be selected and looked at; the form is built with
         // its fields disabled.
         e.editor->selectSize("lumber.spf.2x4.6f");
         ASSERT_NE(e.editor->sizeForm(), nullptr);
         EXPECT_FALSE(e.editor->sizeForm()->priceField()->isEnabled());
         EXPECT_FALSE(e.editor->sizeForm()->priceLookupButton()->isEnabled());
         // There is no add button to press, so the method is called directly. It refuses by itself
         // and tells the user through a toast.
         e.editor->addGroup("lumber");
         EXPECT_EQ(e.toasts.messages().back(), t("dialog.presetNoAdd"));
     }},
    {"a price search opens the site's address; a refused open says so",
     [](Editor& e) {
         e.editor->searchPrice("google-jp", "SPF 2x4材 38×89×1820mm");
         ASSERT_EQ(e.files.opened.size(), 1u);
         // rfind with position 0 tests for a prefix: the address has to start with the host given
         // to the constructor, whatever query follows.
         EXPECT_EQ(e.files.opened[0].rfind("https://www.google.co.jp/", 0), 0u);
         e.files.openFails = true;
         e.editor->searchPrice("google-jp", "x");
         EXPECT_EQ(e.toasts.messages().back(), t("dialog.browserOpenFailed"));
     }},
    {"add size copies the group's largest size with a new id",
     [](Editor& e) {
         e.editor->addSize(standardGroupKey("lumber", SPF));
         const auto sizes = e.sizesNamed(SPF);
         // Four sizes from the preset and the new one.
         ASSERT_EQ(sizes.size(), 5u);
         EXPECT_EQ(e.editor->selection().kind, StandardEditorSelection::Kind::Size);
         const Standard added = *e.sets.getStandard(MINE, e.editor->selection().key);
         // The largest size is the 12-foot one, 3.658 m long. The copy has the same measures and
         // becomes the selection, ready to be edited.
         EXPECT_EQ(added.size, (Vec3{0.089, 0.038, 3.658}));
         EXPECT_NE(added.id, "lumber.spf.2x4.12f");
     }},
};

TEST(StandardEditor, Cases) {
    for (const EditorCase& c : EDITOR_CASES) {
        SCOPED_TRACE(c.name);
        // A new Editor for each case keeps sets, saves and toasts from leaking into the next. A
        // failed ASSERT leaves only the case's own function, so the remaining cases still run.
        Editor e;
        c.run(e);
    }
}

TEST(StandardEditorColors, HexTextsAndTheirWhiteFallback) {
    using standardEditor::colorToHex;
    using standardEditor::hexToColor;
    EXPECT_EQ(colorToHex(std::nullopt), "#ffffcc");
    // 0.5 x 255 = 127.5 is rounded up to 128, which is 80 in hex.
    EXPECT_EQ(colorToHex(ColorRgb{1, 0.5, 0}), "#ff8000");
    // Channels are clamped to 0..1 first: 2 becomes ff and -1 becomes 00, while 0.2 x 255 = 51 is
    // 33.
    EXPECT_EQ(colorToHex(ColorRgb{2, -1, 0.2}), "#ff0033");
    // Spaces around the text, capitals and the three-digit form are accepted.
    EXPECT_EQ(hexToColor(" #FFF "), (ColorRgb{1, 1, 1}));
    EXPECT_EQ(hexToColor("336699"), (ColorRgb{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0}));
    // Text of a wrong length or with letters beyond f gives white instead of an error.
    EXPECT_EQ(hexToColor("#12"), (ColorRgb{1, 1, 1}));
    EXPECT_EQ(hexToColor("#gggggg"), (ColorRgb{1, 1, 1}));
}

}  // namespace
}  // namespace tevro
