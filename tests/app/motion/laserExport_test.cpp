// The laser export dialog driven through its controls with a fake save dialog,
// and the deflection dialog's fields, selection take-over and species list;
// each dialog's picture against its golden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "../../core/motion/laserFixtures.h"
#include "app/motion/DeflectionDialog.h"
#include "app/motion/LaserExportDialog.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/notify.h"
#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/project/AppDialogStore.h"
#include "host/bridgeTesting.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

using namespace laserTest;

// The value is committed by Return. Setting the text alone would leave the dialog's parameters as
// they were.
void type(NumberInput* input, const QString& text) {
    input->startEditing();
    input->lineEdit()->setText(text);
    test::sendKey(input->lineEdit(), Qt::Key_Return);
}

// The delta is Qt's angle delta, where 120 is one notch of a common wheel and a positive value
// turns away from the user. The pixel delta stays empty, so the widget has to work from the angle.
void wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A root-styled frame for the pictures, as the window's content is.
std::unique_ptr<QWidget> pictureFrame(int width, int height) {
    auto frame = std::make_unique<QWidget>();
    // The property is set before the frame is first shown, because style sheet rules that select
    // on a property are matched when the style is applied.
    frame->setProperty("tevroRole", "root");
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->resize(width, height);
    frame->show();
    return frame;
}

// Sets a language for one scope and restores the earlier one at its end, also when an ASSERT
// leaves the test early. It has to be a named variable, as a temporary would restore the language
// at once.
class Language {
  public:
    explicit Language(const char* language) { I18n::getInstance().setLanguage(language); }
    ~Language() { I18n::getInstance().setLanguage(_before); }

  private:
    // Member initializers run before the constructor's body, so this reads the old language before
    // setLanguage replaces it.
    std::string _before = I18n::getInstance().language();
};

class LaserDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(1200, 900);
        window.show();
        // Part sizes and positions are in metres, while the boards below are given in millimetres.
        // The first board carries two parts, one of them with a hole, and the second board carries
        // one.
        holed = pieceWith({{boardWithHole(), {0.05, 0, 0.1}}, {plyBoard("p", 0.2, 0.4), {0.4, 0, 0.2}}});
        second = pieceWith({{plyBoard("q", 0.3, 0.3), {0, 0, 0}}});
        // The targets only borrow the cut lists, so holed and second must live as long as pieces
        // is in use.
        pieces = {{"Plywood (1)", "Plywood", 1, 1820, 910, holed.get()},
                  {"Plywood (2)", "Plywood", 2, 1820, 910, second.get()}};
    }
    // A Qt parent deletes its children, so the dialog has to go before its parent. Otherwise both
    // the parent and the unique_ptr would delete it.
    void TearDown() override { dialog.reset(); }
    // Builds a new dialog and shows it, replacing an earlier one, so a reference from a previous
    // call is no longer valid. The services read pieces, answer and error when they are called,
    // which lets a test change these after opening.
    LaserExportDialog& open(QWidget* parent = nullptr) {
        LaserExportServices services{dialogs, [this] { return pieces; }, [] { return "Shelf"; },
                                     [this](const std::string& text, const std::string& base,
                                            const std::string& filter, const std::string& ext,
                                            FileAnswer<std::string> done) {
                                         saved.push_back({text, base, filter, ext});
                                         // The answer comes before the save call returns, so
                                         // exportFile has run to its end when the test checks the
                                         // outcome.
                                         done(answer, error);
                                     }};
        dialog = std::make_unique<LaserExportDialog>(std::move(services), parent ? parent : &window);
        reopen();
        return *dialog;
    }
    // Hiding first makes the second setVisible a real change. On a dialog that is already visible
    // it would do nothing, and the reset that belongs to opening would not run.
    void reopen() {
        dialogs.openLaserExport();
        dialog->setVisible(false);
        dialog->setVisible(true);
    }
    struct Saved {
        std::string text, base, filter, ext;
    };

    LocalStorage storage;
    AppDialogStore dialogs{storage};
    QWidget window;
    std::unique_ptr<CutListBase> holed, second;
    std::vector<LaserTarget> pieces;
    // An empty optional stands for a save dialog closed without a path. A failure is told by a
    // text in error instead.
    std::optional<std::string> answer = std::string("/tmp/Shelf_Plywood_1.svg");
    std::string error;
    std::vector<Saved> saved;
    std::unique_ptr<LaserExportDialog> dialog;
};

TEST_F(LaserDialogTest, EveryOpeningStartsFromTheDefaults) {
    const Language english("en");
    LaserExportDialog& d = open();
    // Target, format, margin, kerf and zoom are all moved off their defaults, so a value that
    // reopening forgets to reset shows up in the checks below.
    d.chooseTarget(1);
    d.chooseFormat("dxf");
    d.setMargin(12);
    d.setKerf(0.3);
    d.preview()->setZoom(2);
    reopen();
    EXPECT_EQ(d.selectedIndex(), 0);
    EXPECT_EQ(d.format(), "svg");
    EXPECT_EQ(d.params().marginMm, 5);
    EXPECT_EQ(d.params().kerfMm, 0.15);
    EXPECT_EQ(d.preview()->zoom(), 1);
    EXPECT_FALSE(d.emptyStateShown());
    // The target holds 1820 by 910, and the text turns the two round.
    EXPECT_EQ(d.boardSizeText(), "910 × 1820 mm") << "width first";
    EXPECT_EQ(d.partCountText(), "2 pcs");
    EXPECT_EQ(d.cutLengthText(), "3,401 mm");
    EXPECT_EQ(d.overflowText(), "");
    EXPECT_EQ(d.formatHintText(), "xTool / Glowforge / LightBurn");
    d.chooseFormat("dxf");
    EXPECT_EQ(d.formatHintText(), "Trotec / RDWorks (industrial machines)");
}

// The margin keeps whole millimetres from 0 to 20, and the kerf keeps hundredths from 0 to 0.5. So
// 7.6 becomes 8 and 0.123 becomes 0.12, while 30 and 2 stop at the upper bounds 20 and 0.5.
TEST_F(LaserDialogTest, TypedAndSlidValuesKeepToTheirGrids) {
    LaserExportDialog& d = open();
    struct Case {
        bool margin;
        QString typed;
        double stored;
    };
    for (const Case& c : {Case{true, "7.6", 8}, Case{true, "30", 20}, Case{true, "0.4", 0},
                          Case{false, "0.123", 0.12}, Case{false, "2", 0.5}}) {
        type(c.margin ? d.marginInput() : d.kerfInput(), c.typed);
        EXPECT_DOUBLE_EQ(c.margin ? d.params().marginMm : d.params().kerfMm, c.stored)
            << c.typed.toStdString();
        const QSlider* slider = c.margin ? d.marginSlider() : d.kerfSlider();
        // Sliders hold whole numbers, so a kerf of 0.12 mm is position 12. lround is needed
        // because 0.12 / 0.01 may come out just beside 12 in floating point.
        EXPECT_EQ(slider->value(), std::lround(c.stored / (c.margin ? 1 : 0.01)))
            << "the slider shows " << c.typed.toStdString();
    }
    d.kerfSlider()->setValue(7);
    EXPECT_DOUBLE_EQ(d.params().kerfMm, 0.07);
    d.marginSlider()->setValue(3);
    EXPECT_DOUBLE_EQ(d.params().marginMm, 3);
    EXPECT_EQ(d.marginSlider()->maximum(), 20);
    // Position 50 in hundredths of a millimetre is the kerf's upper bound of 0.5 mm.
    EXPECT_EQ(d.kerfSlider()->maximum(), 50);
    // The setter clamps as well, so the bound does not depend on the input field or the slider.
    d.setMargin(400);
    EXPECT_DOUBLE_EQ(d.params().marginMm, 20);
}

TEST_F(LaserDialogTest, ZoomStopsAtItsBoundsAndFollowsCtrlWheel) {
    LaserExportDialog& d = open();
    LaserPreview* p = d.preview();
    // More clicks than the way to the bound needs. Once the button is disabled, click() does
    // nothing, so the surplus is harmless.
    for (int i = 0; i < 10; ++i) {
        p->zoomOutButton()->click();
    }
    EXPECT_DOUBLE_EQ(p->zoom(), 0.5);
    EXPECT_FALSE(p->zoomOutButton()->isEnabled());
    EXPECT_EQ(p->zoomResetButton()->text(), "50%");
    for (int i = 0; i < 40; ++i) {
        p->zoomInButton()->click();
    }
    EXPECT_DOUBLE_EQ(p->zoom(), 4);
    EXPECT_FALSE(p->zoomInButton()->isEnabled());
    p->zoomResetButton()->click();
    EXPECT_DOUBLE_EQ(p->zoom(), 1);
    // With Ctrl held, each notch changes the zoom by 0.1: 1 goes to 1.1, and two notches back lead
    // over 1 to 0.9.
    wheel(p, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(p->zoom(), 1.1);
    wheel(p, -120, Qt::ControlModifier);
    wheel(p, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(p->zoom(), 0.9);
    wheel(p, 120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(p->zoom(), 0.9) << "the plain wheel scrolls";
    d.chooseTarget(1);
    EXPECT_DOUBLE_EQ(p->zoom(), 1) << "a new board starts at 100 %";
}

TEST_F(LaserDialogTest, PreviewPansByDraggingWithinItsContent) {
    LaserExportDialog& d = open();
    LaserPreview* p = d.preview();
    // Lets the layout settle, since the pan limits below are computed from the preview's real
    // width and height.
    QApplication::processEvents();
    // The press can go to another widget, but the move and the release go to the preview. This is
    // what lets the last part press on the zoom bar and then move over the preview.
    const auto drag = [p](QWidget* pressed, QPoint from, QPoint to) {
        test::sendMouse(pressed, QEvent::MouseButtonPress, Qt::LeftButton, from);
        test::sendMouse(p, QEvent::MouseMove, Qt::LeftButton, to);
        test::sendMouse(p, QEvent::MouseButtonRelease, Qt::LeftButton, to);
    };
    p->setZoom(2);
    // The pointer moves 50 left and 20 up, and the pan grows by the same amounts: it is the offset
    // into the content, so it runs against the pointer. The next drag, 10 right and 10 down,
    // brings it back to (40, 10).
    drag(p, {200, 100}, {150, 80});
    EXPECT_EQ(p->pan(), QPointF(50, 20)) << "the content follows the pointer";
    drag(p, {150, 80}, {160, 90});
    EXPECT_EQ(p->pan(), QPointF(40, 10));
    drag(p, {10, 10}, {5000, 5000});
    EXPECT_EQ(p->pan(), QPointF(0, 0)) << "never past the content's edge";
    drag(p, {5000, 5000}, {-5000, -5000});
    // At zoom 2 the sheet is twice the preview's width, and its height follows from the board's
    // 910 : 1820. The largest pan is the content's size less the visible size, which leaves
    // exactly one preview width across.
    const double sheetHeight = 2 * p->width() * 910.0 / 1820;
    EXPECT_EQ(p->pan(), QPointF(p->width(), sheetHeight - p->height()));
    test::sendMouse(p, QEvent::MouseMove, Qt::NoButton, {0, 0});
    EXPECT_EQ(p->pan(), QPointF(p->width(), sheetHeight - p->height())) << "released";

    // A press on the zoom bar, between its buttons, is not a drag.
    drag(p, {10, 10}, {5000, 5000});
    QWidget* bar = p->zoomInButton()->parentWidget();
    // The pan was just brought to zero, so a press on the bar that did start a drag would show as
    // a pan above zero when the pointer moves up and left.
    drag(bar, {1, 1}, {0, 0});
    EXPECT_EQ(p->pan(), QPointF(0, 0));
}

TEST_F(LaserDialogTest, EmptyStateWithoutBoardsAndTheCorrectedHints) {
    pieces.clear();
    for (const char* language : {"en", "ja"}) {
        // The language is set before the dialog is built, so its texts are made in that language
        // on each pass.
        const Language lang(language);
        LaserExportDialog& d = open();
        EXPECT_TRUE(d.emptyStateShown());
        EXPECT_FALSE(d.exportEnabled());
        // Called directly, past the disabled button, to show that exportFile itself does nothing
        // without a board: the save service is never reached.
        d.exportFile();
        EXPECT_TRUE(saved.empty());
        const bool en = std::string(language) == "en";
        EXPECT_EQ(d.kerfHintText().toStdString(),
                  en ? "Outward offset applied to every part outline. Enter half the width your "
                       "laser burns away."
                     : "パーツ外形を外側へ広げる量です。レーザーが焼き切る幅の半分を入力してください。");
        EXPECT_EQ(d.marginHintText().toStdString(),
                  en ? "Clamp / alignment margin from the board edge. Parts are placed inside it; "
                       "parts that do not fit are reported."
                     : "板の端から内側に確保するクランプ・位置決め用余白。パーツはこの内側に配置され、"
                       "入りきらないパーツは警告されます");
    }
}

// The toasts the dialog shows, instead of the window's toast stack.
class ToastLog : public ToastTarget {
  public:
    // Registration lasts exactly as long as the object, so no toast can be sent to a log that is
    // gone.
    ToastLog() { registerToastTarget(this); }
    ~ToastLog() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions& options) override {
        // A toast without a severity counts as Info. The number returned is the count so far, so
        // the first toast gets 1.
        shown.push_back({message, options.severity.value_or(ToastSeverity::Info)});
        return int(shown.size());
    }
    struct Toast {
        std::string message;
        ToastSeverity severity;
        // Lets whole vectors of toasts be compared, which checks their number, order, text and
        // severity at once.
        bool operator==(const Toast&) const = default;
    };
    std::vector<Toast> shown;
};

TEST_F(LaserDialogTest, ExportSavesTheChosenFormatAndClosesOnlyOnSuccess) {
    const Language english("en");
    LaserExportDialog& d = open();
    ToastLog toasts;
    struct Case {
        const char* format;
        std::optional<std::string> answer;
        std::string error;
        bool closes;
        std::vector<ToastLog::Toast> toasts;
    };
    // The three outcomes of a save are no path, a failure and success. Only the last closes the
    // dialog, and the first shows no toast at all.
    const std::vector<Case> cases = {
        {"svg", std::nullopt, "", false, {}},
        {"dxf", "/tmp/x.dxf", "disk full", false, {{"Save failed: disk full", ToastSeverity::Error}}},
        {"dxf", "/tmp/x.dxf", "", true, {{"DXF saved: /tmp/x.dxf", ToastSeverity::Success}}},
    };
    for (const Case& c : cases) {
        toasts.shown.clear();
        // Each case starts from a fresh opening, as a successful one closes the dialog. The
        // settings are made afterwards, because opening resets them.
        reopen();
        d.chooseTarget(0);
        d.chooseFormat(c.format);
        // 7 differs from the default of 5, so the comparison of the saved text fails if the export
        // ignores the dialog's margin. The kerf stays at its default of 0.15.
        d.setMargin(7);
        answer = c.answer;
        error = c.error;
        saved.clear();
        d.exportFile();
        ASSERT_EQ(saved.size(), 1u) << c.format;
        // The suggested name joins the project's name, the material and the board's number:
        // "Shelf", "Plywood" and 1.
        EXPECT_EQ(saved[0].base, "Shelf_Plywood_1");
        EXPECT_EQ(saved[0].ext, c.format);
        EXPECT_EQ(saved[0].filter, std::string(c.format) == "svg" ? "SVG file" : "DXF file");
        const LaserTarget& target = pieces[0];
        EXPECT_EQ(saved[0].text, std::string(c.format) == "svg"
                                     ? buildSheetSvg(target, {7, 0.15})
                                     : buildSheetDxf(target, {7, 0.15}));
        // The store's flag decides whether the dialog counts as open, so closing is checked there
        // and not on the widget.
        EXPECT_EQ(dialogs.state().laserExportOpen, !c.closes) << c.format << c.error;
        EXPECT_FALSE(d.saving());
        if (!c.closes) {
            EXPECT_EQ(d.params().marginMm, 7) << "the settings stay";
        }
        EXPECT_EQ(toasts.shown, c.toasts) << c.format << c.error;
    }
}

TEST_F(LaserDialogTest, BoxTakesItsShareOfTheWindow) {
    struct Case {
        int width, height;
        bool contentFits;
    };
    // The width is 92 % of the window but at most 960: 1200 gives 1104 and is cut to 960, while
    // 800 gives 736. The height may reach 88 %, so 900 allows 792 and 1800 allows 1584. Only the
    // tallest window leaves the box shorter than its limit.
    for (const Case& c : {Case{1200, 900, false}, Case{800, 600, false}, Case{1200, 1800, true}}) {
        window.resize(c.width, c.height);
        LaserExportDialog& d = open();
        QApplication::processEvents();
        const QRect box = d.modal()->box()->geometry();
        EXPECT_EQ(box.width(), std::min(960, int(c.width * 0.92))) << c.width;
        EXPECT_LE(box.height(), int(c.height * 0.88)) << c.height;
        if (c.contentFits) {
            EXPECT_LT(box.height(), int(c.height * 0.88)) << "as tall as its content";
            EXPECT_GT(box.height(), c.height / 3);
        } else {
            EXPECT_EQ(box.height(), int(c.height * 0.88)) << c.height;
        }
    }
}

TEST_F(LaserDialogTest, BoardWithAHoleMatchesItsPicture) {
    const Language english("en");
    const test::ThemedInterface themed(Theme::Light);
    const auto frame = pictureFrame(1100, 900);
    open(frame.get());
    QApplication::processEvents();
    EXPECT_TRUE(test::matchesGolden(frame->grab().toImage(),
                                    "app/motion/data/laserExportDialog.png",
                                    test::WIDGET_PICTURE.withBudget(300)));
    // The frame is this dialog's parent and dies at the end of the test, before TearDown, so the
    // dialog must be released here.
    dialog.reset();
}

class DeflectionDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(1200, 900);
        window.show();
    }
    // The service's language is separate from the interface language that Language sets. It picks
    // the starting values, such as 910 mm for "ja" and 914.4 mm for "en", so a test that also
    // checks texts sets both.
    DeflectionDialog& open(const char* language = "ja", QWidget* parent = nullptr) {
        DeflectionServices services{dialogs, [this] { return selection; }, language};
        dialog = std::make_unique<DeflectionDialog>(std::move(services), parent ? parent : &window);
        show();
        return *dialog;
    }
    // Counts as a new opening on the same dialog: the selection is read again, while values it
    // does not supply stay as they were.
    void show() {
        dialogs.openDeflection();
        dialog->setVisible(false);
        dialog->setVisible(true);
    }
    LocalStorage storage;
    AppDialogStore dialogs{storage};
    QWidget window;
    // Borrowed pointers to records owned by the test. They must be valid whenever the dialog is
    // shown, as the list is read then.
    std::vector<const ObjectRecord*> selection;
    std::unique_ptr<DeflectionDialog> dialog;
};

TEST_F(DeflectionDialogTest, JapaneseDefaultsExceedAndTheSwapBringsThemWithin) {
    const Language japanese("ja");
    DeflectionDialog& d = open();
    EXPECT_EQ(d.input().lengthMm, 910);
    EXPECT_EQ(d.input().loadKg, 10);
    EXPECT_EQ(d.input().youngGpa, 7.4);
    EXPECT_EQ(d.resultText(), "4.1 mm");
    EXPECT_EQ(d.allowableText(), "3.8 mm");
    EXPECT_TRUE(d.exceeded());
    EXPECT_EQ(d.badgeText().toStdString(), "たわみが許容範囲を超えています");
    // The drawn sag is the deflection as a share of the length, scaled to 320 pixels: 4.0898 / 910
    // * 320 is about 1.44.
    EXPECT_NEAR(d.diagram()->sagPx(), 4.0898 / 910 * 320, 1e-3);
    // Swapping 89 by 19 sets the board on edge. Stiffness grows with the width and the cube of the
    // thickness, so the sag falls by (89 / 19)², about 22 times: 4.09 mm becomes about 0.19 and is
    // shown as 0.2.
    d.swapSection();
    EXPECT_EQ(d.input().widthMm, 19);
    EXPECT_EQ(d.resultText(), "0.2 mm");
    EXPECT_FALSE(d.exceeded());
    EXPECT_EQ(d.badgeText().toStdString(), "許容範囲内です");
    d.setLoadKg(0);
    EXPECT_EQ(d.resultText(), "0.0 mm");
    EXPECT_EQ(d.diagram()->sagPx(), 0);
}

// The easing is stepped by hand, so a busy machine cannot skip its middle.
TEST_F(DeflectionDialogTest, TheBeamEasesToItsNewLine) {
    DeflectionDialog& d = open();
    DeflectionDiagram* diagram = d.diagram();
    ASSERT_TRUE(test::waitUntil([&] { return diagram->isVisible(); }, 2000));
    QVariantAnimation* ease = diagram->beamEase();
    // One point of the curve stands for the whole line. Its y grows downwards, so a bent beam has
    // a larger value than the straight one.
    const auto midY = [&] { return diagram->shownBeam()[20].y; };
    const double bent = midY();
    const std::vector<DiagramPoint> bentLine = diagram->shownBeam();
    const std::vector<DiagramPoint> straight = deflectionPoints(d.input().support, d.input().load, 0);
    ASSERT_GT(bent, straight[20].y);

    d.setLoadKg(0);
    ASSERT_EQ(ease->state(), QAbstractAnimation::Running);
    // Pausing at once stops real time from moving the animation. From here only setCurrentTime
    // does, which still updates the shown line.
    ease->pause();
    // Share of the way at each time: the browser's "ease" curve gives 0.802 at half time.
    struct Step {
        int ms;
        double share;
    };
    for (const Step& s : {Step{0, 0}, Step{125, 0.802}, Step{DeflectionDiagram::BEAM_EASE_MS, 1}}) {
        ease->setCurrentTime(s.ms);
        EXPECT_NEAR(midY(), bent + (straight[20].y - bent) * s.share, 0.01 * bent) << s.ms;
    }
    EXPECT_EQ(diagram->shownBeam(), straight) << "it settles on the new line";

    // A change while easing starts from where the line is, not from either end.
    d.setLoadKg(10);
    ease->pause();
    ease->setCurrentTime(125);
    const double halfway = midY();
    // The new load arrives while the line is halfway back. The easing has to take the shown line
    // as its start, or the beam would jump.
    d.setLoadKg(20);
    ease->pause();
    EXPECT_DOUBLE_EQ(midY(), halfway) << "no jump";
    ease->setCurrentTime(DeflectionDiagram::BEAM_EASE_MS);
    // 70 is the y of the unloaded line at this point, so only the part beyond it doubles when the
    // load goes from 10 to 20 kg.
    EXPECT_DOUBLE_EQ(midY(), 70 + 2 * (bent - 70)) << "twice the load, twice the sag";

    // Opening snaps to the line, so the first picture shows it settled.
    ObjectRecord board = newObjectRecord(ObjectType::Board);
    board.size = {0.6, 0.018, 0.9};
    selection = {&board};
    show();
    EXPECT_NE(ease->state(), QAbstractAnimation::Running);
    const DeflectionResult r = computeDeflection(d.input());
    EXPECT_EQ(diagram->shownBeam(),
              deflectionPoints(d.input().support, d.input().load,
                               deflectionSagPx(r.deflectionMm, d.input().lengthMm)));
    // The board's sizes give another line than the defaults, so the match above cannot come from
    // the old line still being shown.
    EXPECT_NE(diagram->shownBeam(), bentLine);
}

TEST_F(DeflectionDialogTest, SizesComeFromOneSelectedBoardAtEachOpening) {
    ObjectRecord board = newObjectRecord(ObjectType::Board);
    // The sizes are in metres and are read as width, thickness and length, which gives 600, 18 and
    // 900 mm.
    board.size = {0.6, 0.018, 0.9};
    ObjectRecord other = board;
    DeflectionDialog& d = open();
    EXPECT_EQ(d.input().widthMm, 89);
    selection = {&board};
    show();
    EXPECT_NEAR(d.input().widthMm, 600, 1e-9);
    EXPECT_NEAR(d.input().thicknessMm, 18, 1e-9);
    EXPECT_NEAR(d.input().lengthMm, 900, 1e-9);
    d.setLoadKg(3);
    // 100 differs from the board's 600, so the check after the next opening can tell a kept size
    // from one read again.
    d.setWidthMm(100);
    selection = {&board, &other};
    show();
    EXPECT_EQ(d.input().widthMm, 100) << "two objects keep the previous sizes";
    EXPECT_EQ(d.input().loadKg, 3) << "the load is never reset";
}

TEST_F(DeflectionDialogTest, SpeciesSetsTheModulusAndATypedModulusKeepsTheSpecies) {
    const Language english("en");
    DeflectionDialog& d = open("en");
    // The English default is 36 inches, and 36 * 25.4 is 914.4 mm.
    EXPECT_NEAR(d.input().lengthMm, 914.4, 1e-9);
    EXPECT_EQ(d.speciesList()->currentIndex(), DEFAULT_SPECIES_INDEX);
    d.chooseSpecies(0);
    EXPECT_EQ(d.input().youngGpa, 21.6);
    EXPECT_EQ(d.speciesList()->currentText(), "Ipe");
    // A typed modulus overrides the number alone. The list goes on naming the species chosen last,
    // so its text need not match the modulus in use.
    type(d.youngInput(), "10");
    EXPECT_EQ(d.input().youngGpa, 10);
    EXPECT_EQ(d.speciesList()->currentText(), "Ipe");
}

TEST_F(DeflectionDialogTest, JapaneseDefaultsMatchTheirPicture) {
    const Language japanese("ja");
    const test::ThemedInterface themed(Theme::Light);
    const auto frame = pictureFrame(900, 900);
    open("ja", frame.get());
    QApplication::processEvents();
    EXPECT_TRUE(test::matchesGolden(frame->grab().toImage(), "app/motion/data/deflectionDialog.png",
                                    test::WIDGET_PICTURE.withBudget(300)));
    // As in the laser picture test, the dialog has to go before the local frame that is its
    // parent.
    dialog.reset();
}

}  // namespace
}  // namespace tevro
