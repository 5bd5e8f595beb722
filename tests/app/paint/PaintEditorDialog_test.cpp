// The paint editor: save conditions, the duplicate warning, which saves
// rebuild the meshes, the spec fields' units and currency, and templates.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/panels/Button.h"
#include "app/panels/NumberInput.h"
#include "core/paint/paintCatalogs.h"
#include "paintPanelFixture.h"

namespace tevro {
namespace {

using test::shelfPaint;

// Drives the paint editor through its widgets and checks what reaches the draft, the shelf store,
// the saved folder and the count of mesh rebuilds. Tests open the form through the panel, with
// nullopt for a new paint or a Paint to edit, change fields and save. Setting a widget's value
// from code does not raise the signals of a user's edit, so the helpers and some tests send the
// key or signal themselves. A number field has to enter editing before its text is set, and Return
// then commits it.
void typeInto(NumberInput* field, const QString& text) {
    field->startEditing();
    field->lineEdit()->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field->lineEdit(), &enter);
}

// QLineEdit::setText emits textChanged but not textEdited, so the signal of a user's typing is
// emitted by hand.
void typeName(PaintEditorDialog& editor, const QString& name) {
    editor.nameField()->setText(name);
    Q_EMIT editor.nameField()->textEdited(name);
}

// editor() asks the panel each time instead of keeping a pointer, and it dereferences the result,
// so the panel must have its editor by then.
struct EditorTest : test::PaintPanelFixture {
    PaintEditorDialog& editor() { return *panel().editor(); }
};

TEST_F(EditorTest, ABlankNameDisablesSavingAndATrimmedOneSaves) {
    panel().openEditor(std::nullopt);
    typeName(editor(), "   ");
    EXPECT_FALSE(editor().saveButton()->isEnabled());
    typeName(editor(), "  Pine  ");
    EXPECT_TRUE(editor().saveButton()->isEnabled());
    editor().saveButton()->click();
    ASSERT_EQ(shelf.state().shelf.paints.size(), 1u);
    EXPECT_EQ(shelf.state().shelf.paints[0].name, "Pine");
    EXPECT_FALSE(editor().isOpen());
    // Reading the shelf back from the folder shows that the save reached storage and not only the
    // store in memory.
    EXPECT_EQ(folder.loadPaintShelf()->paints.size(), 1u);
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(EditorTest, ADuplicateNameWarnsAndStillSaves) {
    shelf.addPaintToShelf(shelfPaint("a", "Pine"));
    panel().openEditor(std::nullopt);
    typeName(editor(), "Pine");
    // isHidden() looks at the widget's own flag. isVisible() would also be false whenever a parent
    // is not on screen.
    EXPECT_FALSE(editor().conflictWarning()->isHidden());
    EXPECT_TRUE(editor().saveButton()->isEnabled());
    editor().save();
    EXPECT_EQ(shelf.state().shelf.paints.size(), 2u);
    // Editing a paint without renaming it warns of nothing.
    panel().openEditor(shelf.state().shelf.paints[0]);
    EXPECT_TRUE(editor().conflictWarning()->isHidden() == false);  // the other "Pine" is there
    panel().openEditor(shelfPaint("solo", "Solo"));
    EXPECT_TRUE(editor().conflictWarning()->isHidden());
}

TEST_F(EditorTest, OnlyAChangedLookRebuildsTheMeshes) {
    Paint p = shelfPaint("a", "Pine");
    p.specs = {{200, 1, 1000}};
    shelf.addPaintToShelf(p);
    panel().openEditor(p);
    // The draft is copied, changed in one field and set back, so the look stays as it was and only
    // the notes differ.
    PaintDraft draft = editor().draft();
    draft.notes = "Sand first";
    editor().setDraft(draft);
    editor().save();
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(shelf.state().shelf.paints[0].notes, "Sand first");
    // Opened from the stored paint, so that the second save starts with the new notes and changes
    // only the finish.
    panel().openEditor(shelf.state().shelf.paints[0]);
    editor().finishChoice()->setCurrentIndex(2);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so it is sent
    // here.
    Q_EMIT editor().finishChoice()->activated(2);
    editor().save();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(shelf.state().shelf.paints[0].finish, "rough");
}

TEST_F(EditorTest, ALegacyTemplateWithFourSpecsFillsFourRowsAndSavesAsANewPaint) {
    test::InterfaceLanguage japanese("ja");
    panel().openEditor(std::nullopt);
    const Paint& watco = LEGACY_MAKER_PAINTS.paints.back();
    editor().chooseTemplate(watco.id);
    EXPECT_EQ(editor().specRows().size(), 4u);
    editor().save();
    ASSERT_EQ(shelf.state().shelf.paints.size(), 1u);
    const Paint& saved = shelf.state().shelf.paints[0];
    // A template only fills the form; the saved paint gets its own id.
    EXPECT_NE(saved.id, watco.id);
    EXPECT_EQ(saved.maker, "北三㈱");
    EXPECT_FALSE(saved.category);
    EXPECT_EQ(saved.specs.size(), 4u);
}

TEST_F(EditorTest, ALanguageChangeResetsTheOpenForm) {
    panel().openEditor(std::nullopt);
    typeName(editor(), "Half typed");
    {
        // Switching the language while the form is open keeps it open but drops "Half typed" and
        // puts back the single default spec.
        test::InterfaceLanguage japanese("ja");
        EXPECT_TRUE(editor().isOpen());
        EXPECT_EQ(editor().draft().name, "");
        EXPECT_EQ(editor().draft().specs, (std::vector<PaintSpec>{{200, 1, 1000}}));
    }
}

TEST_F(EditorTest, TheLastSpecCannotBeRemoved) {
    panel().openEditor(std::nullopt);
    ASSERT_EQ(editor().specRows().size(), 1u);
    // A new paint starts with one row, and its disabled button keeps the spec list from becoming
    // empty.
    EXPECT_FALSE(editor().specRows()[0].remove->isEnabled());
}

struct ImperialEditorTest : test::PaintPanelFixture {
    ImperialEditorTest() : test::PaintPanelFixture("en", UnitMode::Imperial, "en-US") {}
};

TEST_F(ImperialEditorTest, ANewEnglishDraftShowsFluidOuncesSquareFeetAndDollars) {
    panel().openEditor(std::nullopt);
    const PaintSpecRowFields& row = panel().editor()->specRows().at(0);
    EXPECT_EQ(row.capacity->displayText(), "8 fl oz");
    EXPECT_EQ(row.area->displayText(), "10 ft²");
    EXPECT_EQ(row.price->displayText().remove(' '), "$8");
}

TEST_F(ImperialEditorTest, TypingOneGallonStoresTheExactGallon) {
    Paint p = shelfPaint("g", "Gallon");
    // 3785.412 ml is a rounded gallon. The typed 1 must be taken as one US gallon, 231 cubic
    // inches of 16.387064 ml, which is 3785.411784 ml; EXPECT_DOUBLE_EQ is tight enough to reject
    // the rounded value.
    p.specs = {{3785.412, 44, 39.98}};
    shelf.addPaintToShelf(p);
    panel().openEditor(p);
    typeInto(panel().editor()->specRows().at(0).capacity, "1");
    EXPECT_DOUBLE_EQ(panel().editor()->draft().specs[0].capacity, 3785.411784);
}

}  // namespace
}  // namespace tevro
