// The number field as the user drives it: typed entries and what they commit,
// rounding and clamping, length mode, Escape, and the stepping buttons' repeat.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/NumberInput.h"
#include "app/panels/TimerSource.h"
#include "app/panels/numberEntry.h"
#include "core/records/ModelEnvironment.h"
#include "support/core/lengthUnit.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

using test::LengthUnitScope;

// A field whose owner stores every reported value, as the stores do.
struct Field {
    // Declared before input, which is given its address: members are destroyed in reverse order,
    // so the clock outlives the field that uses it.
    ManualTimerSource clock;
    NumberInput input{nullptr, &clock};
    std::vector<double> changes;
    // The starting value is set before onChange is assigned, so it cannot turn up in changes; the
    // tests then count only what later actions report.
    explicit Field(std::optional<double> value) {
        input.setValue(value);
        input.onChange = [this](double v) {
            changes.push_back(v);
            input.setValue(v);
        };
        input.resize(120, 24);
        input.show();
    }
    // Replaces the whole text at once with setText, which Qt does not run through a validator,
    // then commits with Return.
    void type(const QString& text) {
        input.startEditing();
        input.lineEdit()->setText(text);
        test::sendKey(input.lineEdit(), Qt::Key_Return);
    }
};

TEST(NumberEntry, StepDecimals) {
    // Zero and NaN are expected to need no decimals. 1e-7 needs seven, which counting the
    // characters after a point would miss, because its short printed form uses an exponent.
    const std::vector<std::pair<double, int>> cases = {
        {1, 0}, {0.5, 1}, {0.1, 1}, {0.25, 2}, {10, 0}, {0, 0}, {-1, 0}, {NAN, 0}, {1e-7, 7}};
    for (const auto& [step, decimals] : cases) {
        EXPECT_EQ(stepDecimals(step), decimals) << step;
    }
}

TEST(NumberEntry, RoundAndClampRoundsHalvesUpwards) {
    // Halves go towards positive infinity, not away from zero: -2.5 becomes -2, where std::round
    // would give -3.
    EXPECT_EQ(roundAndClamp(-2.5, NO_LOWER_BOUND, NO_UPPER_BOUND, true, 1), -2);
    EXPECT_EQ(roundAndClamp(2.5, NO_LOWER_BOUND, NO_UPPER_BOUND, true, 1), 3);
    // A step of 0.5 has one decimal, so 2.26 becomes 2.3 and not the nearest multiple, 2.5. With a
    // step of 1 a non-integer field keeps both decimals.
    EXPECT_DOUBLE_EQ(roundAndClamp(2.26, NO_LOWER_BOUND, NO_UPPER_BOUND, false, 0.5), 2.3);
    EXPECT_DOUBLE_EQ(roundAndClamp(2.26, NO_LOWER_BOUND, NO_UPPER_BOUND, false, 1), 2.26);
    EXPECT_EQ(roundAndClamp(30, 0, 20, true, 1), 20);
    EXPECT_EQ(roundAndClamp(-3, 0, 20, true, 1), 0);
}

TEST(NumberInput, EntryTable) {
    struct Case {
        double value;
        QString text;
        bool integer;
        double step;
        std::optional<double> committed;  // none: nothing reported
    };
    // An entry that starts with a sign or operator works on the current value: from 10, "+5" gives
    // 15 and "*2" gives 20. A negative absolute value is therefore written as a calculation,
    // "0-5".
    const std::vector<Case> cases = {
        {0, "2.6", true, 1, 3},
        {0, "2.26", false, 0.5, 2.3},
        {0, "2.26", false, 1, 2.26},
        {10, "+5", true, 1, 15},
        {10, "-5", true, 1, 5},
        {10, "- 2.5", false, 0.5, 7.5},
        {10, "0-5", true, 1, -5},
        {10, "*2", true, 1, 20},
        {10, "5*", true, 1, std::nullopt},
        {10, "12mm", true, 1, 12},
        {10, "", true, 1, std::nullopt},
        {10, "abc", true, 1, std::nullopt},
        {10, "1/0", true, 1, std::nullopt},
        {10, QString::fromUtf8("＋５"), true, 1, 15},
        {10, "10", true, 1, std::nullopt},  // the same value is not reported
    };
    for (const Case& c : cases) {
        // A new field for each row keeps the starting value at c.value, which the relative entries
        // depend on.
        Field field(c.value);
        field.input.setInteger(c.integer);
        field.input.setStep(c.step);
        field.type(c.text);
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_FALSE(field.input.isEditing());
        if (c.committed) {
            ASSERT_EQ(field.changes.size(), 1u);
            EXPECT_DOUBLE_EQ(field.changes[0], *c.committed);
        } else {
            EXPECT_TRUE(field.changes.empty());
            // An entry that is empty, unreadable, unfinished or divides by zero still closes the
            // editor, and the old value is shown again.
            EXPECT_EQ(field.input.displayText(), QString::number(c.value));
        }
    }
}

TEST(NumberInput, OutOfRangeEntriesAreClampedNotRefused) {
    Field field(10.0);
    field.input.setRange(0, 20);
    field.type("25");
    // This has to be "0-5": a plain "-5" would be taken from the 20 just stored and give 15, which
    // is inside the range.
    field.type("0-5");
    EXPECT_EQ(field.changes, (std::vector<double>{20, 0}));
}

TEST(NumberInput, LengthModeReadsAndShowsLengths) {
    LengthUnitScope metric(UnitMode::Metric);
    Field field(0.5);
    field.input.setLengthMode(true);
    field.type("12mm");
    ASSERT_EQ(field.changes.size(), 1u);
    EXPECT_DOUBLE_EQ(field.changes[0], 0.012);

    Field decimals(0.5);
    decimals.input.setLengthMode(true);
    decimals.input.setLengthDecimals(1);
    // A bare number is read in millimetres here. The decimals setting limits only what is shown:
    // 12.34 is stored in full as 0.01234 metres, while the display and the opened editor give
    // 12.3.
    decimals.type("12.34");
    ASSERT_EQ(decimals.changes.size(), 1u);
    EXPECT_DOUBLE_EQ(decimals.changes[0], 0.01234);
    EXPECT_EQ(decimals.input.displayText(), "12.3 mm");
    decimals.input.startEditing();
    EXPECT_EQ(decimals.input.lineEdit()->text(), "12.3");
}

TEST(NumberInput, MissingValueShowsADashAndOpensEmpty) {
    Field field(std::nullopt);
    field.input.setUnit("mm");
    field.input.setPrefix("$");
    EXPECT_EQ(field.input.displayText(), QString::fromUtf8("$ \u2014 mm"));
    field.input.startEditing();
    EXPECT_EQ(field.input.lineEdit()->text(), "");
    // NaN counts as a missing value too, so it must give the dash and not a printed "nan".
    field.input.setValue(std::nan(""));
    EXPECT_EQ(field.input.displayText(), QString::fromUtf8("$ \u2014 mm"));
}

TEST(NumberInput, EscapeDropsTheTextAndStopsTheKey) {
    Field field(10.0);
    QWidget parent;
    int parentKeys = 0;
    // Qt passes a key press that a widget ignores up to its parent, so a count of zero means
    // Escape was accepted below it. Returning false lets the events go on as usual.
    struct KeyCounter : QObject {
        int* count;
        explicit KeyCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) {
                ++*count;
            }
            return false;
        }
    } counter(&parentKeys);
    field.input.setParent(&parent);
    parent.installEventFilter(&counter);
    parent.show();
    field.input.startEditing();
    field.input.lineEdit()->setText("99");
    test::sendKey(field.input.lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(field.input.isEditing());
    EXPECT_TRUE(field.changes.empty());
    EXPECT_EQ(field.input.displayText(), "10");
    EXPECT_EQ(parentKeys, 0);
    // parent is destroyed before field and would delete its children, but input is a member and
    // not a heap object of its own, so it has to be detached first.
    field.input.setParent(nullptr);
}

TEST(NumberInput, DisabledFieldDoesNotOpen) {
    Field field(1.0);
    field.input.setEnabled(false);
    test::mouseClick(field.input.displayButton());
    EXPECT_FALSE(field.input.isEditing());
    // The same click on the enabled field shows that it was the disabled state that kept the
    // editor shut.
    field.input.setEnabled(true);
    test::mouseClick(field.input.displayButton());
    EXPECT_TRUE(field.input.isEditing());
}

TEST(NumberInput, StepButtonsInLengthMode) {
    {
        LengthUnitScope imperial(UnitMode::Imperial);
        Field field(0.0);
        field.input.setLengthMode(true);
        field.input.setStep(10);  // ignored in inches
        field.input.startEditing();
        test::mouseClick(field.input.increaseButton());
        test::mouseClick(field.input.increaseButton());
        ASSERT_EQ(field.changes.size(), 2u);
        // Each click adds 1/32 inch, 0.00079375 m, so two give 0.0015875 m.
        EXPECT_DOUBLE_EQ(field.changes[1], 2 * 0.0254 / 32);
        EXPECT_TRUE(field.input.isEditing());
    }
    LengthUnitScope metric(UnitMode::Metric);
    Field field(0.01);
    field.input.setLengthMode(true);
    field.input.setLengthDecimals(1);
    field.input.setStep(0.1);
    field.input.startEditing();
    test::mouseClick(field.input.increaseButton());
    ASSERT_EQ(field.changes.size(), 1u);
    // The metric step is in millimetres: 0.1 mm on top of 0.01 m makes 0.0101 m, and the open
    // editor follows with 10.1.
    EXPECT_NEAR(field.changes[0], 0.0101, 1e-12);
    EXPECT_EQ(field.input.lineEdit()->text(), "10.1");
}

TEST(NumberInput, ClampedStepEqualToTheValueReportsNothing) {
    Field field(1.0);
    field.input.setRange(0.5, 10);
    field.input.setInteger(false);
    field.input.setStep(1);
    field.input.startEditing();
    // The first click takes 1 to 0, which is clamped to 0.5. The second gives -0.5, clamped to 0.5
    // again, so nothing has changed and nothing is reported.
    test::mouseClick(field.input.decreaseButton());
    test::mouseClick(field.input.decreaseButton());
    EXPECT_EQ(field.changes, std::vector<double>{0.5});
    EXPECT_EQ(field.input.lineEdit()->text(), "0.5");
    // Enter after a step commits the same value and reports nothing more.
    test::sendKey(field.input.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(field.changes.size(), 1u);
}

TEST(NumberInput, HoldingTheButtonRepeatsAfterTheDelay) {
    Field field(0.0);
    field.input.startEditing();
    test::mousePress(field.input.increaseButton());
    EXPECT_EQ(field.changes.size(), 1u);  // at the press
    field.clock.advance(459);
    EXPECT_EQ(field.changes.size(), 1u);
    // Brings the clock to 730 ms in total, past the repeat at 700 and short of the next one at
    // 760.
    field.clock.advance(730 - 459);
    test::mouseRelease(field.input.increaseButton());
    // At the press and at 460, 520, 580, 640 and 700 ms.
    EXPECT_EQ(field.changes, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    field.clock.advance(1000);
    EXPECT_EQ(field.changes.size(), 6u);
    EXPECT_EQ(field.clock.pendingCount(), 0u);
    EXPECT_TRUE(field.input.isEditing());
}

// Inside a scroll area (which takes the focus on a click) a press on a
// stepping button once moved the focus there and so ended editing.
TEST(NumberInput, PressingAStepButtonKeepsEditingInsideAScrollArea) {
    ManualTimerSource clock;
    QScrollArea area;
    // On the heap because setWidget hands ownership to the scroll area. The clock is declared
    // before the area, so it is still there when the area deletes the field.
    auto* input = new NumberInput(nullptr, &clock);
    input->setValue(1.0);
    input->onChange = [input](double v) { input->setValue(v); };
    area.setWidget(input);
    area.show();
    area.activateWindow();
    // hasFocus is true only in the active window, so the focus checks below need this.
    QApplication::setActiveWindow(&area);
    input->startEditing();
    ASSERT_TRUE(input->lineEdit()->hasFocus());
    // What Qt does with a real press (a sent one is not "spontaneous"): the
    // first widget up from the button that takes the focus on a click gets it.
    QWidget* taker = input->increaseButton();
    while (taker && !(taker->focusPolicy() & Qt::ClickFocus)) {
        taker = taker->parentWidget();
    }
    ASSERT_NE(taker, nullptr);
    taker->setFocus(Qt::MouseFocusReason);
    test::mouseClick(input->increaseButton());
    EXPECT_TRUE(input->isEditing());
    EXPECT_TRUE(input->lineEdit()->hasFocus());
    EXPECT_EQ(input->value(), 2.0);
}

TEST(NumberInput, LeavingTheButtonStopsTheRepeat) {
    Field field(0.0);
    field.input.startEditing();
    test::mousePress(field.input.decreaseButton());
    // 500 ms lies between the first repeat at 460 and the second at 520, so only the press and one
    // repeat count. No release is sent: the Leave event alone has to stop the timer.
    field.clock.advance(500);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(field.input.decreaseButton(), &leave);
    field.clock.advance(1000);
    EXPECT_EQ(field.changes, (std::vector<double>{-1, -2}));
}

}  // namespace
}  // namespace tevro
