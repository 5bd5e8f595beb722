// The colour field, its popover and the texture picker as the user drives them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include "app/panels/ColorField.h"
#include "app/panels/ColorPopover.h"
#include "app/panels/TexturePicker.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// Puts one colour field into a visible window and records what it reports. Tests set a value, open
// the popover, act on its widgets and compare `changes`, where an unexpected second report shows
// as well as a missing one. The window is the field's parent and deletes it.
struct Picker : ::testing::Test {
    Picker() : language("en") {
        window.resize(600, 400);
        field = new ColorField(&window);
        field->setGeometry(20, 20, 160, 24);
        field->setAccessibleName("Material color");
        field->onChange = [this](const std::string& hex) { changes.push_back(hex); };
        window.show();
        QApplication::processEvents();
    }
    // This toggles, so calling it while the popover is open would close it. The result can be
    // null, and events are processed first so that the popover is up when it is returned.
    ColorPopover* open() {
        field->toggle();
        QApplication::processEvents();
        return field->popover();
    }
    void commitHex(ColorPopover* popover, const QString& text) {
        popover->hexField()->setText(text);
        // setText clears the line edit's modified flag. It is set again so that the text counts as
        // typed by the user when Return arrives.
        popover->hexField()->setModified(true);
        test::sendKey(popover->hexField(), Qt::Key_Return);
    }

    // Declared first, so English is set before the widgets are built and stays until they are
    // gone; the names checked in the tests depend on it.
    test::InterfaceLanguage language;
    QWidget window;
    ColorField* field = nullptr;
    std::vector<std::string> changes;
};

TEST_F(Picker, TheHexFieldTakesShortFormsAndRestoresTheValueOnARefusedText) {
    field->setValue("#336699");
    ColorPopover* popover = open();
    ASSERT_NE(popover, nullptr);
    // The short form needs no hash: each digit is doubled and put in lower case, "ABC" giving
    // "#aabbcc". Submitting this way leaves the popover open, unlike picking a swatch.
    commitHex(popover, "ABC");
    EXPECT_EQ(changes, std::vector<std::string>{"#aabbcc"});
    EXPECT_TRUE(popover->isVisible());
    // Five digits are neither the short nor the long form. Nothing is reported, and the field goes
    // back to the last accepted colour, not to the #336699 it was opened with.
    commitHex(popover, "#12345");
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(popover->hexField()->text(), "#aabbcc");
}

TEST_F(Picker, SwatchesAreComparedNormalisedAndAPickClosesThePopover) {
    // Written in capitals on purpose: the first swatch is marked although the case differs.
    field->setValue("#FFFFFF");
    ColorPopover* popover = open();
    EXPECT_EQ(popover->swatchButtons().size(), 40u);
    EXPECT_EQ(popover->markedSwatch(), 0);
    EXPECT_EQ(popover->swatchButtons()[2]->accessibleName(), "Pale red");
    EXPECT_TRUE(popover->swatchButtons()[2]->toolTip().contains("Pale red #fecaca"));
    popover->swatchButtons()[2]->click();
    QApplication::processEvents();
    EXPECT_EQ(changes, std::vector<std::string>{"#fecaca"});
    // A closed popover may be gone or merely hidden, and both are accepted.
    EXPECT_FALSE(field->popover() && field->popover()->isVisible());
}

TEST_F(Picker, TheOpacitySliderShowsOnlyWithItsListenerAndReportsHundredths) {
    // 0.456 is shown as a whole percentage, rounded to 46.
    field->setOpacity(0.456);
    ColorPopover* plain = open();
    EXPECT_EQ(plain->opacitySlider(), nullptr);
    // Hidden first, because open() toggles and would otherwise close this popover instead of
    // showing a new state.
    plain->hide();
    std::vector<double> opacities;
    // The listener has to be in place before opening, as it decides whether the slider is there.
    field->onOpacityChange = [&](double v) { opacities.push_back(v); };
    ColorPopover* popover = open();
    ASSERT_NE(popover->opacitySlider(), nullptr);
    EXPECT_EQ(popover->opacitySlider()->value(), 46);
    EXPECT_EQ(popover->opacityPercent()->text(), "46%");
    // Moving the slider to 30 reports 30 / 100 = 0.3, exactly once.
    popover->opacitySlider()->setValue(30);
    EXPECT_EQ(opacities, std::vector<double>{0.3});
}

TEST_F(Picker, EscapeClosesOnlyThePopover) {
    ColorPopover* popover = open();
    // The key goes to a widget inside the popover; the window around it must not react to it too.
    test::sendKey(popover->hexField(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(field->popover() && field->popover()->isVisible());
    EXPECT_TRUE(window.isVisible());
}

// What assistive tools read: the field and the picker announce their popup and
// whether it is open; the popover is a dialog, the texture list a list box
// whose current option is the selected one.
QAccessibleInterface* readerOf(QWidget* widget) {
    // Null when the widget has no accessible interface. Qt keeps and frees the returned object, so
    // callers must not delete it.
    return QAccessible::queryAccessibleInterface(widget);
}

TEST_F(Picker, AssistiveToolsHearThePopupItsStateAndItsRole) {
    QAccessibleInterface* button = readerOf(field);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), "Material color");
    EXPECT_TRUE(button->state().hasPopup);
    EXPECT_FALSE(button->state().expanded);
    ColorPopover* popover = open();
    // The interface fetched before opening is asked again: its state has to follow the popover,
    // not the moment of the query.
    EXPECT_TRUE(button->state().expanded);
    QAccessibleInterface* panel = readerOf(popover);
    EXPECT_EQ(panel->role(), QAccessible::Dialog);
    // The dialog takes over the name of the field it belongs to.
    EXPECT_EQ(panel->text(QAccessible::Name), "Material color");
    test::sendKey(popover->hexField(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(button->state().expanded);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Assistive tools press through this action instead of the mouse, so it has to open the
    // popover as a click does.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_TRUE(field->popover() && field->popover()->isVisible()) << "pressing still opens it";
}

TEST(TexturePickerList, AssistiveToolsHearAListBoxWithTheCurrentOptionSelected) {
    const test::InterfaceLanguage english("en");
    QWidget window;
    auto* picker = new TexturePicker(&window);
    picker->setAccessibleName("Texture");
    picker->setGeometry(10, 10, 200, 24);
    window.show();
    picker->setValue(2);
    QAccessibleInterface* button = readerOf(picker);
    EXPECT_TRUE(button->state().hasPopup);
    EXPECT_FALSE(button->state().expanded);
    picker->toggle();
    QApplication::processEvents();
    EXPECT_TRUE(button->state().expanded);
    const auto options = picker->options();
    ASSERT_EQ(options.size(), 8u);
    // The list box is reached through the parent of its options.
    QAccessibleInterface* list = readerOf(options[0]->parentWidget());
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Texture");
    for (int id = 0; id < 8; ++id) {
        QAccessibleInterface* option = readerOf(options[static_cast<std::size_t>(id)]);
        EXPECT_EQ(option->role(), QAccessible::ListItem) << id;
        // Checks both sides: option 2 is selected and the other seven are not.
        EXPECT_EQ(option->state().selected, id == 2) << id;
    }
    EXPECT_EQ(readerOf(options[1])->text(QAccessible::Name), "Wood grain");
    picker->toggle();
    QApplication::processEvents();
    EXPECT_FALSE(button->state().expanded);
}

TEST(ColorPopoverPlacement, OpensAboveNearTheBottomEdgeAndPullsLeftAtTheRight) {
    const QSize popover(240, 300);
    const QSize window(800, 600);
    // Below the field with a gap of 2: 100 + 24 + 2 = 126.
    EXPECT_EQ(placeColorPopover(QRect(10, 100, 160, 24), popover, window), QPoint(10, 126));
    // Below would start at 586 and end at 886, past the window's 600, so it goes above: 560 - 2 -
    // 300 = 258.
    EXPECT_EQ(placeColorPopover(QRect(10, 560, 160, 24), popover, window), QPoint(10, 258));
    // Neither side has room in a window 300 high: below would end at 526, above would start at
    // -102. It then stays below, at 200 + 24 + 2 = 226.
    EXPECT_EQ(placeColorPopover(QRect(10, 200, 160, 24), popover, QSize(800, 300)),
              QPoint(10, 226));
    // From x = 700 the popover would reach 940 in a window 800 wide. It is pulled left to 550, so
    // that it ends at 790, ten short of the edge.
    EXPECT_EQ(placeColorPopover(QRect(700, 100, 90, 24), popover, window), QPoint(550, 126));
}

TEST(ColorFieldLook, TextContrastsWithTheColour) {
    ColorField light;
    light.setValue("#fef08a");
    // The text colour is chosen by how light the background is: black on the pale yellow, white on
    // the dark blue below.
    EXPECT_TRUE(light.styleSheet().contains("color: #000;"));
    ColorField dark;
    dark.setValue("#1e3a8a");
    EXPECT_TRUE(dark.styleSheet().contains("color: #fff;"));
}

TEST(TexturePickerList, TheCurrentTextureIsReportedAgainAndTheListCloses) {
    const test::InterfaceLanguage english("en");
    QWidget window;
    window.resize(300, 400);
    auto* picker = new TexturePicker(&window);
    picker->setGeometry(10, 10, 200, 24);
    window.show();
    picker->setValue(6);
    std::vector<int> chosen;
    picker->onChange = [&](int id) { chosen.push_back(id); };
    picker->toggle();
    QApplication::processEvents();
    ASSERT_TRUE(picker->isListOpen());
    const auto options = picker->options();
    ASSERT_EQ(options.size(), 8u);
    EXPECT_EQ(options[6]->text(), "Plywood");
    EXPECT_TRUE(options[6]->isChecked());
    // Clicking the option that is already current still calls onChange, so a listener must cope
    // with being given an unchanged id.
    options[6]->click();
    QApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<int>{6});
    EXPECT_FALSE(picker->isListOpen());
    // An id without a texture gives its number as text, not an empty name.
    EXPECT_EQ(textureName(42), "42");
}

}  // namespace
}  // namespace tevro
