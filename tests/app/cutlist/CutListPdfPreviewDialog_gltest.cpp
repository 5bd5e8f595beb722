// The PDF preview dialog scripted: the suggested orientation, the debounced
// rendering, the remembered paper, the table boxes, the information line, the
// zoom, a cancelled save and Escape.
#include "app/cutlist/CutListPdfPreviewDialog.h"
#include "app/cutlist/CutListView.h"
#include "app/cutlist/CutListViewManager.h"
#include "app/cutlist/exportCutListPdf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "../../core/cutlist/cutListFixtures.h"
#include "../../core/geometry/debianFonts.h"
#include "../project/projectTesting.h"
#include "app/panels/Modal.h"
#include "app/panels/TimerSource.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/geometry/FontManager.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

using namespace cutlistTest;

// The size of both fixture parts. Its 2.4 is the long stock for which the dialog is expected to
// suggest landscape.
const Vec3 LONG_TWO_BY_FOUR{0.089, 0.038, 2.4};

// The project world is a base class, so its stores, files, toasts and paths are at hand as
// members. The dialog's delays run on manual timers that move only when a test advances them, so a
// test can stop one millisecond before a rendering is due.
class PdfPreviewDialogTest : public ::testing::Test, public test::ProjectWorld {
  protected:
    static void SetUpTestSuite() { test::loadDebianFontsNow(); }
    void SetUp() override {
        I18n::getInstance().setLanguage("en");
        design.objects.appendRecordsNoHistory(
            {lumber("a", 2.0, LONG_TWO_BY_FOUR), lumber("b", 1.1, LONG_TWO_BY_FOUR)});
        // Builds the list straight from the objects, as most of these tests have no cut list view
        // that would do it.
        manager.CreateItemList(design.objects.objects(), false);
    }
    // The language lives in a singleton that outlasts the test, so English would otherwise carry
    // over into tests that run later in the same program.
    void TearDown() override { I18n::getInstance().setLanguage("ja"); }

    // Advancing by the whole delay lets the first rendering happen, so a test starts with
    // renderCount() at 1. The window is the parent but also a fixture member, so it outlasts the
    // dialog a test holds.
    std::unique_ptr<CutListPdfPreviewDialog> open() {
        window.resize(1400, 900);
        window.show();
        auto dialog = std::make_unique<CutListPdfPreviewDialog>(
            CutListPdfPreviewServices{manager, settings, files, &timers}, "Shelf", &window);
        dialog->show();
        timers.advance(CutListPdfPreviewDialog::DEBOUNCE_MS);
        return dialog;
    }
    static QAbstractButton* radio(CutListPdfPreviewDialog& dialog, const char* name) {
        return dialog.modal()->findChild<QRadioButton*>(name);
    }

    // Dialogs are given the address of these timers, so they belong to the fixture and not to
    // open().
    ManualTimerSource timers;
    CutListViewManager manager{design, cutList};
    QWidget window;
};

TEST_F(PdfPreviewDialogTest, LongStockOpensInLandscapeAndPortraitRendersOnceAfterTheDebounce) {
    auto dialog = open();
    EXPECT_EQ(dialog->orientation(), PdfOrientation::Landscape);
    EXPECT_TRUE(radio(*dialog, "landscape")->isChecked());
    EXPECT_EQ(dialog->renderCount(), 1);
    radio(*dialog, "portrait")->click();
    // The dialog counts as rendering from the click on, although the delay is still running and
    // nothing new has been drawn.
    EXPECT_TRUE(dialog->rendering());
    // One millisecond short of the delay the count is still 1, and the last millisecond takes it
    // to 2.
    timers.advance(CutListPdfPreviewDialog::DEBOUNCE_MS - 1);
    EXPECT_EQ(dialog->renderCount(), 1);
    timers.advance(1);
    EXPECT_EQ(dialog->renderCount(), 2);
    EXPECT_EQ(dialog->orientation(), PdfOrientation::Portrait);
    // More time brings no further rendering, so one click costs one rendering.
    timers.advance(1000);
    EXPECT_EQ(dialog->renderCount(), 2);
    dialog.reset();
    // Portrait was picked by hand in the first dialog, yet a new one suggests landscape again. The
    // orientation is worked out at each opening, while the paper size is remembered.
    EXPECT_EQ(open()->orientation(), PdfOrientation::Landscape);
}

// A portrait page taller than the area: each resize of the area rebuilt the
// previews, which took the scroll bar away and back, which resized the area,
// and the pages were never on screen.
TEST_F(PdfPreviewDialogTest, PagesTallerThanTheAreaStayOnScreen) {
    auto dialog = open();
    radio(*dialog, "portrait")->click();
    timers.advance(CutListPdfPreviewDialog::DEBOUNCE_MS);
    for (int i = 0; i < 5; ++i) {
        dialog->modal()->findChild<QAbstractButton*>("zoomIn")->click();  // to 150 %
    }
    // Qt's processEvents() leaves out objects waiting in deleteLater(), so those deletions are
    // sent separately; otherwise a replaced page would stay alive and look unchanged. Twenty
    // rounds give a cycle of resizing and rebuilding time to come round again.
    const auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    settle();
    // The first settling lets the rebuilds caused by the zoom finish. The QPointer turns null when
    // its label is deleted, so a page rebuilt during the second settling shows up as null and not
    // as a dangling pointer.
    QPointer<QLabel> page = dialog->modal()->findChild<QLabel*>("page1");
    ASSERT_TRUE(page);
    settle();
    ASSERT_TRUE(page) << "built again without any change";
    EXPECT_TRUE(page->isVisible());
    auto* scroll = dialog->modal()->findChild<QScrollArea*>("previewPages");
    // Checks the test's own setup: a page that fitted the area would need no scroll bar, and the
    // loop could not start.
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height()) << "the case that looped";
    EXPECT_GT(page->width(), 100);
}

TEST_F(PdfPreviewDialogTest, LetterIsRememberedForTheNextOpeningAndForPrintMode) {
    auto dialog = open();
    radio(*dialog, "paper-letter")->click();
    // The paper is stored at the click itself, before the new rendering has run.
    EXPECT_EQ(settings.state().lastPaperSize, PaperSize::Letter);
    timers.advance(CutListPdfPreviewDialog::DEBOUNCE_MS);
    EXPECT_EQ(dialog->renderCount(), 2);
    // The first dialog is gone before the second is made, so the second can know the paper only
    // from the settings.
    dialog.reset();
    EXPECT_TRUE(radio(*open(), "paper-letter")->isChecked());
}

TEST_F(PdfPreviewDialogTest, EmptyTablesDisableTheirBoxesAndKeepTheirSetting) {
    auto dialog = open();
    auto* screws = dialog->modal()->findChild<QCheckBox*>("screw");
    ASSERT_NE(screws, nullptr);
    EXPECT_FALSE(screws->isEnabled());
    // The box is disabled because the design has no screws, but the stored choice stays true.
    // Writing false here would hide the table in a later design that does have screws.
    EXPECT_TRUE(settings.state().pdfSummaryToggles.screw);
    EXPECT_TRUE(dialog->modal()->findChild<QCheckBox*>("cutList")->isEnabled());
    // The unpainted lumber makes a paint table of its own.
    EXPECT_EQ(dialog->infoText().toStdString(),
              "Pages: " + std::to_string(dialog->drawingPageCount()) +
                  " pages + Material summary + Paint summary");
    // The box acts on both the setting and the line: the material summary drops out while the
    // paint summary stays.
    dialog->modal()->findChild<QCheckBox*>("cutList")->click();
    EXPECT_FALSE(settings.state().pdfSummaryToggles.cutList);
    EXPECT_EQ(dialog->infoText().toStdString(),
              "Pages: " + std::to_string(dialog->drawingPageCount()) + " pages + Paint summary");
}

ObjectRecord screwPart(const std::string& id) {
    ObjectRecord r = newObjectRecord(ObjectType::Screw);
    r.id = id;
    r.as<ScrewRecord>().screwLength = 0.025;
    return r;
}

// A small polygon named "Hinge", enough to give the parts table something to list.
ObjectRecord hingePart(const std::string& id) {
    ObjectRecord r = newObjectRecord(ObjectType::Polygon);
    r.id = id;
    r.name = "Hinge";
    r.size = {0.03, 0.02, 0.002};
    return r;
}

TEST_F(PdfPreviewDialogTest, BoxesFollowTheDesignWhileOpenAndTheLineListsWhatPrints) {
    auto dialog = open();
    auto* screws = dialog->modal()->findChild<QCheckBox*>("screw");
    auto* parts = dialog->modal()->findChild<QCheckBox*>("parts");
    EXPECT_TRUE(dialog->modal()->findChild<QCheckBox*>("paint")->isEnabled());
    EXPECT_FALSE(screws->isEnabled());
    EXPECT_FALSE(parts->isEnabled());
    // The design changes under the open dialog, and the checks follow without a timer step or an
    // event loop turn. The boxes must therefore be updated within this call.
    design.objects.appendRecordsNoHistory({screwPart("s1"), hingePart("h1")});
    EXPECT_TRUE(screws->isEnabled());
    EXPECT_TRUE(parts->isEnabled());
    const std::string pages = "Pages: " + std::to_string(dialog->drawingPageCount()) + " pages";
    EXPECT_EQ(dialog->infoText().toStdString(),
              pages + " + Material summary + Paint summary + Screw / nail summary + Parts summary");
    dialog->modal()->findChild<QCheckBox*>("paint")->click();
    EXPECT_FALSE(settings.state().pdfSummaryToggles.paint);
    EXPECT_EQ(dialog->infoText().toStdString(),
              pages + " + Material summary + Screw / nail summary + Parts summary");
    // Busy rendering: every box waits, whatever its table.
    radio(*dialog, "portrait")->click();
    EXPECT_FALSE(screws->isEnabled());
    timers.advance(CutListPdfPreviewDialog::DEBOUNCE_MS);
    EXPECT_TRUE(screws->isEnabled());
}

// The tables that do not fit under the drawing get pages of their own in the
// preview, named after the table they begin with.
TEST_F(PdfPreviewDialogTest, TablesPastTheDrawingAddPreviewPages) {
    std::vector<ObjectRecord> extra;
    for (int i = 0; i < 60; ++i) {
        extra.push_back(screwPart("s" + std::to_string(i)));
        // Lengths run from 0.010 to 0.069 in steps of 0.001, so the 60 screws are 60 different
        // kinds. With equal lengths they could be counted together in one row, and the table would
        // stay short.
        extra.back().as<ScrewRecord>().screwLength = 0.01 + 0.001 * i;
    }
    design.objects.appendRecordsNoHistory(extra);
    auto dialog = open();
    const auto pageNames = [&dialog] {
        std::vector<std::string> names;
        // Page labels are numbered from 1 without gaps, so the first name not found ends the list.
        for (int i = 1;; ++i) {
            auto* page = dialog->modal()->findChild<QLabel*>(QString("page%1").arg(i));
            if (!page) {
                return names;
            }
            names.push_back(page->accessibleName().toStdString());
        }
    };
    const std::vector<std::string> withScrews = pageNames();
    ASSERT_GT(withScrews.size(), std::size_t(dialog->drawingPageCount()));
    EXPECT_EQ(withScrews.back(), "Screw / nail summary (separate page)");
    dialog->modal()->findChild<QCheckBox*>("screw")->click();
    // With the screw table off the count falls back to the drawing pages, so the material and
    // paint tables fit under the drawing and the extra pages came from the screws.
    EXPECT_EQ(pageNames().size(), std::size_t(dialog->drawingPageCount()));
}

TEST_F(PdfPreviewDialogTest, CtrlWheelZoomsInTenthsWithinItsLimits) {
    auto dialog = open();
    QWidget* viewport = dialog->modal()->findChild<QScrollArea*>("previewPages")->viewport();
    // 120 is one notch of a common mouse wheel in Qt's units of an eighth of a degree. The event
    // goes to the viewport, where a real wheel event over the pages would arrive, with Ctrl held.
    const auto notch = [viewport](int dy) {
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, dy), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
    };
    for (int i = 0; i < 4; ++i) {
        notch(120);
    }
    EXPECT_DOUBLE_EQ(dialog->zoom(), 1.4);
    // Both runs go well past a limit. From 1.4, 40 notches up would give 5.4 but stop at 4; from
    // there 60 notches down would give -2 but stop at 0.5.
    for (int i = 0; i < 40; ++i) {
        notch(120);
    }
    EXPECT_DOUBLE_EQ(dialog->zoom(), 4);
    for (int i = 0; i < 60; ++i) {
        notch(-120);
    }
    EXPECT_DOUBLE_EQ(dialog->zoom(), 0.5);
}

TEST_F(PdfPreviewDialogTest, CancelledSaveKeepsTheDialogWithoutAToast) {
    auto dialog = open();
    ASSERT_GT(dialog->drawingPageCount(), 0);
    dialog->save();
    EXPECT_TRUE(dialog->saving());
    // Time stands still in the manual timers, so whatever the save has put on them waits for this
    // step. The file dialog is answered after it.
    timers.advance(100);
    test::answerFileDialog(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return !dialog->saving(); }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(PdfPreviewDialogTest, SavedFileToastsItsPathAndCloses) {
    auto dialog = open();
    dialog->save();
    timers.advance(100);
    const std::string target = path("Shelf-cut-list.pdf");
    test::answerFileDialog(target);
    ASSERT_TRUE(test::waitUntil([&] { return !dialog->saving(); }));
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(toasts.messages(), std::vector<std::string>{"PDF saved: " + target});
    // A PDF file begins with these five characters, so this tells that a document was really
    // written under the chosen name.
    EXPECT_EQ(test::readFile(target).substr(0, 5), "%PDF-");
}

TEST_F(PdfPreviewDialogTest, FailedWriteShowsTheErrorAndKeepsTheDialog) {
    auto dialog = open();
    // A file where the folder should be: the write cannot happen.
    test::writeFile(path("blocker"), "x");
    dialog->save();
    timers.advance(100);
    test::answerFileDialog(path("blocker/Shelf-cut-list.pdf"));
    ASSERT_TRUE(test::waitUntil([&] { return !dialog->saving(); }));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(toasts.shown.size(), 1u);
    // Only the start is compared, as the rest is the reason for the failure and may differ between
    // systems.
    EXPECT_TRUE(toasts.shown[0].message.starts_with("PDF save failed: ")) << toasts.shown[0].message;
    EXPECT_EQ(toasts.shown[0].options.severity, ToastSeverity::Error);
    // The file in the way still has its content, so the failed save did not replace it.
    EXPECT_EQ(test::readFile(path("blocker")), "x");
}

TEST_F(PdfPreviewDialogTest, EscapeClosesTheDialogAndCutListModeStays) {
    LengthPresetStore presets(storage);
    design.appMode.setAppMode(AppMode::CutList);
    // The dialog gets a real cut list view as its parent. An Escape that the dialog let through
    // could travel on to that view and end cut list mode.
    CutListView view(manager, design.objects, presets, design.appMode);
    view.show();
    auto dialog = std::make_unique<CutListPdfPreviewDialog>(
        CutListPdfPreviewServices{manager, settings, files, &timers}, "Shelf", &view);
    dialog->show();
    // The key goes to a widget inside the dialog, as it would with the focus on the pages, so it
    // has to find its way up to the dialog.
    test::sendKey(dialog->modal()->findChild<QScrollArea*>("previewPages"), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(design.appMode.state().appMode, AppMode::CutList);
}

TEST_F(PdfPreviewDialogTest, OneCallExportOffersTheListsFileNameAndACancelWritesNothing) {
    // Stays empty until the export has answered, which keeps "no answer yet" apart from a
    // cancelled outcome. It is reset between the two exports, or the second wait would end at once
    // on the first answer.
    std::optional<PdfSaveOutcome> got;
    const auto answer = [&got](PdfSaveOutcome outcome) { got = std::move(outcome); };
    exportCutListPdf(manager, files, "Shelf", PdfOrientation::Portrait, PaperSize::A4, answer);
    const auto seen = test::answerFileDialog(path("out.pdf"));
    ASSERT_TRUE(test::waitUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->startPath.ends_with("/Shelf-cut-list.pdf")) << seen->startPath;
    EXPECT_EQ(got->savedPath, path("out.pdf"));
    got.reset();
    exportCutListPdf(manager, files, "Shelf", PdfOrientation::Portrait, PaperSize::A4, answer);
    test::answerFileDialog(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->canceled);
    // The suggested name must not exist on disk: the first export went to out.pdf and the second
    // was cancelled.
    EXPECT_FALSE(std::filesystem::exists(path("Shelf-cut-list.pdf")));
    EXPECT_TRUE(toasts.shown.empty());
}

}  // namespace
}  // namespace tevro
