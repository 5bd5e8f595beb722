// The balloon widget: typing started by a character, Enter and Escape, texts
// that are no value, the held buttons' repeat on a hand-run clock (one hold,
// one begin and one end), a limit that stops the repeat, and persistence.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>

#include <vector>

#include "app/manipulators/ValueBalloon.h"
#include "app/panels/TimerSource.h"

namespace tevro::manipulators {
namespace {

// sendEvent runs the widget's handler before it returns, so a test can check the result on the
// next line. Only the press is sent, since the balloon acts on that alone here.
void sendKey(QWidget* to, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

// Qt's buttons() gives the state after the event, so a press lists the left button as held and a
// release lists none. The point is the widget's centre, which is inside any button whatever its
// size.
void sendMouse(QWidget* to, QEvent::Type type) {
    const QPointF at(to->width() / 2.0, to->height() / 2.0);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

class ValueBalloonTest : public ::testing::Test {
  protected:
    // The metric system fixes the texts the tests compare, such as "5 mm". The container's fixed
    // size makes {200, 150} its centre and leaves {20, 15} close to a corner.
    void SetUp() override {
        container.resize(400, 300);
        balloon = new ValueBalloon(&timers);
        balloon->setUnitSystem(UnitSystem::Metric);
        balloon->attach(&container);
        container.show();
    }

    // Values are in metres, so the step of 0.0005 is half a millimetre. Without a max the plus
    // button has no upper limit. The callbacks only record and never write the value back, so any
    // change in the balloon's context is its own doing.
    BalloonContext lengthContext(double value, std::optional<double> max = std::nullopt) {
        BalloonContext c;
        c.currentValue = value;
        c.stepSize = 0.0005;
        c.max = max;
        c.onApplyDelta = [this](double d) { deltas.push_back(d); };
        c.onHoldBegin = [this] { ++holdBegins; };
        c.onHoldEnd = [this] { ++holdEnds; };
        return c;
    }
    // The editor is expanded and its queued events are run before the text is set, so nothing left
    // over from opening can overwrite it. setText replaces the old content, so the text is the
    // whole entry.
    void typeAndPress(const QString& text, Qt::Key key) {
        balloon->expand();
        QApplication::processEvents();
        balloon->inputField()->setText(text);
        sendKey(balloon->inputField(), key);
    }

    QWidget container;
    // Time moves only through advance(), which makes the repeat counts exact on a slow machine
    // too.
    ManualTimerSource timers;
    ValueBalloon* balloon = nullptr;
    std::vector<double> deltas;
    int holdBegins = 0;
    int holdEnds = 0;
};

TEST_F(ValueBalloonTest, ACharacterOpensTheEditorAndEnterAppliesIt) {
    balloon->showAt({200, 150}, lengthContext(0));
    EXPECT_EQ(balloon->valueLabel()->text(), "0 mm");
    ASSERT_TRUE(balloon->beginInputWithChar("5"));
    QApplication::processEvents();
    EXPECT_TRUE(balloon->isExpanded());
    EXPECT_EQ(balloon->inputField()->text(), "5");
    // The character replaces the shown value and the cursor stands behind it with nothing
    // selected, so a second digit would extend the number instead of overwriting it.
    EXPECT_EQ(balloon->inputField()->cursorPosition(), 1);
    EXPECT_FALSE(balloon->inputField()->hasSelectedText());
    EXPECT_FALSE(balloon->beginInputWithChar("6")) << "already open";
    sendKey(balloon->inputField(), Qt::Key_Return);
    ASSERT_EQ(deltas.size(), 1u);
    // The callback receives the difference from the current value in metres: 5 mm typed over 0 mm
    // gives 0.005.
    EXPECT_NEAR(deltas[0], 0.005, 1e-12);
    EXPECT_FALSE(balloon->isExpanded());
    EXPECT_EQ(balloon->valueLabel()->text(), "5 mm");

    balloon->forceHide();
    EXPECT_FALSE(balloon->beginInputWithChar("5")) << "hidden";
}

TEST_F(ValueBalloonTest, TextThatChangesNothingCallsNothing) {
    struct Case {
        const char* text;
        Qt::Key key;
        // Enter puts the current value back into the field when the text is no value, while Escape
        // leaves the text as typed. The label keeps 100 mm in both cases.
        const char* fieldAfter;
    };
    const Case cases[] = {
        {"1/0", Qt::Key_Return, "100"},
        {"abc", Qt::Key_Enter, "100"},
        {"100", Qt::Key_Return, "100"},
        {"300", Qt::Key_Escape, "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 0.1 m is shown as 100 mm, so typing "100" parses well but gives a difference of zero and
        // must not reach the callback.
        balloon->showAt({200, 150}, lengthContext(0.1));
        typeAndPress(c.text, c.key);
        EXPECT_TRUE(deltas.empty());
        EXPECT_EQ(balloon->inputField()->text(), c.fieldAfter);
        EXPECT_EQ(balloon->valueLabel()->text(), "100 mm");
        EXPECT_FALSE(balloon->isExpanded());
        balloon->forceHide();
    }
}

TEST_F(ValueBalloonTest, AHeldButtonRepeatsAfterTheDelayAsOneHold) {
    balloon->showAt({200, 150}, lengthContext(0));
    balloon->expand();
    sendMouse(balloon->plusButton(), QEvent::MouseButtonPress);
    EXPECT_EQ(deltas.size(), 1u) << "a step at the press";
    // One millisecond short of the first repeat, which pins the delay from below.
    timers.advance(459);
    EXPECT_EQ(deltas.size(), 1u);
    timers.advance(1);
    EXPECT_EQ(deltas.size(), 2u) << "the first repeat at 460 ms";
    // 540 ms hold nine intervals of 60 ms, and the last falls exactly at 1000 ms: one press, one
    // first repeat and nine more make 11.
    timers.advance(540);
    EXPECT_EQ(deltas.size(), 11u) << "then every 60 ms up to one second";
    sendMouse(balloon->plusButton(), QEvent::MouseButtonRelease);
    timers.advance(1000);
    EXPECT_EQ(deltas.size(), 11u);
    EXPECT_EQ(holdBegins, 1);
    EXPECT_EQ(holdEnds, 1);
    // The balloon adds each step to its own context. The sum of eleven steps needs a tolerance,
    // while the single step further down is compared exactly.
    EXPECT_NEAR(balloon->context()->currentValue, 11 * 0.0005, 1e-12);

    sendMouse(balloon->minusButton(), QEvent::MouseButtonPress);
    sendMouse(balloon->minusButton(), QEvent::MouseButtonRelease);
    EXPECT_EQ(deltas.size(), 12u);
    EXPECT_EQ(deltas.back(), -0.0005);
    EXPECT_EQ(holdBegins, 2) << "a click is a hold of its own";
    EXPECT_EQ(holdEnds, 2);
}

TEST_F(ValueBalloonTest, ReachingTheMaximumDisablesPlusAndEndsTheHold) {
    balloon->showAt({200, 150}, lengthContext(1.999, 2.0));
    balloon->expand();
    sendMouse(balloon->plusButton(), QEvent::MouseButtonPress);
    // The press goes from 1.999 to 1.9995 and the first repeat at 460 ms reaches 2.0. The hold
    // then ends by itself, as no release is sent.
    timers.advance(400 + 60);
    EXPECT_EQ(deltas.size(), 2u);
    EXPECT_FALSE(balloon->plusButton()->isEnabled());
    EXPECT_EQ(holdEnds, 1);
    timers.advance(600);
    EXPECT_EQ(deltas.size(), 2u);
    EXPECT_TRUE(balloon->minusButton()->isEnabled());
}

TEST_F(ValueBalloonTest, PersistenceSurvivesHideButNotForceHide) {
    balloon->showAt({200, 150}, lengthContext(0));
    balloon->setPersistent(true);
    // An ordinary hide has no effect while the balloon is persistent. forceHide below overrides
    // that and also clears the flag and the context, so the next showing starts clean.
    balloon->hideBalloon();
    EXPECT_TRUE(balloon->isShown());
    EXPECT_TRUE(balloon->hitTestScreen({200, 150}));
    EXPECT_FALSE(balloon->hitTestScreen({20, 15}));
    balloon->forceHide();
    EXPECT_FALSE(balloon->isShown());
    EXPECT_FALSE(balloon->isPersistent());
    EXPECT_FALSE(balloon->context().has_value());
    EXPECT_FALSE(balloon->hitTestScreen({200, 150}));
}

TEST_F(ValueBalloonTest, SubLabelShowsOnlyWithText) {
    balloon->showAt({200, 150}, lengthContext(0));
    balloon->setSubLabel("Snap");
    // isHidden reports the label's own flag, whatever the visibility of its parents.
    EXPECT_FALSE(balloon->subLabel()->isHidden());
    EXPECT_EQ(balloon->subLabel()->text(), "Snap");
    balloon->setSubLabel("");
    EXPECT_TRUE(balloon->subLabel()->isHidden());
}

}  // namespace
}  // namespace tevro::manipulators
