// The property panel as the user meets it: which view it shows, the summary
// and identity blocks, the Transform rows and their limits, and the name field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "app/panels/FolderProperties.h"
#include "app/panels/NumberInput.h"
#include "app/panels/PropertySection.h"
#include "app/panels/uiText.h"
#include "core/records/ModelEnvironment.h"
#include "propertyFixture.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

using test::part;

// Tests load records and a selection, show the panel, then act on a store or a widget and call
// settle() before they read the result. A change can replace the panel's rows, so widgets are
// looked up again after it instead of being kept.
struct Panel : test::PropertyFixture {
    void show() { showPanel(); }
    QStringList labels() const {
        QStringList out;
        // The cast is needed because the fixture's panel() is not const; the labels are only read.
        // findChildren also returns descendants that are hidden.
        for (QLabel* label : const_cast<Panel*>(this)->panel().findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                out << label->text();
            }
        }
        return out;
    }
    // The label right of `caption` in the same row.
    QString valueOf(const QString& caption) {
        for (QLabel* label : panel().findChildren<QLabel*>()) {
            if (label->text() != caption || !label->parentWidget()) {
                continue;
            }
            // The first other label under the same parent counts as the value, so a row needs a
            // parent widget of its own. If there is none, the search goes on with the next
            // matching caption, and an unknown caption gives an empty string.
            for (QLabel* other : label->parentWidget()->findChildren<QLabel*>()) {
                if (other != label) {
                    return other->text();
                }
            }
        }
        return {};
    }
    // Goes the way a user does: open the editor, replace the text, commit with Return. The field
    // must not be null, and the commit may rebuild the rows, so callers fetch the next field with
    // numberField again.
    void type(NumberInput* field, const QString& text) {
        field->startEditing();
        field->lineEdit()->setText(text);
        test::sendKey(field->lineEdit(), Qt::Key_Return);
        settle();
    }
};

TEST_F(Panel, TheOpenPaintTabWinsOverTheSelectionAndAFoldedPanelGivesItBack) {
    hooks.paintView = [](QWidget*) {
        auto* view = new QLabel("fake paint view");
        view->setObjectName("fakePaintView");
        return static_cast<QWidget*>(view);
    };
    load({part("a", "lumber")}, {"a"});
    leftPanel.activateTab(LeftPanelTab::Paint);
    show();
    EXPECT_EQ(panel().view(), PropertyView::Paint);
    EXPECT_NE(panel().findChild<QLabel*>("fakePaintView"), nullptr);
    // The paint tab stays the active one and "a" stays selected; folding the left panel is enough
    // to bring the object view back.
    leftPanel.setMode(LeftPanelMode::Compact);
    settle();
    EXPECT_EQ(panel().view(), PropertyView::Object);
}

TEST_F(Panel, NothingSelectedShowsTheHintAndAMissingPrimaryToo) {
    load({part("a", "lumber")}, {});
    show();
    EXPECT_EQ(panel().view(), PropertyView::Hint);
    EXPECT_TRUE(labels().contains("Select an object"));
    // The selection is not empty this time, but its id has no record, and that counts as nothing
    // to show.
    stores.editor.selectObjects({"gone"});
    settle();
    EXPECT_EQ(panel().view(), PropertyView::Hint);
}

TEST_F(Panel, TheFolderViewIgnoresABlankNameAndEscapePutsTheNameBack) {
    load({}, {});
    stores.layers.addLayer("Shelves");
    // The new layer is the last in the list, which is where its id is taken from.
    const int id = stores.layers.state().layers.back().id;
    stores.editor.selectFolder(id);
    show();
    ASSERT_EQ(panel().view(), PropertyView::Folder);
    auto* folder = panel().findChild<FolderProperties*>();
    ASSERT_NE(folder, nullptr);
    QLineEdit* name = folder->nameField();
    // Focus has to be gained first, because leaving the field is what submits the text here.
    name->setFocus();
    name->setText("   ");
    name->clearFocus();
    settle();
    EXPECT_EQ(findLayer(stores.layers.state().layers, id)->name, "Shelves");

    // Fetched again after settle(), since the earlier pointers may belong to a view that has been
    // replaced.
    folder = panel().findChild<FolderProperties*>();
    name = folder->nameField();
    name->setFocus();
    name->setText("Drawers");
    test::sendKey(name, Qt::Key_Escape);
    settle();
    EXPECT_EQ(findLayer(stores.layers.state().layers, id)->name, "Shelves");

    folder = panel().findChild<FolderProperties*>();
    folder->nameField()->setFocus();
    // Return submits the name trimmed, "  Drawers " becoming "Drawers"; the blank name above is
    // nothing but spaces and is refused.
    folder->nameField()->setText("  Drawers ");
    test::sendKey(folder->nameField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(findLayer(stores.layers.state().layers, id)->name, "Drawers");
}

TEST_F(Panel, TheSummaryCountsWeighsAndPricesTheSelection) {
    // The weight follows from the volume: 0.5 means 500 kg per cubic metre, so 2.50 kg is 0.005
    // cubic metres, as 0.1 x 0.05 x 1 m gives. The boards are given neither price nor gravity, so
    // selecting them raises the count and leaves both sums as they are.
    load({part("a", "lumber", {{"unitPrice", 450}, {"specificGravity", 0.5}}),
          part("b", "board"), part("c", "board")},
         {"a"});
    show();
    EXPECT_EQ(valueOf("Selected"), "1 item / 2.50 kg / ¥450");
    EXPECT_FALSE(labels().contains("Overall"));
    stores.editor.selectObjects({"a", "b", "c"});
    settle();
    EXPECT_EQ(valueOf("Selected"), "3 items / 2.50 kg / ¥450");
    // The overall size appears once several parts are selected; for the single part above it was
    // absent.
    EXPECT_TRUE(labels().contains("Overall"));
}

TEST_F(Panel, AnnotationsAloneHaveNoOverallSize) {
    load({part("d", "dimension"), part("c", "comment"), part("p", "picture"), part("s", "screw")},
         {"d", "c", "p", "s"});
    show();
    // The text ends after the count: these four types bring neither a weight nor a price, and no
    // extent for an overall size.
    EXPECT_EQ(valueOf("Selected"), "4 items");
    EXPECT_FALSE(labels().contains("Overall"));
}

TEST_F(Panel, ALumberOfAStandardCannotGrowPastItsSectionButItsLengthCan) {
    ModelEnvironment environment;
    // Metric units make the typed numbers millimetres, so "60" asks for 0.06 m.
    environment.unitSettings = [] {
        return UnitSettings{UnitMode::Metric, UnitMode::Metric, UnitMode::Metric};
    };
    // Gives the same standard for whatever set and id is asked for, so the reference in the record
    // below is certain to resolve.
    environment.findStandard = [](const std::string&, const std::string&) {
        Standard standard;
        standard.size = {0.038, 0.089, 1.82};
        return std::optional<Standard>(standard);
    };
    setModelEnvironment(environment);
    load({part("a", "lumber",
               {{"size", {{"x", 0.038}, {"y", 0.089}, {"z", 1.82}}},
                {"standardRef", {{"setId", "s"}, {"standardId", "2x4"}, {"name", "2x4"}}}})},
         {"a"});
    show();
    // 60 mm is more than the section's 38 and 100 mm more than its 89, so both sides stay at the
    // standard's size. The length may pass the standard's 1.82 m and becomes 2.5 m.
    type(numberField("Width"), "60");
    type(numberField("Height"), "100");
    type(numberField("Length"), "2500");
    const Vec3 size = record("a").size;
    // The environment is shared by the whole process, so it is emptied before later tests can see
    // this standard. The size was copied out first.
    setModelEnvironment({});
    EXPECT_DOUBLE_EQ(size.x, 0.038);
    EXPECT_DOUBLE_EQ(size.y, 0.089);
    EXPECT_DOUBLE_EQ(size.z, 2.5);
}

TEST_F(Panel, APictureWithALockedAspectKeepsItWhenEitherSideIsTyped) {
    // The ratio is x over z: 0.4 / 0.2 = 2. The y of 0 plays no part in it.
    load({part("p", "picture", {{"size", {{"x", 0.4}, {"y", 0}, {"z", 0.2}}},
                                {"aspectRatio", 2}, {"aspectRatioFixed", true}})},
         {"p"});
    show();
    // 600 mm makes x 0.6, so z follows as 0.6 / 2 = 0.3. Typing a height of 100 mm then works the
    // other way: z is 0.1 and x becomes 0.1 x 2 = 0.2.
    type(numberField("Width"), "600");
    EXPECT_DOUBLE_EQ(record("p").size.z, 0.3);
    type(numberField("Height"), "100");
    EXPECT_DOUBLE_EQ(record("p").size.x, 0.2);
}

TEST_F(Panel, TypingANameAndLeavingTheFieldIsOneUndoStep) {
    load({part("a", "lumber"), part("b", "board")}, {"a", "b"});
    show();
    auto* name = panel().findChild<QLineEdit*>("partNameField");
    ASSERT_NE(name, nullptr);
    // The run of keystrokes lasts from gaining the focus to losing it, so the steps are counted
    // after clearFocus.
    name->setFocus();
    typeText(name, "Shelf board");
    name->clearFocus();
    settle();
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(record("a").partName, "Shelf board");
    EXPECT_EQ(record("b").partName, "Shelf board");
    EXPECT_TRUE(stores.editor.state().isDirty);
}

TEST_F(Panel, AStatusMessageOrTheAutosaveFlagLeavesTheRowsAlone) {
    load({part("a", "lumber")}, {"a"});
    show();
    // The address serves as proof: the same content widget means that no rows were rebuilt. It is
    // only compared, never used to reach the widget.
    QWidget* before = panel().content();
    stores.editor.setAutoSaving(true);
    stores.editor.setStatusMessage("Saved");
    settle();
    EXPECT_EQ(panel().content(), before);
    // The cross-check: a changed selection does replace the content, so the comparison above is
    // able to fail.
    stores.editor.selectObjects({});
    settle();
    EXPECT_NE(panel().content(), before);
}

TEST_F(Panel, SectionsKeepTheirOpenStateAcrossReRenders) {
    load({part("a", "lumber")}, {"a"});
    show();
    // Looked up by the title currently shown, and anew for each use, because a re-render can
    // replace the section widgets. Null when no section has that title.
    auto findSection = [this](const QString& title) -> PropertySection* {
        for (PropertySection* s : panel().findChildren<PropertySection*>()) {
            if (s->title() == title) {
                return s;
            }
        }
        return nullptr;
    };
    ASSERT_NE(findSection("Position"), nullptr);
    EXPECT_FALSE(findSection("Position")->isOpen());
    findSection("Position")->summary()->click();
    // Selecting the same part again and changing its name gives the panel reasons to render once
    // more.
    stores.editor.selectObjects({"a"});
    stores.objects.updateObject("a", Json{{"partName", "x"}});
    settle();
    EXPECT_TRUE(findSection("Position")->isOpen());
    // Regression: the states were kept by title, so a language switch reopened
    // a closed section and closed an opened one.
    findSection("Appearance")->summary()->click();
    ASSERT_FALSE(findSection("Appearance")->isOpen());
    I18n::getInstance().setLanguage("ja");
    settle();
    // The titles are translated by now, so the sections are found through their text keys.
    const PropertySection* position = findSection(uiText("panel.property.position"));
    const PropertySection* appearance = findSection(uiText("panel.property.appearance"));
    // The results are stored and the language is put back before ASSERT_TRUE, which leaves the
    // test when it fails and would otherwise leave later tests in Japanese.
    const bool shown = position && appearance;
    const bool positionOpen = shown && position->isOpen();
    const bool appearanceOpen = shown && appearance->isOpen();
    I18n::getInstance().setLanguage("en");
    settle();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(positionOpen);
    EXPECT_FALSE(appearanceOpen);
}

// Position and size are no shared fields of a multiple selection: typing a Y
// for both leaves of a hinge moves the primary leaf only, and the rows say so.
TEST_F(Panel, PositionAndSizeOfASelectionOfTwoNameThePrimaryTheyApplyTo) {
    // The two leaves share their name and differ in partName, so the note has to use partName to
    // tell them apart.
    load({part("a", "polygon", {{"name", "Hinge 51mm"}, {"partName", "Hinge 51mm A"}}),
          part("b", "polygon", {{"name", "Hinge 51mm"}, {"partName", "Hinge 51mm B"}})},
         {"a", "b"});
    show();
    const auto notes = [this] {
        QStringList out;
        for (QLabel* label : panel().findChildren<QLabel*>("primaryOnlyNote")) {
            out << label->text();
        }
        return out;
    };
    // Two identical notes, one for the position and one for the size.
    EXPECT_EQ(notes(), QStringList(2, "Applies to Hinge 51mm A (the primary selection) only"));
    // 480 mm becomes 0.48 m on the primary, and the other leaf stays at 0.
    type(numberField("Position Y"), "480");
    EXPECT_DOUBLE_EQ(record("a").position.y, 0.48);
    EXPECT_DOUBLE_EQ(record("b").position.y, 0);
    stores.editor.selectObjects({"b"});
    settle();
    EXPECT_TRUE(notes().isEmpty()) << "one part: nothing to say";
}

// The panel scrolled to the top after an edit, so that the next field was no
// longer under the pointer, and its new rows stayed blank until the next event.
TEST_F(Panel, AnEditKeepsTheScrollPositionAndTheNewRowsShowAtOnce) {
    load({part("a", "lumber")}, {"a"});
    QScrollArea area;
    area.setWidgetResizable(true);
    // Kept small so that the opened sections do not fit and the bar has a range to scroll in.
    area.resize(320, 240);
    area.setWidget(&panel());
    area.show();
    // The window has to be active for hasFocus() to become true further down.
    area.activateWindow();
    settle();
    for (PropertySection* s : panel().findChildren<PropertySection*>()) {
        if (s->title() == "Position" || s->title() == "Size") {
            s->summary()->click();
        }
    }
    settle();
    QScrollBar* bar = area.verticalScrollBar();
    // With a short range, half of it would lie too near the top for a jump to be told from staying
    // in place.
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    NumberInput* length = numberField("Length");
    ASSERT_NE(length, nullptr);
    type(length, "1200");
    ASSERT_DOUBLE_EQ(record("a").size.z, 1.2);
    EXPECT_EQ(bar->value(), scrolled);
    // The focus in a row that goes with the rebuild, out of sight above.
    auto* name = panel().findChild<QLineEdit*>("partNameField");
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    // Changes the record without going through a field, so the rebuild hits the row that holds the
    // focus. Losing that focus must not make the area scroll to another widget.
    stores.objects.runInHistoryStep([&] { stores.objects.updateObject("a", Json{{"partName", "b"}}); });
    // Renders without a turn of the event loop. The checks before settle() see the immediate
    // state, the one after it the state once the layout is done.
    panel().renderNow();
    EXPECT_TRUE(panel().content()->isVisible()) << "shown before the next turn of the loop";
    EXPECT_EQ(bar->value(), scrolled);
    settle();
    EXPECT_EQ(bar->value(), scrolled) << "once laid out";
    // setWidget handed the panel to the area, which would delete it on leaving the test. Taking it
    // back leaves it to the fixture.
    area.takeWidget();
}

}  // namespace
}  // namespace tevro
