// The cut-list pane driven as a user would: the stock-length menu and its
// presets per language, the custom-length dialog, Escape, the splitter, and a
// kerf change that redraws the list.
#include "app/cutlist/CutListPaneSplitter.h"
#include "app/cutlist/CutListView.h"
#include "app/render/GlView.h"
#include "core/base/prefs/SettingsStore.h"
#include "app/cutlist/CutListViewManager.h"

#include <QApplication>
#include <QWindow>
#include <QTimer>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "support/qt/designScene.h"
#include "../../core/cutlist/cutListFixtures.h"

namespace tevro {
namespace {

using namespace cutlistTest;

// Runs the Qt event loop by hand until done() holds. The condition is tested before the clock, so
// one that is already true returns without running an event, and one that comes true in the last
// pass still counts. False means the time ran out.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the events until a zero-delay timer started now has fired. Timers of the
// same delay fire in the order they were started, so whatever the last key queued
// that way (leaving the mode is one) has run by then.
bool drainZeroTimers() {
    bool fired = false;
    QTimer::singleShot(0, qApp, [&fired] { fired = true; });
    return waitFor([&fired] { return fired; });
}

// Sends the key straight to the target, whatever has the focus. Both sends use the raw pointer, so
// the target has to outlive the press. Events run after the release, not between the two.
void escape(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents();
}

// Takes a global point and derives the local one from where the widget stands now, so a widget
// that moves between two events still gets a matching pair. The buttons are those held after the
// event: a release passes NoButton.
void mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    const QPointF local = w->mapFromGlobal(QPointF(global));
    QMouseEvent e(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Fixture with two lumber parts of 1.0 m and 0.5 m in cut-list mode. The manager exists from the
// start, but its list is built when a test mounts a view or calls CreateItemList itself.
class CutListPane : public ::testing::Test {
  protected:
    // I18n is one instance for the whole process, so the language is kept here and put back in
    // TearDown. Otherwise the loop over languages would leak into later tests.
    void SetUp() override {
        _language = I18n::getInstance().language();
        design.stores->appMode.setAppMode(AppMode::CutList);
        design.stores->objects.appendRecordsNoHistory({lumber("a", 1.0), lumber("b", 0.5)});
    }
    void TearDown() override { I18n::getInstance().setLanguage(_language); }

    // Shows the pane and waits until its list is built.
    std::unique_ptr<CutListView> mount() {
        auto view = std::make_unique<CutListView>(manager, design.stores->objects, presets,
                                                  design.stores->appMode);
        view->resize(900, 600);
        view->show();
        // This is EXPECT because the ASSERT macros return without a value and so do not compile in
        // a function that returns the view.
        EXPECT_TRUE(waitFor([&view] { return !view->building(); }));
        return view;
    }

    // The canvas pixel over the middle of a stock piece.
    QPoint pixelOf(const CutListBase& base) const {
        // World to pixel: the distance from the camera times the zoom, plus half the canvas. For a
        // 1.82 m piece worldX is 0.91, and with the camera at x = 0.91 that is the middle column.
        // The result holds for the present camera and piece length, so take it anew after either
        // changes.
        const CutListView2DCamera& c = manager.Camera();
        const double worldX = base.BaseLength() / 2;  // layout z = -length / 2
        const double worldZ = base.Location.x + base.BaseWidth() / 2;
        return {int((worldX - c.x) * c.zoom + manager.AreaWidth() / 2),
                int((worldZ - c.z) * c.zoom + manager.AreaHeight() / 2)};
    }

    // Searches the menu's own actions by object name, not by the translated text, so it works in
    // each language. It returns null for an unknown name, and the tests trigger the result
    // directly, so the name must be on the open menu.
    static QAction* action(QMenu* menu, const char* name) {
        for (QAction* a : menu->actions()) {
            if (a->objectName() == name) {
                return a;
            }
        }
        return nullptr;
    }

    // The order of these members matters: settings and presets are constructed from storage, and
    // the manager from the design's stores and settings. They are destroyed in the reverse order.
    test::DesignScene design;
    LocalStorage storage;
    CutListSettingsStore settings{storage};
    LengthPresetStore presets{storage};
    CutListViewManager manager{*design.stores, settings};
    std::string _language;
};

// Each language gets a view of its own, mounted after the language is set, while the manager is
// shared by both rounds.
TEST_F(CutListPane, MenuOffersThePresetsOfTheLanguage) {
    struct Case {
        const char* language;
        int presets;
    };
    for (const Case& c : {Case{"en", 10}, Case{"ja", 12}}) {
        I18n::getInstance().setLanguage(c.language);
        auto view = mount();
        // The 1.0 m and 0.5 m parts fit on one 1.82 m length together, so there is a single piece
        // to click on.
        ASSERT_EQ(manager.Diagram().Bases().size(), 1u);
        view->openMenuAt(pixelOf(*manager.Diagram().Bases()[0]));
        ASSERT_TRUE(view->menu()) << c.language;
        int shown = 0;
        for (QAction* a : view->menu()->actions()) {
            // Preset actions have a dot in their object name, as in "japanese.8shaku". Entries
            // such as "custom" and "reset" have none and are left out of the count.
            shown += a->objectName().contains('.') ? 1 : 0;
        }
        EXPECT_EQ(shown, c.presets) << c.language;
        view->openMenuAt({2, 2});  // empty space closes it and opens none
        EXPECT_FALSE(view->menu()) << c.language;
    }
}

// A 2.5 m part is longer than 8 shaku. One shaku is about 303.03 mm, so eight are 2424 mm when
// rounded, and 2.424 - 2.5 leaves -0.076 m.
TEST_F(CutListPane, ShakuLengthShowsAShortageAndResetGoesBack) {
    design.stores->objects.appendRecordsNoHistory({lumber("long", 2.5)});
    auto view = mount();
    // The reference is used again after both menu actions, so this test also relies on a length
    // change altering the piece in place, not replacing it.
    CutListBase& base = *manager.Diagram().Bases()[0];
    ASSERT_EQ(base.PartsList().front()->ID(), "long");
    view->openMenuAt(pixelOf(base));
    ASSERT_TRUE(view->menu());
    action(view->menu(), "japanese.8shaku")->trigger();
    EXPECT_EQ(base.CustomBaseLengthMm(), 2424);
    EXPECT_NEAR(base.Remain(), -0.076, 1e-9);
    EXPECT_EQ(base.RemainText().ForeColor(), CUT_LIST_SHORTAGE_COLOR);
    // The new length has moved the middle of the piece, so the pixel is worked out again.
    view->openMenuAt(pixelOf(base));
    action(view->menu(), "reset")->trigger();
    EXPECT_FALSE(base.CustomBaseLengthMm());
}

TEST_F(CutListPane, CustomDialogStartsAtTheStandardLengthAndEscapeClosesOneThingAtATime) {
    auto view = mount();
    CutListBase& base = *manager.Diagram().Bases()[0];
    view->openMenuAt(pixelOf(base));
    action(view->menu(), "custom")->trigger();
    // A QPointer turns null when the dialog is deleted, so the wait below can accept a dialog that
    // is either hidden or gone.
    QPointer<Modal> dialog = view->window()->findChild<Modal*>("baseLengthDialog");
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<NumberInput*>("baseLengthField");
    ASSERT_TRUE(field && field->value());
    // The field holds metres: 1.82 * 1000 is the standard length of 1820 mm.
    EXPECT_NEAR(*field->value() * 1000, 1820, 1e-6);
    escape(dialog->focusWidget() ? dialog->focusWidget() : dialog);
    EXPECT_TRUE(waitFor([&] { return !dialog || !dialog->isVisible(); }));
    // Leaving the mode is queued, so checking at once would pass even if this Escape had also
    // asked to leave. The drain lets such a request run first.
    ASSERT_TRUE(drainZeroTimers());
    EXPECT_EQ(design.stores->appMode.state().appMode, AppMode::CutList);

    view->openMenuAt(pixelOf(base));
    ASSERT_TRUE(waitFor([&] { return view->menu() && view->menu()->isVisible(); }));
    escape(view->menu());
    EXPECT_TRUE(waitFor([&] { return !view->menu() || !view->menu()->isVisible(); }));
    ASSERT_TRUE(drainZeroTimers());
    EXPECT_EQ(design.stores->appMode.state().appMode, AppMode::CutList);
    // A text field keeps its Escape (it cancels the edit there).
    escape(new QLineEdit(view.get()));
    ASSERT_TRUE(drainZeroTimers());
    EXPECT_EQ(design.stores->appMode.state().appMode, AppMode::CutList);
    // Dialog and menu are closed by now and the canvas edits no text, so this Escape is the one
    // that leaves the mode.
    escape(view->canvas());
    // The result is dropped on purpose: the check below fails with the actual mode if the wait ran
    // out.
    waitFor([this] { return design.stores->appMode.state().appMode == AppMode::Design; }, 2000);
    EXPECT_EQ(design.stores->appMode.state().appMode, AppMode::Design);
}

// The manager follows the store: the toolbar only sets the kerf or the mode.
TEST_F(CutListPane, KerfAndPackingModeChangesRedrawTheList) {
    auto view = mount();
    // Zooms away from the initial view, so that a redraw which fitted the camera afresh would show
    // up in the checks below.
    manager.ZoomBy(2);
    const CutListView2DCamera camera = manager.Camera();
    std::uint64_t before = manager.DrawingRevision();
    settings.setCutWidthMm(10);
    EXPECT_GT(manager.DrawingRevision(), before);
    // The setting is in millimetres and the offset in metres: 10 mm is 0.010.
    EXPECT_NEAR(manager.Diagram().Bases()[0]->CutOffset(), 0.010, 1e-12);
    EXPECT_EQ(manager.Camera().zoom, camera.zoom);
    EXPECT_EQ(manager.Camera().x, camera.x);

    before = manager.DrawingRevision();
    settings.setCutUnitPrice(50);  // not how the list is packed
    EXPECT_EQ(manager.DrawingRevision(), before);

    settings.setPackingMode(PackingMode::Adjacent);
    EXPECT_GT(manager.DrawingRevision(), before);
    // The kerf set earlier has to survive the change of packing mode.
    EXPECT_NEAR(manager.Diagram().Bases()[0]->CutOffset(), 0.010, 1e-12);
}

// No view is mounted here, so the manager has no list yet. It must take the new settings without
// building one from the parts already in the store.
TEST_F(CutListPane, SettingsChangesBeforeTheListIsBuiltBuildNothing) {
    settings.setCutWidthMm(7);
    settings.setPackingMode(PackingMode::Shelf);
    EXPECT_FALSE(manager.Built());
    EXPECT_TRUE(manager.Diagram().ItemList().empty());
}

TEST_F(CutListPane, TurningBoardsIsOneUndoStepAndTheListFollowsTheNewOutline) {
    design.stores->objects.appendRecordsNoHistory(
        {board("s1", 0.3, 0.6), board("s2", 0.2, 0.4)});
    manager.CreateItemList(design.stores->objects.objects(), false);
    std::set<CutListParts*> boards;
    std::set<CutListParts*> lumberOnly;
    // Sorts the parts by the kind of stock they lie on. Lumber is one-dimensional and must ignore
    // the turn.
    for (CutListBase* base : manager.Diagram().Bases()) {
        for (const auto& part : base->PartsList()) {
            (base->isOneDimensional() ? lumberOnly : boards).insert(part.get());
        }
    }
    ASSERT_EQ(boards.size(), 2u);
    const auto undoSteps = [this] { return design.stores->history.state().undoStack.size(); };
    // The parts added without history become a step of their own first.
    design.stores->objects.saveSnapshot();
    // Settles the pending snapshot before counting. Otherwise it could land in the stack during
    // the operations below and be counted as theirs.
    design.stores->objects.commitPendingSnapshot();
    const std::size_t before = undoSteps();

    manager.ApplyPartsOperation("rotate90");  // nothing selected
    manager.Diagram().SelectParts(lumberOnly);
    manager.ApplyPartsOperation("rotate90");  // lumber does not turn
    EXPECT_EQ(undoSteps(), before);

    manager.Diagram().SelectParts(boards);
    manager.ApplyPartsOperation("rotate90");
    // Two boards are turned, yet the stack grows by one, so a single undo brings both back.
    EXPECT_EQ(undoSteps(), before + 1);
    const Vec3 turned = design.stores->objects.findObject("s1")->record().size;
    EXPECT_NEAR(turned.x, 0.6, 1e-9);
    EXPECT_NEAR(turned.z, 0.3, 1e-9);
    // Finds the part again by its id, since the pointers in the set were taken before the turn.
    // The footprint must have the new outline, 0.6 by 0.3, and the part must still be selected.
    for (CutListBase* base : manager.Diagram().Bases()) {
        for (const auto& part : base->PartsList()) {
            if (part->ID() == "s1") {
                const FootprintBounds b = footprintBounds(part->StockFootprint(0));
                EXPECT_NEAR(b.maxX - b.minX, 0.6, 1e-6);
                EXPECT_NEAR(b.maxZ - b.minZ, 0.3, 1e-6);
                EXPECT_TRUE(part->IsSelected());
            }
        }
    }
    design.stores->objects.undo();
    EXPECT_NEAR(design.stores->objects.findObject("s1")->record().size.x, 0.3, 1e-9);
    EXPECT_NEAR(design.stores->objects.findObject("s2")->record().size.x, 0.2, 1e-9);
}

TEST_F(CutListPane, LabelsFollowTheLabelModeAndTheTextSize) {
    AnnotationTextSizeStore textSize;
    // The fixture's manager was made without a text size store, so this test needs one of its own.
    CutListViewManager labelled(*design.stores, settings, &textSize);
    ObjectRecord named = lumber("n", 0.7);
    named.partName = "  Rail ";
    named.displayId = 4;
    design.stores->objects.appendRecordsNoHistory({named});
    labelled.CreateItemList(design.stores->objects.objects(), false);
    // Looks the label up on each call, so no reference is held while a change of mode or size may
    // rebuild the list.
    const auto label = [&labelled]() -> const DrawingText& {
        for (CutListBase* base : labelled.Diagram().Bases()) {
            for (const auto& part : base->PartsList()) {
                if (part->ID() == "n") {
                    return part->LabelText();
                }
            }
        }
        throw std::logic_error("no part n");
    };
    EXPECT_EQ(label().Text(), "");
    design.stores->editor.setPartsLabelDisplayMode(PartsLabelDisplayMode::Name);
    // The name is trimmed, and the display id 4 does not appear in this mode.
    EXPECT_EQ(label().Text(), "Rail");
    struct Case {
        AnnotationTextSize size;
        double scale;
    };
    for (const Case& c : {Case{AnnotationTextSize::Small, 0.004}, Case{AnnotationTextSize::Large, 0.008}}) {
        textSize.setTextSize(c.size);
        EXPECT_NEAR(label().Mesh().scale.x, c.scale, 1e-12);
    }
}

// Three sources of the ratio: the table entry of the manual step, the default step for the screen
// when automatic, and the screen's own ratio when there is no usable step or no settings at all.
TEST(CutListPixelRatio, FollowsTheGraphicsQualityAndNeverTheFrameRate) {
    SettingsState manual;
    manual.graphicsQuality = GraphicsQuality::Manual;
    manual.manualPixelRatioStep = 2;
    EXPECT_EQ(cutListPixelRatio(&manual, 2.0), PIXEL_RATIO_STEPS[2]);
    manual.manualPixelRatioStep = 99;
    EXPECT_EQ(cutListPixelRatio(&manual, 2.0), 2.0) << "a step without an entry: the screen's";
    SettingsState automatic;
    automatic.graphicsQuality = GraphicsQuality::Auto;
    for (double device : {1.0, 2.0}) {
        EXPECT_EQ(cutListPixelRatio(&automatic, device),
                  PIXEL_RATIO_STEPS[std::size_t(defaultPixelRatioStep(device))]);
    }
    EXPECT_EQ(cutListPixelRatio(nullptr, 1.5), 1.5);
}

TEST_F(CutListPane, TheDrawingTakesTheManualQualityAsItChanges) {
    // Declared before the view, so the store outlives the view that follows it.
    SettingsStore graphics(storage, SettingsEnvironment{"en", "en", 1.0});
    auto view = mount();
    view->followGraphicsSettings(graphics);
    graphics.setGraphicsQuality(GraphicsQuality::Manual);
    auto* canvas = static_cast<render::GlView*>(view->canvas());
    for (int step : {0, 3}) {
        graphics.setManualPixelRatioStep(step);
        EXPECT_EQ(view->pixelRatio(), PIXEL_RATIO_STEPS[std::size_t(step)]);
        // The change alone brings a frame drawn at the new ratio.
        EXPECT_TRUE(waitFor([&] {
            // The renderer's ratio is compared as a float, so the table's value is narrowed the
            // same way before the exact comparison.
            return canvas->renderer().pixelRatio() == float(PIXEL_RATIO_STEPS[std::size_t(step)]);
        }));
    }
}

TEST(CutListPaneSplitterDrag, ClampsThePaneWidth) {
    LocalStorage storage;
    CutListSettingsStore settings(storage);
    QWidget row;
    row.resize(2400, 100);
    // The row is the parent and deletes the splitter.
    auto* splitter = new CutListPaneSplitter(settings, &row, &row);
    splitter->move(500, 0);
    row.show();
    ASSERT_TRUE(waitFor([&] { return row.windowHandle() && row.windowHandle()->isExposed(); }));
    struct Case {
        int x, width;
    };
    // The pane gets the pointer's x within the row, held between 320 and 1600: 100 is raised to
    // 320, 2000 is cut to 1600, and 700 passes unchanged.
    for (const Case& c : {Case{100, 320}, Case{2000, 1600}, Case{700, 700}}) {
        const QPoint global = row.mapToGlobal(QPoint(c.x, 10));
        // Taken anew for each case, from wherever the splitter stands after the last drag.
        const QPoint start = splitter->mapToGlobal(QPoint(1, 1));
        mouse(splitter, QEvent::MouseButtonPress, start, Qt::LeftButton);
        mouse(splitter, QEvent::MouseMove, global, Qt::LeftButton);
        mouse(splitter, QEvent::MouseButtonRelease, global, Qt::NoButton);
        EXPECT_EQ(settings.state().paneWidthPx, c.width) << c.x;
    }
}

}  // namespace
}  // namespace tevro
