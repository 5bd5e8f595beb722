// The paint panel: choosing paints, scopes and modes, deleting, the shelf
// exchange, the spec summary, and the property panel's paint view.
#include <gtest/gtest.h>

#include <algorithm>

#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "app/online/openExternal.h"
#include "app/paint/PaintPanelDialogs.h"
#include "app/paint/PaintSwatchView.h"
#include "app/paint/ShelfPaintList.h"
#include "app/panels/PaintToolSection.h"
#include "app/panels/recordedQuestions.h"
#include "core/paint/paintCatalogs.h"
#include "core/paint/paintJson.h"
#include "paintPanelFixture.h"
#include "support/qt/shownToolTip.h"

namespace tevro {
namespace {

using test::shelfPaint;

// Exercises the paint panel and the property panel's paint view over shared stores for the shelf,
// the loaded tool and the design. Choosing a paint copies it into the design's snapshot and loads
// the tool, whose status text also goes to the tile's tooltip and the editor's status. Deleting
// and importing go through dialogs, so a test opens one first and then confirms, appends or
// replaces. The fixture's counters show which actions mark the design dirty or rebuild the meshes,
// and its import text and export lists stand between the panel and real files.
struct PaintPanelTest : test::PaintPanelFixture {};

TEST_F(PaintPanelTest, ChoosingOnePaintTwiceCopiesItOnceAndLoadsTheTool) {
    Paint oak = shelfPaint("oak", "Oak");
    oak.maker = "Acme";
    shelf.addPaintToShelf(oak);
    panel().choosePaint(oak);
    // The second choice finds the paint already in the snapshot, so there is still one copy and
    // one dirty mark.
    panel().choosePaint(oak);
    EXPECT_EQ(shelf.state().snapshot.paints.size(), 1u);
    EXPECT_EQ(dirtyMarks, 1);
    EXPECT_EQ(tool.state().activeTool.paintId, "oak");
    EXPECT_EQ(tool.state().activeTool.statusText, "Oak / Acme");
    EXPECT_EQ(test::shownToolTip(panel().currentTile()->toolTip()), "Oak / Acme");
    EXPECT_EQ(design.editor.state().paintToolStatus, "Oak / Acme");
}

TEST_F(PaintPanelTest, APaletteSwatchLoadsItsKeyAsStatusText) {
    PaintSwatchGrid* palette = panel().swatchView()->palette();
    ASSERT_EQ(palette->paints().size(), 178u);
    panel().choosePaint(palette->paints()[2]);
    // A palette paint shows its bare key as the status, while its id in the snapshot carries the
    // prefix "standard-".
    EXPECT_EQ(tool.state().activeTool.statusText, "slate-200");
    EXPECT_EQ(shelf.state().snapshot.paints[0].id, "standard-slate-200");
}

TEST_F(PaintPanelTest, DeletingTheLoadedPaintUnloadsItAndKeepsAnotherLoaded) {
    shelf.addPaintToShelf(shelfPaint("a", "A"));
    shelf.addPaintToShelf(shelfPaint("b", "B"));
    panel().choosePaint(shelf.state().shelf.paints[0]);
    // askDelete() only opens the question; the paint goes when the dialog is confirmed. Removing B
    // at index 1 leaves A at index 0 for the second round.
    panel().askDelete(shelf.state().shelf.paints[1]);
    panel().deleteDialog()->confirm();
    EXPECT_EQ(tool.state().activeTool.paintId, "a");
    panel().askDelete(shelf.state().shelf.paints[0]);
    panel().deleteDialog()->confirm();
    EXPECT_EQ(tool.state().activeTool.kind, PaintToolKind::None);
    EXPECT_EQ(panel().currentTile()->toolTip(), "Pick a color");
    // One rebuild for each of the two confirmed deletions, even though B was not the loaded paint.
    EXPECT_EQ(rebuilds, 2);
    EXPECT_TRUE(shelf.state().shelf.paints.empty());
    // The snapshot copy still draws the parts painted with it.
    EXPECT_TRUE(shelf.resolvePaint("a"));
    EXPECT_TRUE(panel().shelfList()->emptyState());
}

TEST_F(PaintPanelTest, ShelfModeWhilePickingReturnsToFaceAndHidesPick) {
    // The panel has to be shown, because isVisible() is false for any child of a window that is
    // not on screen.
    panel().show();
    panel().setMode(PaintMode::Swatch);
    panel().setScope(PaintScope::Pick);
    EXPECT_TRUE(panel().scopeButton(PaintScope::Pick)->isVisible());
    // Pick belongs to the swatch mode. Entering the shelf mode with it active must reset the scope
    // as well as hide the button, or the tool would stay in a scope the user can no longer see.
    panel().setMode(PaintMode::Shelf);
    EXPECT_EQ(tool.state().paintScope, PaintScope::Face);
    EXPECT_FALSE(panel().scopeButton(PaintScope::Pick)->isVisible());
    EXPECT_TRUE(panel().exportButton()->isVisible());
}

TEST_F(PaintPanelTest, OpeningClearsTheSelectionAndClosingUnloadsTheTool) {
    design.editor.selectObject(std::string("x"));
    // Called for its effect alone: the panel must exist before the left panel changes, or nothing
    // would react to the tab being opened.
    panel();
    leftPanel.activateTab(LeftPanelTab::Paint);
    leftPanel.setMode(LeftPanelMode::Expanded);
    EXPECT_TRUE(design.editor.state().selectedObjectIds.empty());
    // A paint is loaded first, so that leaving the tab has something to unload.
    panel().choosePaint(standardPalettePaints()[0]);
    leftPanel.activateTab(LeftPanelTab::Scene);
    EXPECT_EQ(tool.state().activeTool.kind, PaintToolKind::None);
    EXPECT_EQ(design.editor.state().paintToolStatus, "");
}

TEST_F(PaintPanelTest, ExportFirstThenAppendWritesTheOldShelfThenAppends) {
    shelf.addPaintToShelf(shelfPaint("a", "A"));
    PaintShelf incoming;
    // The incoming "a" shares its id with the paint on the shelf but has another name, which shows
    // below whose version is kept.
    incoming.paints = {shelfPaint("a", "A2"), shelfPaint("b", "B")};
    importText = paintShelfFileText(incoming);
    panel().importButton()->click();
    ASSERT_TRUE(panel().importDialog()->isOpen());
    // Exporting first leaves the dialog open, so the choice between appending and replacing is
    // still to be made.
    panel().importDialog()->exportFirst();
    EXPECT_TRUE(panel().importDialog()->isOpen());
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exportNames[0], "tevrona-paint-shelf-2026-05-02");
    // One paint means that the old shelf was written; the incoming one has two.
    EXPECT_EQ(nlohmann::ordered_json::parse(exported[0])["shelf"]["paints"].size(), 1u);
    panel().importDialog()->append();
    EXPECT_FALSE(panel().importDialog()->isOpen());
    // Appending skips ids already on the shelf: one old paint plus two incoming, less the shared
    // "a", gives 2, and the name stays "A". No existing look changes, so no rebuild follows.
    ASSERT_EQ(shelf.state().shelf.paints.size(), 2u);
    EXPECT_EQ(shelf.state().shelf.paints[0].name, "A");
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(folder.loadPaintShelf()->paints.size(), 2u);
}

TEST_F(PaintPanelTest, ReplaceForcesTheUserShelfAndRebuilds) {
    PaintShelf incoming;
    incoming.id = "abc";
    incoming.name = "x";
    incoming.paints = {shelfPaint("b", "B")};
    // Hands over a parsed shelf directly, without the import button and its file text.
    panel().showImport({incoming, "f.json"});
    panel().importDialog()->replace();
    // The file's id "abc" and name "x" are dropped for the fixed ones of the user's shelf; only
    // its contents are taken over.
    EXPECT_EQ(shelf.state().shelf.id, "user.shelf");
    EXPECT_EQ(shelf.state().shelf.name, "塗料棚");
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(PaintPanelTest, ImportsThatAreNotShelvesChangeNothing) {
    // Three stages of failure: text that is not JSON, a schema of another name, and the right
    // schema around a shelf without its fields.
    for (const char* text : {"{", R"({"schema":"x"})", R"({"schema":"tevro-paint-shelf","shelf":{}})"}) {
        importText = text;
        panel().importButton()->click();
        EXPECT_FALSE(panel().importDialog()->isOpen()) << text;
    }
}

TEST_F(PaintPanelTest, ASpecSummaryJoinsTheSpecsWithADashForNoPrice) {
    // Each part is the capacity and the price, with the coverage left out. A price of 0 means none
    // is known and gives "-", so {450, 2, 0} reads "450 ml -".
    EXPECT_EQ(paintSpecSummary({{200, 1, 1000}, {450, 2, 0}}), "200 ml ¥1,000 ・ 450 ml -");
    Paint twoLines = shelfPaint("a", "A");
    ShelfPaintRow row(twoLines);
    // Without specs the row makes no label at all, so specLabel() can be null.
    EXPECT_EQ(row.specLabel(), nullptr);
    EXPECT_EQ(row.detailLabel()->text().toStdString(), "Matte");
}

TEST_F(PaintPanelTest, AFileAddressOfAPaintIsNeverOpened) {
    // A shelf may come from someone else's file: its address opens only after
    // the question, and only when it is a web address.
    std::vector<std::string> opened;
    // setAddressOpener returns the opener it replaces, kept here to be put back at the end. The
    // recording one keeps a browser from starting.
    const AddressOpener before =
        setAddressOpener([&opened](const std::string& url) { opened.push_back(url); });
    test::RecordedQuestionHost questions;
    Paint p = shelfPaint("a", "A");
    p.url = "file:///etc/passwd";
    shelf.addPaintToShelf(p);
    // The tool carries the id "a", by which the section finds the shelf paint and its address.
    tool.setActiveTool({PaintToolKind::Paint, "a", p.color, "A"});
    PaintToolSection section(tool, shelf, [](const std::string& url) { return openExternal(url); });
    // The view is made again on each change; the old content goes later.
    const auto clickLink = [&section](const QString& prefix) {
        // Matching by the start of the address tells the new link from an old label still waiting
        // to be deleted. It returns right after one click, since handling the click may change the
        // labels in the list.
        for (QLabel* l : section.findChildren<QLabel*>("paintUrl")) {
            if (l->property("paintUrl").toString().startsWith(prefix)) {
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(l, &release);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(clickLink("file:"));
    ASSERT_EQ(questions.shown.size(), 1u);
    // Even a yes must not open the file address, so the answer to the question is not the only
    // condition.
    answerPendingQuestion(true);
    EXPECT_TRUE(opened.empty());
    // A web address waits for the answer: no opens it not, yes opens it.
    p.url = "https://example.com/paint";
    shelf.updatePaintInShelf(p);
    ASSERT_TRUE(clickLink("https:"));
    // The list keeps earlier questions: one for the file address and one for this link make 2.
    ASSERT_EQ(questions.shown.size(), 2u);
    EXPECT_EQ(questions.shown[1].message,
              "Open the following link in your browser?\n\nhttps://example.com/paint");
    EXPECT_EQ(questions.shown[1].confirmLabel, std::optional<std::string>("Open link"));
    EXPECT_TRUE(opened.empty());
    answerPendingQuestion(false);
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(clickLink("https:"));
    answerPendingQuestion(true);
    // Exactly one entry, from the yes; the click answered with no has left nothing behind.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/paint"});
    setAddressOpener(before);
}

// Every label text the paint view shows, in order.
std::vector<std::string> paintViewTexts(const QWidget& view) {
    std::vector<std::string> texts;
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        // isVisibleTo() asks whether the label would show if the view did, so hidden labels are
        // skipped whether or not the view is on screen.
        if (label->isVisibleTo(&view) && !label->text().isEmpty()) {
            texts.push_back(label->text().toStdString());
        }
    }
    return texts;
}

// Compares whole label texts, so a row counts only when its full wording matches, not when it
// merely contains the text.
bool paintViewShows(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(PaintPanelTest, ThePaintViewShowsAShelfPaintsRowsAndAnOtherPaintByTheToolAlone) {
    Paint p = shelfPaint("a", "Walnut oil", {1, 0, 0});
    p.finish = "wood";
    p.maker = "Acme";
    p.url = "https://example.com/walnut";
    p.notes = "Two coats.\nSand between.";
    // The first spec has no coverage and the second no price, so each zero is seen turning into a
    // dash in its own column.
    p.specs = {{200, 0, 1000}, {1000, 12.5, 0}};
    shelf.addPaintToShelf(p);
    PaintToolSection section(tool, shelf, {});
    section.resize(300, 600);
    section.show();
    // The tool's colour is black while the shelf paint is red, so finding #ff0000 shows that the
    // shelf entry wins over the tool's copy.
    tool.setActiveTool({PaintToolKind::Paint, "a", {0, 0, 0}, "Walnut oil / Acme"});
    // The view replaces its content on a change and the old labels go later, so events are run
    // before the texts are read.
    settle();
    std::vector<std::string> texts = paintViewTexts(section);
    EXPECT_EQ(section.findChild<QLabel*>("paintTitle")->text(), "Walnut oil");
    for (const char* row : {"#ff0000", "Finish", "Wood grain", "Maker", "Acme", "URL",
                            "https://example.com/walnut", "Two coats.\nSand between."}) {
        EXPECT_TRUE(paintViewShows(texts, row)) << row;
    }
    EXPECT_TRUE(paintViewShows(texts, "Capacity: 200 ml  Coverage: -  Price: ¥1,000"));
    EXPECT_TRUE(paintViewShows(texts, "Capacity: 1000 ml  Coverage: 12.5 m²  Price: -"));
    EXPECT_NE(section.findChild<QFrame*>("paintSwatch")->styleSheet().indexOf("#ff0000"), -1);

    // A catalogue paint that is not on the shelf: the tool's text and colour only.
    tool.setActiveTool({PaintToolKind::Paint, "standard-blue-500", {0, 0, 1}, "blue-500"});
    settle();
    texts = paintViewTexts(section);
    EXPECT_EQ(section.findChild<QLabel*>("paintTitle")->text(), "blue-500");
    EXPECT_TRUE(paintViewShows(texts, "#0000ff"));
    EXPECT_NE(section.findChild<QFrame*>("paintSwatch")->styleSheet().indexOf("#0000ff"), -1);
    // These rows came from the previous paint; their absence shows that nothing of it is left in
    // the view.
    for (const char* row : {"Finish", "Maker", "URL", "Two coats.\nSand between."}) {
        EXPECT_FALSE(paintViewShows(texts, row)) << row;
    }

    // The eraser and no tool show their hints.
    tool.setActiveTool({PaintToolKind::Eraser, "", {0, 0, 0}, ""});
    settle();
    EXPECT_TRUE(paintViewShows(paintViewTexts(section), "Eraser"));
    tool.setActiveTool({});
    settle();
    EXPECT_TRUE(paintViewShows(paintViewTexts(section), "No paint selected"));
}

TEST_F(PaintPanelTest, ThePaintViewShowsTheShelfPaintOrTheToolsText) {
    Paint p = shelfPaint("a", "Walnut oil", {1, 0, 0});
    p.specs = {{200, 0, 1000}};
    shelf.addPaintToShelf(p);
    PaintToolSection section(tool, shelf, {});
    tool.setActiveTool({PaintToolKind::Paint, "a", {0, 0, 0}, "Walnut oil"});
    EXPECT_EQ(section.findChild<QLabel*>("paintTitle")->text(), "Walnut oil");
    tool.setActiveTool({PaintToolKind::Paint, "standard-red-500", {1, 0, 0}, "red-500"});
    // findChild returns the first match, which could be the old title until its deletion has been
    // processed.
    settle();
    EXPECT_EQ(section.findChild<QLabel*>("paintTitle")->text(), "red-500");
}

}  // namespace
}  // namespace tevro
