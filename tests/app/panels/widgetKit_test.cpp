// The widget kit's rules: cutting paths at the front, tooltip placement and
// timing, the width probes' limits, the folder chooser, hover and switch motion.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QImage>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/panels/ElidedLabel.h"
#include "app/panels/PropertySection.h"
#include "app/panels/propertyRows.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/FolderSelect.h"
#include "app/panels/IconButton.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/TimerSource.h"
#include "app/panels/Toggle.h"
#include "app/panels/Tooltip.h"
#include "app/panels/TruncatedText.h"
#include "app/panels/layoutProbes.h"
#include "app/panels/themeTokens.h"
#include "app/panels/uiTheme.h"
#include "app/panels/notify.h"
#include "app/panels/truncateFromLeft.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Every code unit is 10 px wide, so widths are easy to reason about.
double tenPerUnit(const QString& s) {
    // QString::size() counts UTF-16 units, not characters, so "..." measures 30 and a character
    // stored as a surrogate pair measures 20.
    return 10.0 * s.size();
}

// Regression: the short forms of the token table ("#fff", "#222") read as
// black, so every painted panel colour of the light theme was black.
TEST(ThemeColours, ShortAndLongHexForms) {
    // In the short forms each digit is doubled, so "#f80c" becomes ff, 88, 00 and alpha cc. Alpha
    // comes last, as in CSS, whereas QColor's own eight-digit text form puts it first. A digit
    // outside hex, a missing "#" and an empty string give black instead of an invalid colour.
    const struct {
        const char* hex;
        QColor expected;
    } cases[] = {
        {"#fff", QColor(255, 255, 255)},
        {"#222", QColor(0x22, 0x22, 0x22)},
        {"#f80c", QColor(0xff, 0x88, 0x00, 0xcc)},
        {"#0284c7", QColor(0x02, 0x84, 0xc7)},
        {"#0284c780", QColor(0x02, 0x84, 0xc7, 0x80)},
        {"#ggg", QColor(Qt::black)},
        {"fff", QColor(Qt::black)},
        {"", QColor(Qt::black)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorFromHex(c.hex), c.expected) << c.hex;
    }
}

// The rows cover the three outcomes: text that fits or has no positive width to fit into comes
// back whole, text that must be cut keeps the longest end that fits behind "...", and a width with
// no room for any end gives "..." alone, even where that is too wide.
TEST(TruncateFromLeft, Table) {
    struct Case {
        QString text;
        double width;
        QString expected;
    };
    const QString pair = QString::fromUtf8("\xF0\x9F\x93\x81");  // one code point, two units
    // At 50 px the ellipsis takes 30 and leaves 20, enough for the two units "ef". At 45 px only
    // 15 remain: one unit of the pair would fit by width, but a lone surrogate is not a valid
    // character, so it is dropped too.
    const std::vector<Case> cases = {
        {"", 50, ""},
        {"abc", 0, "abc"},
        {"abc", -5, "abc"},
        {"abc", 30, "abc"},     // fits exactly
        {"abcdef", 20, "..."},  // the ellipsis alone is wider
        {"abcdef", 30, "..."},  // room for the ellipsis only
        {"abcdef", 50, "...ef"},
        {"C:/a/b/file.txt", 110, "...file.txt"},
        {"abcd" + pair + "cd", 60, "...cd"},  // the pair would need 20 px more
        {"abcd" + pair + "cd", 70, "..." + pair + "cd"},
        {"abcd" + pair, 50, "..." + pair},
        {"abcd" + pair, 45, "..."},  // half a pair is never shown
    };
    for (const Case& c : cases) {
        EXPECT_EQ(truncateFromLeft(c.text, c.width, tenPerUnit), c.expected)
            << c.text.toStdString() << " @" << c.width;
    }
}

TEST(TruncateFromLeft, MeasuresAtMostNPlusTwoTimes) {
    // The text is 400 px wide against a limit of 200, so it really has to be cut and the count
    // covers the search for the cut as well. With 40 units the bound is 40 + 2 = 42 calls.
    int calls = 0;
    const QString text(40, 'x');
    truncateFromLeft(text, 200, [&](const QString& s) {
        ++calls;
        return tenPerUnit(s);
    });
    EXPECT_LE(calls, 42);
}

TEST(TruncatedText, ShowsTheEndAndTheWholeValueAsItsTitle) {
    TruncatedText text(QStringLiteral("/home/user/projects/shelf/<b>x</b>.tevro4"), "none");
    // 60 px is far too narrow for the path, which forces the cut; the tests below then look at
    // which end survives.
    text.resize(60, 20);
    text.show();
    EXPECT_TRUE(text.text().startsWith("..."));
    EXPECT_TRUE(text.text().endsWith(".tevro4"));
    EXPECT_EQ(text.textFormat(), Qt::PlainText);
    // Qt guesses whether a tooltip is rich text, so markup in a file name has to arrive escaped
    // there. The label itself is set to plain text and needs no escaping.
    EXPECT_TRUE(text.toolTip().contains("&lt;b&gt;x&lt;/b&gt;"));
    // An empty value falls back to the second constructor argument.
    text.setValue({});
    EXPECT_EQ(text.text(), "none");
}

TEST(TooltipPlacement, Table) {
    struct Case {
        const char* name;
        TooltipRect trigger;
        TooltipSize size;
        TooltipPlacement placement;
        // Empty in the rows without an area to keep clear; the window button rows fill it with the
        // rectangle those buttons cover.
        std::optional<TooltipRect> avoid;
        std::optional<ScrollBounds> bounds;
        double left, top;
        TooltipPlacement side;
        double arrow;
    };
    // The gap to the trigger is 10 and the margin to the bounds is 4. In the first row the
    // trigger's centre is x = 120, so a 60 px tooltip starts at 90, its top is 100 - 20 - 10 = 70,
    // and the arrow sits at 120 - 90 = 30. In the flipped row 10 - 30 = -20 has no room, so the
    // top becomes 10 + 20 + 10 = 40. At the right edge the wished left of 740 is clamped to 800 -
    // 4 - 100 = 696, and the arrow's 94 is held at 100 - 12 = 88.
    const std::vector<Case> cases = {
        {"top, room above",
         {100, 100, 40, 20},
         {60, 20},
         TooltipPlacement::Top,
         {},
         {},
         90,
         70,
         TooltipPlacement::Top,
         30},
        {"top flips below at the window top",
         {100, 10, 40, 20},
         {60, 20},
         TooltipPlacement::Top,
         {},
         {},
         90,
         40,
         TooltipPlacement::Bottom,
         30},
        {"top flips below inside a scrolled panel",
         {100, 210, 40, 20},
         {60, 20},
         TooltipPlacement::Top,
         {},
         ScrollBounds{0, 200, 800, 600},
         90,
         240,
         TooltipPlacement::Bottom,
         30},
        {"bottom flips above at the bottom",
         {100, 570, 40, 20},
         {60, 20},
         TooltipPlacement::Bottom,
         {},
         {},
         90,
         540,
         TooltipPlacement::Top,
         30},
        {"left flips right",
         {5, 100, 20, 20},
         {60, 20},
         TooltipPlacement::Left,
         {},
         {},
         35,
         100,
         TooltipPlacement::Right,
         12},
        {"right, centred vertically",
         {100, 100, 20, 40},
         {60, 20},
         TooltipPlacement::Right,
         {},
         {},
         130,
         110,
         TooltipPlacement::Right,
         12},
        {"wider than its bounds sticks to the left margin",
         {300, 300, 20, 20},
         {900, 20},
         TooltipPlacement::Top,
         {},
         {},
         4,
         270,
         TooltipPlacement::Top,
         306},
        {"clamped at the right edge",
         {780, 100, 20, 20},
         {100, 20},
         TooltipPlacement::Top,
         {},
         {},
         696,
         70,
         TooltipPlacement::Top,
         88},
        {"window buttons: top goes below",
         {20, 40, 30, 20},
         {60, 20},
         TooltipPlacement::Top,
         TooltipRect{0, 0, 72, 48},
         {},
         5,
         70,
         TooltipPlacement::Bottom,
         30},
        {"window buttons: bottom pushed out",
         {20, 0, 30, 10},
         {60, 20},
         TooltipPlacement::Bottom,
         TooltipRect{0, 0, 72, 48},
         {},
         5,
         52,
         TooltipPlacement::Bottom,
         30},
    };
    for (const Case& c : cases) {
        // The arguments after the placement are the gap of 10 and a window of 800 by 600. In the
        // last row the top would be 0 + 10 + 10 = 20, which overlaps the avoided rectangle, so the
        // tooltip moves to 48 + 4 = 52 while its side stays Bottom.
        const TooltipPosition p =
            computeTooltipPosition(c.trigger, c.size, c.placement, 10, 800, 600, c.avoid, c.bounds);
        EXPECT_DOUBLE_EQ(p.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(p.top, c.top) << c.name;
        EXPECT_EQ(p.placement, c.side) << c.name;
        // The offset runs along the edge that faces the trigger: from the left for Top and Bottom,
        // from the top for Left and Right. The sideways rows want 10 and get the minimum of 12.
        EXPECT_DOUBLE_EQ(p.arrowOffset, c.arrow) << c.name;
    }
}

TEST(TooltipPlacement, ArrowKeepsTwelvePixelsFromTheEnds) {
    // The trigger's centre is x = 5, so centring would start the tooltip at -95. The margin moves
    // it to 4, which would leave the arrow only 1 px from the end, so it is held at 12.
    const TooltipPosition p = computeTooltipPosition({0, 300, 10, 10}, {200, 20},
                                                     TooltipPlacement::Top, 10, 800, 600, {}, {});
    EXPECT_DOUBLE_EQ(p.left, 4);
    EXPECT_DOUBLE_EQ(p.arrowOffset, 12);
}

// The timers are advanced by hand, so delays can be checked to the millisecond without waiting.
// They are declared before the window because members are destroyed in reverse order: the window
// and the trigger it owns go first, while the timer source still exists.
struct TooltipFixture {
    ManualTimerSource timers;
    QWidget window;
    QWidget* trigger;
    Tooltip* tip;
    explicit TooltipFixture(TooltipOptions options = {}) {
        window.resize(400, 300);
        trigger = new QWidget(&window);
        trigger->setGeometry(100, 100, 40, 20);
        // The text looks like HTML on purpose, so a test can tell whether the popup shows it
        // literally.
        tip = new Tooltip(trigger, QStringLiteral("<b>x</b><img src=\"a.png\">"), options, timers);
    }
};

// With default options the tooltip appears 200 ms after the last request to show it. A hide in
// between cancels the wait instead of pausing it.
TEST(TooltipTiming, EnterDelayAndRestart) {
    TooltipFixture f;
    f.tip->requestShow();
    f.timers.advance(199);
    EXPECT_FALSE(f.tip->isShown());
    f.tip->requestHide();  // away and back before it shows: the 200 ms start again
    f.tip->requestShow();
    // By now 398 ms have passed since the first request, yet only 199 since the second, so a timer
    // left over from the first would show up here.
    f.timers.advance(199);
    EXPECT_FALSE(f.tip->isShown());
    f.timers.advance(1);
    ASSERT_TRUE(f.tip->isShown());
    const auto* label = f.tip->popup()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>x</b><img src=\"a.png\">");
    // The default options have no leave delay: the tooltip is gone without the timers moving.
    f.tip->requestHide();
    EXPECT_FALSE(f.tip->isShown());
}

TEST(TooltipTiming, FadesIn) {
    TooltipOptions options;
    // A delay of 0 shows the popup inside requestShow() itself, which is why no timer is advanced
    // before the next check.
    options.enterDelay = 0;
    TooltipFixture f(options);
    f.tip->requestShow();
    ASSERT_TRUE(f.tip->isShown());
    EXPECT_LT(f.tip->popup()->windowOpacity(), 0.5);
    QElapsedTimer clock;
    clock.start();
    // The fade runs on the real event loop, not on the manual timers, so events have to be
    // processed until it ends. The cap of twenty fade lengths turns a stuck fade into a failed
    // check instead of an endless loop.
    while (f.tip->popup()->windowOpacity() < 1 && clock.elapsed() < TOOLTIP_FADE_IN_MS * 20) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(f.tip->popup()->windowOpacity(), 1.0);
    // The clock starts a little after the fade does, so it may read slightly less than the full
    // length. Three quarters still rules out a jump to full opacity.
    EXPECT_GE(clock.elapsed(), TOOLTIP_FADE_IN_MS * 3 / 4);
}

TEST(TooltipTiming, LeaveDelayEscapeScrollAndDisabled) {
    TooltipOptions options;
    options.enterDelay = 0;
    options.leaveDelay = 100;
    TooltipFixture f(options);
    f.tip->requestShow();
    EXPECT_TRUE(f.tip->isShown());
    // The hide is due at 100 ms. Asking to show again at 50 ms must cancel it, and the next 100 ms
    // carry the clock past the moment it would have fired.
    f.tip->requestHide();
    f.timers.advance(50);
    f.tip->requestShow();  // back in time: stays
    f.timers.advance(100);
    EXPECT_TRUE(f.tip->isShown());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the window, not to the trigger or the popup, since a tooltip has no focus of
    // its own to receive it. It closes at once in spite of the 100 ms leave delay.
    QApplication::sendEvent(&f.window, &escape);
    EXPECT_FALSE(f.tip->isShown());

    f.tip->requestShow();
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A wheel turn moves content away from under the tooltip, so it also hides without waiting,
    // wherever in the window the turn happens.
    QApplication::sendEvent(&f.window, &wheel);
    EXPECT_FALSE(f.tip->isShown());

    options.disabled = true;
    f.tip->setOptions(options);
    f.tip->requestShow();
    EXPECT_FALSE(f.tip->isShown());
    // A disabled tooltip must not even queue a timer, and the closings above must have left none
    // behind.
    EXPECT_EQ(f.timers.pendingCount(), 0u);
}

TEST(TooltipBounds, ScrolledPanelClipsAndTheTooltipGoesBelow) {
    QWidget window;
    window.resize(400, 400);
    auto* scroll = new QScrollArea(&window);
    // The button sits 2 px below the top of the panel's content, about y = 102 in the window. The
    // window has room above it, the visible part of the panel has not.
    scroll->setGeometry(0, 100, 200, 200);
    auto* inner = new QWidget();
    inner->resize(180, 1000);
    scroll->setWidget(inner);
    auto* button = new QWidget(inner);
    button->setGeometry(10, 2, 40, 20);
    window.show();
    const auto bounds = findScrollBounds(button, 400, 400);
    ASSERT_TRUE(bounds.has_value());
    // The viewport's own offset is added because the scroll area may draw a frame around it.
    EXPECT_DOUBLE_EQ(bounds->top, 100 + scroll->viewport()->y());
    // The panel is only 200 wide, yet the bounds span the window's whole width of 400: a tooltip
    // may stick out of the panel sideways, only the vertical limits come from it.
    EXPECT_DOUBLE_EQ(bounds->left, 0);  // no horizontal clipping: the viewport's edge
    EXPECT_DOUBLE_EQ(bounds->right, 400);

    ManualTimerSource timers;
    TooltipOptions options;
    options.enterDelay = 0;
    // Declared after the window and the timers, so it is destroyed before both of them.
    Tooltip tip(button, "help", options, timers);
    tip.requestShow();
    EXPECT_EQ(tip.position().placement, TooltipPlacement::Bottom);
}

// Both limits are exclusive: 1099 is compact and 1100 is not, 919 is narrow and 920 is not.
TEST(LayoutProbes, Boundaries) {
    EXPECT_TRUE(isCompactLayout(1099));
    EXPECT_FALSE(isCompactLayout(1100));
    EXPECT_TRUE(isNarrowPanel(919));
    EXPECT_FALSE(isNarrowPanel(920));

    QWidget element;
    element.resize(1000, 10);
    element.show();
    std::vector<bool> changes;
    WidthProbe* narrow = narrowPanelProbe(&element, &element);
    narrow->onChange = [&](bool v) { changes.push_back(v); };
    WidthProbe* compact = compactLayoutProbe(&element, &element);
    // 1000 lies between the two limits, so the probes disagree from the start and a mix-up of
    // their limits would show.
    EXPECT_FALSE(narrow->value());
    EXPECT_TRUE(compact->value());
    element.resize(919, 10);
    element.resize(920, 10);
    // onChange reports crossings, not resizes: going from 1000 to 919 gives true, and from there
    // to 920 gives false.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    element.resize(1100, 10);
    EXPECT_FALSE(compact->value());
    // Without an element to measure, the value stays false.
    EXPECT_FALSE(WidthProbe(nullptr, isNarrowPanel).value());
}

TEST(LayoutProbes, MeasureInterfacePixelsUnderZoom) {
    QWidget window;
    window.resize(1300, 10);
    window.show();
    WidthProbe* compact = compactLayoutProbe(&window, &window);
    EXPECT_FALSE(compact->value());
    const std::vector<ResolvedToken> tokens = resolveThemeTokens(Theme::Light, "sky", "orange");
    // The zoom is global state, which the probe picks up without being handed it. That is why the
    // test sets it back to 1 before it ends.
    setUiTheme(tokens, 1.25);
    // The window keeps its size here, so no resize event comes. The probe has to measure again
    // when the style changes.
    window.setStyleSheet(QStringLiteral("QWidget {}"));  // as a zoom change restyles the window
    EXPECT_TRUE(compact->value()) << "1300 / 1.25 = 1040 interface pixels";
    window.resize(1375, 10);
    EXPECT_FALSE(compact->value()) << "1100 interface pixels";
    // 1374 / 1.25 = 1099.2, just under the limit, while 1375 / 1.25 is exactly 1100.
    window.resize(1374, 10);
    EXPECT_TRUE(compact->value());
    setUiTheme(tokens, 1);
    window.setStyleSheet({});
    EXPECT_FALSE(compact->value());
}

// Stands in for the toast display while it lives. It registers itself and must unregister in the
// destructor, or the registry would keep a pointer to a dead object after the test.
struct RecordingToasts : ToastTarget {
    std::vector<std::string> messages;
    RecordingToasts() { registerToastTarget(this); }
    ~RecordingToasts() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions& options) override {
        // Stored as "severity:text", so one comparison checks both. A message without a severity
        // counts as Info.
        messages.push_back(
            std::string(toastSeverityName(options.severity.value_or(ToastSeverity::Info))) + ":" +
            message);
        return 1;
    }
};

// The default comes first whatever its letter, and is not repeated when the list has it too. Names
// are trimmed before they are compared, so " hinges " and "hinges" are one, and blank names are
// dropped. Both lists are sorted together by language rules: "apple" precedes "Brackets", where
// plain character codes would put the capital first.
TEST(FolderSelect, OptionsAreTrimmedUniqueAndCollated) {
    const QStringList options =
        folderSelectOptions("User added", {" hinges ", "", "Brackets", "User added", "hinges"},
                            {"apple", "  "}, "en-US");
    EXPECT_EQ(options, (QStringList{"User added", "apple", "Brackets", "hinges"}));
}

TEST(FolderSelect, ValueOutsideTheListSwitchesToTheDefault) {
    FolderSelect select;
    std::vector<QString> changes;
    select.onChange = [&](const QString& v) { changes.push_back(v); };
    const QString defaultFolder = QString::fromStdString(t("import.folderDefault"));
    // The value "gone" is in neither list, so the widget itself asks its owner to switch, exactly
    // once. A value that is in the list, as further down, must stay silent, or refreshing the
    // folders would look like a choice by the user.
    select.setFolders("gone", {"hinges"}, {});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], defaultFolder);
    changes.clear();
    select.setFolders("hinges", {"hinges"}, {});
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(select.list()->currentText(), "hinges");
}

TEST(FolderSelect, CreatingFolders) {
    RecordingToasts toasts;
    FolderSelect select;
    std::vector<QString> changes, added;
    select.onChange = [&](const QString& v) { changes.push_back(v); };
    select.onAddExtraFolder = [&](const QString& v) { added.push_back(v); };
    select.setFolders(QString::fromStdString(t("import.folderDefault")), {"hinges"}, {});

    select.openNewFolderRow();
    EXPECT_TRUE(select.isNewFolderRowOpen());
    EXPECT_FALSE(select.addButton()->isEnabled());
    select.nameField()->setText("   ");
    // The add button is disabled for an empty name, so create() is called directly to reach its
    // own check.
    select.create();  // empty: a warning, the row stays
    EXPECT_EQ(toasts.messages.size(), 1u);
    EXPECT_EQ(toasts.messages[0], "warning:" + t("import.folderNewPlaceholder"));
    EXPECT_TRUE(select.isNewFolderRowOpen());

    // Trimming turns this into a name already in the list: onChange fires but onAddExtraFolder
    // does not, and the row closes and is cleared just as after a real creation.
    select.nameField()->setText(" hinges ");  // an existing folder is only selected
    select.create();
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(changes.back(), "hinges");
    EXPECT_FALSE(select.isNewFolderRowOpen());
    EXPECT_TRUE(select.nameField()->text().isEmpty());

    select.openNewFolderRow();
    select.nameField()->setText("  Custom hardware ");
    select.create();
    // A new name is reported through both callbacks, already trimmed: one to add the folder, the
    // other to select it.
    EXPECT_EQ(added, (std::vector<QString>{"Custom hardware"}));
    EXPECT_EQ(changes.back(), "Custom hardware");

    select.openNewFolderRow();
    select.nameField()->setText("half typed");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape in the name field closes the row and throws away the half-typed name, so it does not
    // reappear when the row is opened next.
    QApplication::sendEvent(select.nameField(), &escape);
    EXPECT_FALSE(select.isNewFolderRowOpen());
    EXPECT_TRUE(select.nameField()->text().isEmpty());
}

TEST(SmallWidgets, LoadingButtonAndChoiceGroup) {
    LoadingButton button("Create");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.setLoading(true);
    // A click while loading is swallowed and not kept for later: the count is 1, not 2, after the
    // second click.
    button.click();
    EXPECT_EQ(clicks, 0);
    button.setLoading(false);
    button.click();
    EXPECT_EQ(clicks, 1);

    ChoiceGroup group({{"a", "Alpha"}, {"b", "Beta"}}, "a");
    std::vector<QString> picked;
    // The callback only records and never calls setValue(). That lets the test see that a click
    // reports a wish, while the checked button follows the value alone.
    group.onChange = [&](const QString& v) { picked.push_back(v); };
    group.buttons()[0]->click();  // the checked one still reports
    group.buttons()[1]->click();
    EXPECT_EQ(picked, (std::vector<QString>{"a", "b"}));
    EXPECT_TRUE(group.buttons()[0]->isChecked());  // controlled: the value did not change
    group.setValue("b");
    EXPECT_TRUE(group.buttons()[1]->isChecked());
}

// Runs the event loop until `done` holds (or 20 times `ms` pass); the time it took.
qint64 msUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms * 20) {
        // The 5 ms limit keeps each round short, so the condition is looked at often and the
        // measured time is not much too long.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return clock.elapsed();
}

TEST(IconButtonHover, FadesInAndOutOverItsTransition) {
    IconButton button(mdiIconPath("close"));
    button.show();
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(&button, &enter);
    // Read before any events are processed: the hover has to start near 0 and not jump.
    EXPECT_LT(button.hoverMix(), 0.5);
    EXPECT_GE(msUntil([&] { return button.hoverMix() == 1.0; }, ICON_BUTTON_TRANSITION_MS),
              ICON_BUTTON_TRANSITION_MS * 3 / 4);
    EXPECT_EQ(button.hoverMix(), 1.0);
    // The faded-in background is painted: the theme's hover colour at the left edge.
    const QImage look = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The position is a fraction of the grabbed image, not a pixel count, so it hits the same spot
    // on screens with a higher pixel ratio.
    const QColor edge = look.pixelColor(look.width() / 8, look.height() / 2);
    const QColor hover = uiColor("bg-button-hover");
    // The three channel differences are added up, and a total of 6 leaves room for rounding when
    // the colour is blended and converted.
    EXPECT_LE(std::abs(edge.red() - hover.red()) + std::abs(edge.green() - hover.green()) +
                  std::abs(edge.blue() - hover.blue()),
              6)
        << edge.name().toStdString() << " for " << hover.name().toStdString();

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    // The way back starts from the full hover, so just after the pointer leaves the mix is still
    // in the upper half.
    EXPECT_GT(button.hoverMix(), 0.5);
    msUntil([&] { return button.hoverMix() == 0.0; }, ICON_BUTTON_TRANSITION_MS);
    EXPECT_EQ(button.hoverMix(), 0.0);

    // A button disabled under the pointer drops its hover at once, as it is inert.
    QApplication::sendEvent(&button, &enter);
    button.setEnabled(false);
    // No events run between disabling and this check, so the drop has to happen inside
    // setEnabled() and cannot be a fade.
    EXPECT_EQ(button.hoverMix(), 0.0);
}

TEST(ToggleMotion, SlidesOnScreenAndJumpsOffScreen) {
    Toggle hidden;
    // A toggle that is not visible takes its end position inside setChecked(), without the event
    // loop.
    hidden.setChecked(true);
    EXPECT_EQ(hidden.onMix(), 1.0);  // nothing to watch: a dialog opens with it in place

    Toggle shown;
    shown.show();
    shown.click();
    EXPECT_TRUE(shown.isChecked());
    // The state flips with the click while the knob lags behind: isChecked() is already true when
    // the mix is still near 0.
    EXPECT_LT(shown.onMix(), 0.5);
    EXPECT_GE(msUntil([&] { return shown.onMix() == 1.0; }, TOGGLE_TRANSITION_MS),
              TOGGLE_TRANSITION_MS * 3 / 4);
    EXPECT_EQ(shown.onMix(), 1.0);
    shown.click();
    msUntil([&] { return shown.onMix() == 0.0; }, TOGGLE_TRANSITION_MS);
    EXPECT_EQ(shown.onMix(), 0.0);
}

TEST(SectionChevron, TurnsOverAHundredAndFiftyMillisecondsAndSitsStillOffScreen) {
    // The angle is 0 for a closed section and 90 for an open one.
    PropertySection hidden("Size", false);
    EXPECT_EQ(hidden.chevronAngle(), 0.0);
    hidden.setOpen(true);
    EXPECT_EQ(hidden.chevronAngle(), 90.0) << "nothing to watch: it is where its state says";

    PropertySection shown("Size", false);
    shown.show();
    shown.summary()->click();
    EXPECT_TRUE(shown.isOpen());
    EXPECT_TRUE(shown.body()->isVisible()) << "the body opens at once, only the chevron turns";
    // Less than half the turn right after the click shows that it is animated; the time measured
    // next shows that it lasts.
    EXPECT_LT(shown.chevronAngle(), 45.0);
    EXPECT_GE(msUntil([&] { return shown.chevronAngle() == 90.0; }, SECTION_CHEVRON_TURN_MS),
              SECTION_CHEVRON_TURN_MS * 3 / 4);
    EXPECT_EQ(shown.chevronAngle(), 90.0);
    shown.summary()->click();
    msUntil([&] { return shown.chevronAngle() == 0.0; }, SECTION_CHEVRON_TURN_MS);
    EXPECT_EQ(shown.chevronAngle(), 0.0);
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

// A label too long for the property row's label column showed its end
// ("dge 10 Z axis (-X, +Y)"): it is cut at its end, with the whole label as its tooltip.
TEST(PropertyRowLabel, ALongLabelIsCutAtItsEnd) {
    const QString label = QStringLiteral("Edge 10 Z axis (-X, +Y)");
    // The row has no parent, so the test owns it and deletes it at the end, together with the
    // labels inside.
    QWidget* row = propertyRow(label, new QLabel(QStringLiteral("value")));
    row->resize(260, 24);
    row->show();
    // The layout is applied through events, so the caption has its new width, and its cut text,
    // only after they are processed.
    QCoreApplication::processEvents();
    const auto* caption = row->findChild<ElidedLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->text().startsWith(QStringLiteral("Edge 10")));
    // Here the cut is at the end and marked with the single ellipsis character, unlike
    // truncateFromLeft(), which puts three dots at the front.
    EXPECT_TRUE(caption->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(caption->toolTip().contains(label));
    row->resize(600, 24);
    QCoreApplication::processEvents();
    // Widening brings the full text back, so the label has to keep the original and cut from that,
    // not from what it shows.
    EXPECT_EQ(caption->text(), label);
    delete row;
}

}  // namespace
}  // namespace tevro
