// The sections by object type, driven through their controls: cuts, 3D
// printer parts, screws, the cut-list flags, source materials, annotations,
// pictures and text boards.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include "app/panels/DropdownMenu.h"
#include "app/panels/HeightGrip.h"
#include "app/panels/NumberInput.h"
#include "app/panels/notify.h"
#include "core/records/writeObjectRecord.h"
#include "propertyFixture.h"
#include "recordedQuestions.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

using test::part;

// Tests the type-specific sections by working their controls and then reading the records back
// from the stores. The helpers find a control by its accessible name or text, operate it and let
// the event loop settle, since edits are applied and the panel rebuilt along the way. Widgets are
// therefore looked up again after an edit instead of being kept. Loading clears the undo history,
// so the step counts cover just the edits made since the last show().
struct Sections : test::PropertyFixture {
    void show(std::vector<ObjectRecord> records, std::vector<std::string> selected) {
        load(std::move(records), std::move(selected));
        showPanel();
    }
    template <class W>
    W* named(const QString& accessible) {
        for (W* w : panel().findChildren<W*>()) {
            // Controls that are hidden inside the panel are skipped, so null also means that
            // nothing by that name is on view.
            if (w->accessibleName() == accessible && w->isVisibleTo(&panel())) {
                return w;
            }
        }
        return nullptr;
    }
    NumberInput* number(const QString& accessible) { return numberField(accessible); }
    // Matches the exact text and returns null when there is no such box, which some tests use to
    // prove a flag is absent.
    QCheckBox* box(const QString& text) {
        for (QCheckBox* b : panel().findChildren<QCheckBox*>()) {
            if (b->text() == text) {
                return b;
            }
        }
        return nullptr;
    }
    void type(NumberInput* field, const QString& text) {
        // A fatal assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_NE(field, nullptr) << text.toStdString();
        field->startEditing();
        field->lineEdit()->setText(text);
        // Return commits the text. Setting it on the line edit alone would leave the record as it
        // was.
        test::sendKey(field->lineEdit(), Qt::Key_Return);
        settle();
    }
    void choose(QComboBox* select, const QString& value) {
        ASSERT_NE(select, nullptr);
        // The lookup goes by the item's data, not by the text shown: "25" finds the entry for 25
        // mm.
        const int index = select->findData(value);
        select->setCurrentIndex(index);
        // Qt emits activated() only for a user's choice, so changing the index from code has to be
        // followed by the signal.
        Q_EMIT select->activated(index);
        settle();
    }
    bool hasLabel(const QString& text) {
        for (QLabel* l : panel().findChildren<QLabel*>()) {
            if (l->text() == text && l->isVisibleTo(&panel())) {
                return true;
            }
        }
        return false;
    }
};

Json cutsJson(std::vector<EdgeCut> cuts) { return edgeCutsJson(cuts); }

TEST_F(Sections, ABevelOnABoxEdgeTiesBToA) {
    // The stored cut starts uneven, 5 mm against 12 mm, so the check on B proves that it is
    // overwritten and not merely equal already.
    show({part("a", "lumber", {{"edgeCuts", cutsJson({{4, "chamfer45", 0.005, 0.012}})}})}, {"a"});
    type(number("A"), "8");
    const EdgeCut cut = record("a").as<LumberRecord>().edgeCuts.at(0);
    EXPECT_DOUBLE_EQ(cut.faceADist, 0.008);
    EXPECT_DOUBLE_EQ(cut.faceBDist, 0.008);
    // A 45° bevel has a single distance, so no field for B is offered.
    EXPECT_EQ(number("B"), nullptr);
}

TEST_F(Sections, TheAddMenusAppendABevelToABoxEdgeAndARoundToAnEnd) {
    show({part("a", "board")}, {"a"});
    auto* menu = panel().findChild<DropdownMenu*>();
    ASSERT_NE(menu, nullptr);
    // The menu's callback is called directly with the entry's value, here the edge number as text.
    menu->onSelect("3");
    settle();
    // A new bevel on a box edge starts at 10 mm on both faces, while a new rounding on an end
    // starts at 5 mm.
    EXPECT_EQ(record("a").as<BoardRecord>().edgeCuts, (std::vector<EdgeCut>{{3, "chamfer45", 0.01, 0.01}}));
    EXPECT_EQ(undoSteps(), 1);

    show({part("r", "roundBoard")}, {"r"});
    panel().findChild<DropdownMenu*>()->onSelect("1");
    settle();
    EXPECT_EQ(record("r").as<RoundBoardRecord>().roundEdgeCuts,
              (std::vector<EdgeCut>{{1, "round", 0.005, 0.005}}));
}

TEST_F(Sections, ARoundEndCutIsHeldToWhatTheOtherEndLeaves) {
    // The cylinder is 100 mm long and the cut on end 1 takes 90 mm of it, so end 0 may have 10 mm.
    // The typed 50 is held to that, and both distances of the rounding follow.
    show({part("c", "cylinder",
               {{"size", {{"x", 0.03}, {"y", 0.03}, {"z", 0.1}}},
                {"roundEdgeCuts", cutsJson({{0, "round", 0.005, 0.005}, {1, "cut", 0.005, 0.09}})}})},
         {"c"});
    for (NumberInput* a : panel().findChildren<NumberInput*>()) {
        if (a->displayButton()->accessibleName() == "A") {
            type(a, "50");
            // The loop must stop here: the edit rebuilds the panel, and the remaining pointers in
            // the list may no longer be valid.
            break;
        }
    }
    const auto& cuts = record("c").as<CylinderRecord>().roundEdgeCuts;
    EXPECT_NEAR(cuts.at(0).faceADist, 0.01, 1e-12);
    EXPECT_NEAR(cuts.at(0).faceBDist, 0.01, 1e-12);
}

TEST_F(Sections, EmptyingAPrinterPartsTextStoresText) {
    show({part("e", "extrude", {{"extrudeShape", "text"}, {"text", "Hi"}})}, {"e"});
    auto* field = named<QLineEdit>("Text");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    test::sendKey(field, Qt::Key_Backspace);
    // Leaving the field commits it. The empty text is replaced by the word "Text", and the whole
    // change is one undo step.
    field->clearFocus();
    settle();
    EXPECT_EQ(record("e").as<ExtrudeRecord>().text, "Text");
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Sections, AScrewShowsTheNearestLengthAndKeepsItsOffsetRange) {
    show({part("s", "screw", {{"screwLength", 0.0235}})}, {"s"});
    // 23.5 mm lies midway between the 22 and 25 mm entries, and the shorter one is shown.
    EXPECT_EQ(named<QComboBox>("Length")->currentText(), "22 mm");
    choose(named<QComboBox>("Length"), "25");
    EXPECT_DOUBLE_EQ(record("s").as<ScrewRecord>().screwLength, 0.025);

    show({part("s", "screw", {{"screwLength", 0.05}})}, {"s"});
    // For a 50 mm screw the offset is held between -15 and 65 mm, so 100 is stored as 65.
    type(number("Screw offset"), "100");
    EXPECT_DOUBLE_EQ(*record("s").as<ScrewRecord>().screwPosition, 0.065);
    // A leading minus subtracts from the present value: 65 - 100 = -35, which is then held at -15.
    type(number("Screw offset"), "-100");  // relative: 65 mm less 100 mm
    EXPECT_DOUBLE_EQ(*record("s").as<ScrewRecord>().screwPosition, -0.015);

    show({part("s", "screw", {{"screwLength", 0.05}, {"screwPosition", 0.08}})}, {"s"});
    auto* slider = panel().findChild<QSlider*>("screwOffsetSlider");
    ASSERT_NE(slider, nullptr);
    // The stored 80 mm lies beyond the usual 65, so the slider's range stretches to 2 × 80 = 160
    // steps. Showing the panel must not pull the stored offset back.
    EXPECT_EQ(slider->maximum(), 160);  // half millimetres
    EXPECT_EQ(slider->value(), 160);
    EXPECT_DOUBLE_EQ(*record("s").as<ScrewRecord>().screwPosition, 0.08);
}

TEST_F(Sections, TheCutListFlagsAreMixedOverTheSelectionAndAClickSetsAll) {
    show({part("a", "board", {{"noAggregated", true}}), part("b", "board")}, {"a", "b"});
    QCheckBox* exclude = box("Exclude from cut list");
    ASSERT_NE(exclude, nullptr);
    // One board carries the flag and the other does not, which gives the partial state. The click
    // then sets both instead of inverting each.
    EXPECT_EQ(exclude->checkState(), Qt::PartiallyChecked);
    exclude->click();
    settle();
    EXPECT_TRUE(record("a").noAggregated);
    EXPECT_TRUE(record("b").noAggregated);
    EXPECT_EQ(undoSteps(), 1);

    show({part("s", "screw"), part("t", "screw")}, {"s", "t"});
    EXPECT_NE(box("Exclude from cut list"), nullptr);
    // A selection of screws can be left out of the cut list but gets no reference flag.
    EXPECT_EQ(box("Cut list reference"), nullptr);
}

TEST_F(Sections, ASourceMaterialOfAnyOtherTypeIsListedAsPlywood) {
    show({part("b", "boolean",
               {{"vertices", Json::array()},
                {"faces", Json::array()},
                {"sourceMaterials",
                 {{{"type", "plywood"}, {"standardSize", {{"x", 0.9}, {"y", 0.012}, {"z", 1.8}}}}}}})},
         {"b"});
    // Both lines belong to one label, and metres become whole millimetres: 0.012 is shown as 12.
    EXPECT_TRUE(hasLabel("Type: Plywood\nStandard size: 900 × 12 × 1800 mm"));
}

TEST_F(Sections, AnnotationValuesAreClampedAndRoundedAsTyped) {
    show({part("p", "protractor")}, {"p"});
    type(number("Angle"), "200");
    EXPECT_DOUBLE_EQ(record("p").as<ProtractorRecord>().angle, 180);
    type(number("Angle"), "45.25");
    // The angle keeps its precision in the record and is rounded to a tenth only for display.
    EXPECT_DOUBLE_EQ(record("p").as<ProtractorRecord>().angle, 45.25);
    EXPECT_TRUE(number("Angle")->displayText().startsWith("45.3")) << number("Angle")->displayText().toStdString();
    type(number("Line width"), "0.2");
    EXPECT_DOUBLE_EQ(record("p").as<ProtractorRecord>().lineWidth, 0.5);
    // Unlike the angle, the line width is rounded before it is stored, and it has a lower limit of
    // 0.5.
    type(number("Line width"), "1.26");
    EXPECT_DOUBLE_EQ(record("p").as<ProtractorRecord>().lineWidth, 1.3);
}

TEST_F(Sections, TheSymbolKeepsFourCharactersAndTheOverriddenBillboardStillStores) {
    // Set before the panel is shown, so that the section can state that the setting overrides the
    // part's own flag.
    settings.setAnnotationBillboardMode(AnnotationBillboardMode::All);
    show({part("d", "dimension")}, {"d"});
    EXPECT_TRUE(hasLabel("Always facing the camera because \"Turn all\" is selected in Settings"));
    // The click still stores the part's flag even though the global mode already decides how it is
    // shown.
    box("Face camera")->click();
    settle();
    EXPECT_TRUE(record("d").as<DimensionRecord>().billboard);
    auto* symbol = panel().findChild<QLineEdit*>("dimensionSymbolField");
    ASSERT_NE(symbol, nullptr);
    symbol->setFocus();
    // Six characters are typed one key at a time and the first four remain. Losing the focus
    // stores them.
    typeText(symbol, "ABCDEF");
    symbol->clearFocus();
    settle();
    EXPECT_EQ(record("d").as<DimensionRecord>().symbol, "ABCD");
}

// Collects notifications while it is in scope. It registers its own address, so it has to
// unregister before it is destroyed.
struct CapturedToasts : ToastTarget {
    std::vector<std::string> messages;
    CapturedToasts() { registerToastTarget(this); }
    ~CapturedToasts() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions&) override {
        messages.push_back(message);
        return 1;
    }
};

TEST_F(Sections, AReplacedImageKeepsTheWidthAndAnEmptyFileLeavesThePicture) {
    std::optional<PictureData> answer = PictureData{"eJwDAAAAAAE=", "image/png", 2, "wide.png"};
    std::string error;
    // Both variables are captured by reference, so changing them later changes the answer to the
    // next click.
    hooks.openImageFile = [&](PictureFileAnswer done) { done(answer, error); };
    show({part("p", "picture", {{"size", {{"x", 0.4}, {"y", 0}, {"z", 0.4}}}})}, {"p"});
    panel().findChild<QPushButton*>("pictureReplaceButton")->click();
    settle();
    // The width stays at 0.4 and the height follows the new image's ratio: 0.4 / 2 = 0.2.
    EXPECT_EQ(record("p").size, (Vec3{0.4, 0, 0.2}));
    EXPECT_EQ(record("p").as<PictureRecord>().aspectRatio, 2);

    // Created only now, so the single message counted below belongs to the failed replacement.
    CapturedToasts toasts;
    answer.reset();
    error = "画像ファイルが空です";
    // The button is looked up again because the first replacement was an edit.
    panel().findChild<QPushButton*>("pictureReplaceButton")->click();
    settle();
    EXPECT_EQ(record("p").size, (Vec3{0.4, 0, 0.2}));
    ASSERT_EQ(toasts.messages.size(), 1u);
    EXPECT_EQ(toasts.messages[0], "Failed to replace picture\n画像ファイルが空です");
}

TEST_F(Sections, TheBackgroundKeepsItsColourAndReachesTheOtherBoards) {
    const Json pink = jsonRgba({1, 0.5, 0.5, 1});
    show({part("a", "textBoard", {{"backgroundColor", pink}}), part("b", "textBoard")},
         {"a", "b"});
    box("Show background")->click();
    settle();
    // Hiding the background only sets its alpha to 0; the red, green and blue values stay, so
    // showing it again can restore the same pink.
    EXPECT_EQ(record("a").as<TextBoardRecord>().backgroundColor, (ColorRgba{1, 0.5, 0.5, 0}));
    box("Show background")->click();
    settle();
    EXPECT_EQ(record("a").as<TextBoardRecord>().backgroundColor, (ColorRgba{1, 0.5, 0.5, 1}));
    // The second board started without this colour, so the edit hands the whole background to the
    // selection and not just its alpha.
    EXPECT_EQ(record("b").as<TextBoardRecord>().backgroundColor, (ColorRgba{1, 0.5, 0.5, 1}));
}

TEST_F(Sections, ATextBoardsLinksAreListedOnceAndOpenedOnlyAfterTheQuestion) {
    std::vector<std::string> opened;
    hooks.openExternal = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // Keeps each question pending until the test answers it, which allows a look at the state in
    // between.
    test::RecordedQuestionHost questions;
    show({part("t", "textBoard", {{"text", "no links"}})}, {"t"});
    EXPECT_FALSE(hasLabel("Open link"));
    show({part("t", "textBoard",
               {{"text", "https://a.example/x https://a.example/x file:///etc/passwd mailto:a@b"}})},
         {"t"});
    std::vector<QPushButton*> links;
    for (QPushButton* b : panel().findChildren<QPushButton*>()) {
        if (b->text().startsWith("http")) {
            links.push_back(b);
        }
    }
    // The address stands twice in the text and still yields one button.
    ASSERT_EQ(links.size(), 1u);
    links[0]->click();
    // The click alone opens nothing; it only raises the question that shows the full address.
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(questions.shown.size(), 1u);
    EXPECT_EQ(questions.shown[0].message,
              "Open the following link in your browser?\n\nhttps://a.example/x");
    answerPendingQuestion(true);
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/x"});
}

// The grip at the text area's corner drags its height, never below three rows;
// the height survives the panel being built anew after an edit.
TEST_F(Sections, TheCommentTextGrowsByItsGripKeepsThatHeightAndNeverShrinksBelowItsStart) {
    show({part("c", "comment")}, {"c"});
    auto* area = panel().findChild<QPlainTextEdit*>();
    ASSERT_NE(area, nullptr);
    auto* grip = area->findChild<HeightGrip*>();
    ASSERT_NE(grip, nullptr);
    const int start = area->height();
    EXPECT_GE(start, 64);
    // Captured by reference, so after grip is pointed at the rebuilt panel's grip the same lambda
    // drags the new one.
    const auto drag = [&](int dy) {
        const QPoint at = grip->rect().center();
        const QPoint global = grip->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(grip, &press);
        // In Qt a move event names no button as its cause, but still lists the left one as held,
        // which is what marks it as a drag.
        QMouseEvent move(QEvent::MouseMove, at + QPoint(0, dy), global + QPoint(0, dy), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(grip, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, at + QPoint(0, dy), global + QPoint(0, dy),
                            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(grip, &release);
        QApplication::processEvents();
    };
    drag(40);
    EXPECT_EQ(area->height(), start + 40);
    EXPECT_EQ(grip->geometry().bottomRight(), area->rect().bottomRight() - QPoint(1, 1))
        << "the grip follows the corner";
    EXPECT_EQ(undoSteps(), 0) << "resizing edits nothing";

    // A QPointer becomes null when its widget is deleted. A plain pointer could compare equal if
    // the new text area were allocated at the old address.
    const QPointer<QPlainTextEdit> first = area;
    type(number("Font size"), "30");  // the panel is built anew after an edit
    area = panel().findChild<QPlainTextEdit*>();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area, first.data());
    EXPECT_EQ(area->height(), start + 40) << "the chosen height stays";
    // The earlier grip was a child of the replaced text area and must not be used any more.
    grip = area->findChild<HeightGrip*>();
    drag(-200);
    // From start + 40, a drag of -200 would go far below the start height and stops there, so the
    // lower limit survives the rebuild along with the chosen height.
    EXPECT_EQ(area->height(), start);
}

}  // namespace
}  // namespace tevro
