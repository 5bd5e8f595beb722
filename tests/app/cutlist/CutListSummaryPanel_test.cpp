// The cut-list summary panel: which sections and lines show, the price fields
// and what they change, the currency per region, the header's grand total,
// and pictures of a fixture design in Japanese and English.
#include "app/cutlist/CutListSummaryPanel.h"
#include "app/cutlist/CutListViewManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/panels/NumberInput.h"
#include "support/qt/textFit.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/cutlist/currencyFormat.h"
#include "core/cutlist/cutListStandardKey.h"
#include "core/base/Listeners.h"
#include "core/records/ModelEnvironment.h"
#include "support/qt/designScene.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"
#include "../../core/cutlist/cutListFixtures.h"

namespace tevro {
namespace {

using namespace cutlistTest;

// A paint given no specs has a colour but nothing to work out cans or cost from, which is the case
// the colour-only test needs. The finish is the same for all of them.
Paint shelfPaint(const std::string& id, const std::string& name, std::vector<PaintSpec> specs,
                 ColorRgb color, std::optional<std::string> maker = std::nullopt) {
    Paint p;
    p.id = id;
    p.name = name;
    p.specs = std::move(specs);
    p.color = color;
    p.maker = std::move(maker);
    p.finish = "smooth";
    return p;
}

// Nails are made here too: they are records of the same object type and differ in the type text.
ObjectRecord screw(const std::string& type, int index, double length, const std::string& layout) {
    ObjectRecord r = newObjectRecord(ObjectType::Screw);
    r.as<ScrewRecord>().screwType = type;
    r.as<ScrewRecord>().diameterIndex = index;
    r.as<ScrewRecord>().screwLength = length;
    r.as<ScrewRecord>().layout = layout;
    return r;
}

// An empty price means that the hinge has none, which is not the same as a price of 0.
ObjectRecord hinge(const std::string& id, std::optional<double> price) {
    ObjectRecord r = newObjectRecord(ObjectType::Polygon);
    r.id = id;
    r.name = "Hinge";
    r.size = {0.03, 0.02, 0.002};
    r.as<PolygonRecord>().unitPrice = price;
    r.as<PolygonRecord>().weightG = 12;
    return r;
}

// A test fills real stores through load(), builds the panel with show() and finds its widgets by
// object name. A line that should not show is checked by its widget being absent, not hidden.
class SummaryPanel : public ::testing::Test {
  protected:
    // The language is noted here and put back in TearDown(), since it lives in a singleton shared
    // with other tests. The region starts as Japanese, so amounts are in yen unless a test changes
    // it.
    void SetUp() override {
        _language = I18n::getInstance().language();
        setRegion("ja-JP");
    }
    void TearDown() override {
        // The environment holds a function that captures this fixture. It is replaced by an empty
        // one before the fixture goes, or a later caller would reach into a dead object.
        setModelEnvironment({});
        I18n::getInstance().setLanguage(_language);
    }
    void setRegion(const std::string& region) {
        _region = region;
        ModelEnvironment environment;
        // The function reads the member at each call, so a new region counts from the next reading
        // on. It does not tell an open panel, so a test either builds a new panel or sends a
        // notice itself.
        environment.activeStandardRegion = [this] { return _region; };
        setModelEnvironment(environment);
    }

    // The list is built by hand after the records are added, as there is no cut list view here to
    // do it.
    void load(const std::vector<ObjectRecord>& records) {
        design.stores->objects.appendRecordsNoHistory(records);
        manager.CreateItemList(design.stores->objects.objects(), false);
    }
    CutListSummarySources sources() {
        return {manager, design.stores->objects, settings, nullptr, &paints};
    }
    std::unique_ptr<CutListSummaryPanel> show() {
        auto panel = std::make_unique<CutListSummaryPanel>(sources());
        panel->resize(320, 900);
        panel->show();
        settle();
        return panel;
    }
    // Handling one event can post others, such as a new layout after a rebuild, so a single turn
    // might stop halfway.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // Gives null when no child has both the name and the type, which is how tests check that a
    // line is missing.
    template <class W = QLabel>
    static W* named(QWidget& panel, const char* name) {
        return panel.findChild<W*>(name);
    }

    test::DesignScene design;
    // The settings are built on this storage and the manager on the settings, so the order of
    // these members has to stay.
    LocalStorage storage;
    CutListSettingsStore settings{storage};
    CutListViewManager manager{*design.stores, settings};
    // The first paint has two specs and a maker, the second has neither, so the tests have both a
    // paint whose cost can be worked out and one that is only a colour.
    ListedPaints paints{{shelfPaint("deck", "Deck stain", {{946.353, 11, 24.98}, {3785.412, 44, 39.98}},
                                    {0.55, 0.35, 0.2}, std::string("Acme")),
                         shelfPaint("white", "White", {}, {0.95, 0.95, 0.95})}};
    std::string _region;
    std::string _language;
};

TEST_F(SummaryPanel, AnEmptyDesignSaysSoAndShowsNoOtherSection) {
    // The list is built even though the design is empty, so the message comes from an empty list
    // and not from one that was never built.
    manager.CreateItemList(design.stores->objects.objects(), false);
    auto panel = show();
    EXPECT_TRUE(named(*panel, "summaryEmptyMaterial"));
    EXPECT_FALSE(named(*panel, "paintTotals"));
    EXPECT_FALSE(named(*panel, "screwTotal"));
    EXPECT_FALSE(named(*panel, "partsTotalCount"));
}

TEST_F(SummaryPanel, TheCutFeeShowsOnlyWithAPricePerCut) {
    ObjectRecord a = lumber("a", 0.9);
    a.as<LumberRecord>().commercial.unitPrice = 400;
    load({a, lumber("b", 0.5)});
    struct Case {
        double price;
        bool fee;
    };
    // At a price of 0 the fee line is missing and the total equals the material price. At 50 each
    // cut adds 50, so three cuts would add 150.
    for (const Case c : {Case{0, false}, Case{50, true}}) {
        settings.setCutUnitPrice(c.price);
        auto panel = show();
        EXPECT_EQ(bool(named(*panel, "summaryCutFee")), c.fee) << c.price;
        ASSERT_TRUE(named(*panel, "summaryMaterialTotal"));
        const CutListSummary summary = manager.Summarize();
        ASSERT_TRUE(summary.materialPriceYen && summary.totalPriceYen);
        // The cut count is taken from the summary itself, so the test does not depend on how the
        // parts were packed.
        const double fee = c.fee ? 50.0 * summary.totalCutCount : 0;
        EXPECT_DOUBLE_EQ(*summary.totalPriceYen, *summary.materialPriceYen + fee);
        EXPECT_EQ(named(*panel, "summaryMaterialTotal")->text().toStdString(),
                  formatCurrency(*summary.totalPriceYen));
    }
}

TEST_F(SummaryPanel, ATypedUnitPriceReachesTheRecordsAndZeroRemovesIt) {
    load({lumber("a", 0.9), lumber("b", 0.5)});
    auto panel = show();
    auto* field = panel->findChild<NumberInput*>();  // the first card's unit price
    ASSERT_TRUE(field);
    // The value is typed as a user would do it: open the field, set the text, then send the Enter
    // signal by hand to commit it.
    field->startEditing();
    field->lineEdit()->setText("250");
    Q_EMIT field->lineEdit()->returnPressed();
    settle();
    // Both parts are of the same stock and share one card, so a single typed price has to reach
    // both records.
    EXPECT_EQ(unitPriceOf(design.stores->objects.findObject("a")->record()), 250);
    EXPECT_EQ(unitPriceOf(design.stores->objects.findObject("b")->record()), 250);
    EXPECT_TRUE(manager.Summarize().materialPriceYen);

    // The field is looked up again because the price change may have rebuilt the cards, and the
    // earlier pointer could then belong to a deleted widget.
    field = panel->findChild<NumberInput*>();
    field->startEditing();
    field->lineEdit()->setText("0");
    Q_EMIT field->lineEdit()->returnPressed();
    settle();
    // Typing 0 takes the price away instead of storing a price of 0. The material price is then
    // absent, while the subtotal label stays in place without text.
    EXPECT_FALSE(unitPriceOf(design.stores->objects.findObject("a")->record()));
    EXPECT_FALSE(manager.Summarize().materialPriceYen);
    EXPECT_TRUE(named(*panel, "summarySubtotal")->text().isEmpty());
}

TEST_F(SummaryPanel, TheCutCountTypedAndReset) {
    load({lumber("a", 0.9), lumber("b", 0.5)});
    auto panel = show();
    auto* count = named<NumberInput>(*panel, "summaryCutCount");
    ASSERT_TRUE(count);
    // The reset button is there only while a typed count is in force: it is missing before the
    // typing and found after it.
    EXPECT_FALSE(named<QPushButton>(*panel, "summaryCutsReset"));
    count->startEditing();
    count->lineEdit()->setText("7");
    Q_EMIT count->lineEdit()->returnPressed();
    settle();
    EXPECT_EQ(manager.CutCountOverride(), 7);
    // The typed count is part of the saved document, so entering it must mark the document as
    // changed.
    EXPECT_TRUE(design.stores->editor.state().isDirty);
    auto* reset = named<QPushButton>(*panel, "summaryCutsReset");
    ASSERT_TRUE(reset);
    reset->click();
    settle();
    EXPECT_FALSE(manager.CutCountOverride());
}

TEST_F(SummaryPanel, OnlyUnpaintedStockShowsTheUnpaintedAreaEmphasised) {
    load({lumber("a", 0.9)});
    auto panel = show();
    QLabel* unpainted = named(*panel, "paintUnpaintedArea");
    ASSERT_TRUE(unpainted);
    // With no paint in use this area is the main figure of the section, so it is bold and there is
    // no paint total beside it.
    EXPECT_EQ(unpainted->font().weight(), QFont::Bold);
    EXPECT_FALSE(named(*panel, "paintTotal"));
}

TEST_F(SummaryPanel, AColourOnlyPaintShowsDashesAndTheHint) {
    ObjectRecord b = board("b", 0.3, 0.3);
    // This paint has no specs, so cans and cost cannot be worked out and a dash stands in their
    // place. The checks look at the end of the text, which leaves out any label before the value.
    b.defaultPaintId = "white";
    load({b});
    auto panel = show();
    EXPECT_TRUE(named(*panel, "paintColorOnlyHint"));
    EXPECT_TRUE(named(*panel, "paintCans")->text().endsWith("-"));
    EXPECT_TRUE(named(*panel, "paintTotalCost")->text().endsWith("-"));
}

TEST_F(SummaryPanel, TheRegionSetsTheCurrencyWithoutConverting) {
    load({hinge("h", 1234.5)});
    struct Case {
        const char* region;
        const char* total;
    };
    // The same 1234.5 is rounded to 1,235 in yen, which has no decimals, and written as 1,234.50
    // in dollars. No exchange rate is applied.
    for (const Case c : {Case{"ja-JP", "\u00a51,235"}, Case{"en-US", "$1,234.50"}}) {
        setRegion(c.region);
        auto panel = show();
        EXPECT_EQ(named(*panel, "partsTotal")->text().toStdString(), c.total);
        // The record keeps its exact price, so the rounding is in the display alone.
        EXPECT_EQ(design.stores->objects.findObject("h")->record().as<PolygonRecord>().unitPrice,
                  1234.5);
    }
}

TEST_F(SummaryPanel, ANewActiveStandardSetRedrawsTheAmountsInItsCurrency) {
    load({hinge("h", 1234.5)});
    // Plays the part of the source that announces a new standard set. It is declared before the
    // panel, so it outlasts the panel that subscribes to it.
    Listeners<> setChanges;
    CutListSummarySources followed = sources();
    followed.regionChanges = [&setChanges](std::function<void()> changed) {
        return setChanges.subscribe(std::move(changed));
    };
    CutListSummaryPanel panel(followed);
    settle();
    EXPECT_EQ(named(panel, "partsTotal")->text().toStdString(), "\u00a51,235");
    setRegion("en-US");
    // Changing the region alone does not reach the open panel. This notice is what makes it read
    // the region again and redraw.
    setChanges.notify();
    settle();
    EXPECT_EQ(named(panel, "partsTotal")->text().toStdString(), "$1,234.50");
}

TEST_F(SummaryPanel, TheHeaderSumsWhatHasAPrice) {
    // Starts with a text, so finding it empty proves that the header reported "no amount" while it
    // was being built, and not that the callback was never called.
    std::optional<QString> shown = QString("untouched");
    load({lumber("a", 0.9)});
    CutListSummaryHeader header(sources(), [&shown](const std::optional<QString>& a) { shown = a; });
    EXPECT_FALSE(shown) << "nothing has a price";
    // The hinges count as one kind, so the price of the first also applies to the second: 2 x 120
    // = 240. The lumber has no price and adds nothing. The header must answer within this call, as
    // no events are processed before the check.
    design.stores->objects.appendRecordsNoHistory({hinge("h1", 120), hinge("h2", {})});
    EXPECT_EQ(shown, QString::fromStdString(formatCurrency(240)));
}

class SummaryLook : public SummaryPanel {
  protected:
    // Fixes the theme, so the pictures do not depend on the settings of the machine that runs the
    // test.
    test::ThemedInterface theme{Theme::Light};

    // The design is chosen to fill each section: lumber with a price and paint, a board, a screw
    // and a nail, and hinges with and without a price. Language and region must be set before the
    // call, as the panel is built inside it.
    QImage picture() {
        ObjectRecord a = lumber("a", 0.9);
        a.as<LumberRecord>().commercial.unitPrice = 398;
        a.defaultPaintId = "deck";
        ObjectRecord s = board("s", 0.4, 0.6);
        // One face of the board gets the colour-only paint, so the picture holds that case beside
        // the paint that has a cost.
        s.faceOverrides = FaceOverrides{{"+Y", "white"}};
        load({a, lumber("b", 0.5), s, screw("screw", 6, 0.025, "layout4"),
              screw("nail", 2, 0.03, "layout2"), hinge("h1", 120), hinge("h2", {})});
        settings.setCutUnitPrice(30);
        auto panel = show();
        // Brings the picture to one fixed pixel format without transparency, so the comparison
        // does not depend on what the platform grabs.
        return panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(SummaryLook, Japanese) {
    I18n::getInstance().setLanguage("ja");
    EXPECT_TRUE(test::matchesGolden(picture(), "app/cutlist/goldens/summaryPanelJa.png",
                                    test::WIDGET_PICTURE));
}

TEST_F(SummaryLook, English) {
    I18n::getInstance().setLanguage("en");
    // SetUp() has chosen the Japanese region, so it is changed here as well; the language alone
    // would leave the amounts in yen.
    setRegion("en-US");
    EXPECT_TRUE(test::matchesGolden(picture(), "app/cutlist/goldens/summaryPanelEn.png",
                                    test::WIDGET_PICTURE));
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

// At the side panel's 320 px the amounts needed the sideways scroll bar and a
// long stock name was cut: the cuts row widened the totals' label column past
// the panel, and the name shared its room with the dotted leader.
TEST_F(SummaryPanel, AtThePanelsWidthNoTextIsCutAndNothingScrollsSideways) {
    ObjectRecord a = lumber("a", 0.9);
    // A long name and prices with decimals make the texts wide, and show() gives the panel its 320
    // px.
    a.name = "メルクシパイン集成材 18mm";
    a.as<LumberRecord>().commercial.unitPrice = 156.3;
    load({a, lumber("b", 0.5), screw("screw", 6, 0.025, "layout4"), screw("nail", 2, 0.03, "layout2")});
    settings.setCutUnitPrice(12.5);
    auto panel = show();
    // The texts found cut are joined into the failure message, so a failing run names them.
    EXPECT_TRUE(test::clippedTexts(panel.get(), true).isEmpty())
        << test::clippedTexts(panel.get(), true).join("\n").toStdString();
    // An empty name matches children of any name, and the option keeps the search to the panel's
    // direct children, so this is the widget that holds the content.
    const QWidget* content = panel->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(content, nullptr);
    // The minimum width is compared because content that cannot shrink to the panel's width is
    // what forces sideways scrolling, even when no text is cut.
    EXPECT_LE(content->minimumSizeHint().width(), panel->width());
}

}  // namespace
}  // namespace tevro
