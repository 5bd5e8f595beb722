// Building the cut list from a design: sorting, sections per packing mode,
// layout, camera fit and the summary with its prices; and invariants of the
// built list over random designs.
#include "core/cutlist/CutListSummary.h"

#include "core/cutlist/cutListStandardKey.h"
#include "cutListFixtures.h"
#include "support/core/lengthUnit.h"

#include <gtest/gtest.h>

#include <random>

namespace tevro {
namespace {

using namespace cutlistTest;

std::vector<std::string> sectionKinds(const CutListDiagram& diagram) {
    std::vector<std::string> out;
    for (const CutListTitle* title : diagram.Titles()) {
        out.push_back(title->ID().substr(title->ID().find(',') + 1, 6));
    }
    return out;
}

TEST(CutListDiagram, EmptyDesignGivesAnEmptyListFittedToOneAndAHalfMetres) {
    CutListDiagram diagram;
    const auto objects = models({});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    EXPECT_TRUE(diagram.ItemList().empty());
    const CutListCameraFit fit = diagram.cameraFit(1200, 800);
    EXPECT_NEAR(fit.zoom, 1200 / (1.5 * 1.2), 1e-9);
    EXPECT_NEAR(fit.x, 0.425 * 1200 / fit.zoom, 1e-9);
    EXPECT_NEAR(fit.z, (400 - 40) / fit.zoom, 1e-9);
}

TEST(CutListDiagram, SectionOrderPerMode) {
    const Vec3 bar{0.03, 0.03, 1.82};
    const auto objects = models({board("b", 0.4, 0.5), lumber("l", 0.6),
                                 stockPart(ObjectType::Cylinder, "c", {0.03, 0.03, 0.5}, bar)});
    struct Case {
        PackingMode mode;
        std::vector<std::string> kinds;
    };
    for (const Case& c : {Case{PackingMode::Adjacent, {"Lumber", "Board,", "Cylind"}},
                          Case{PackingMode::Guillotine, {"Lumber", "Cylind", "Board,"}},
                          Case{PackingMode::Shelf, {"Lumber", "Cylind", "Board,"}}}) {
        CutListDiagram diagram;
        diagram.CreateItemList(objects, c.mode, 3);
        EXPECT_EQ(sectionKinds(diagram), c.kinds) << int(c.mode);
    }
}

TEST(CutListDiagram, LayoutSpacing) {
    CutListDiagram diagram;
    const auto objects =
        models({lumber("a", 1.5), lumber("b", 1.5), board("s", 0.4, 0.5)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    std::vector<double> x;
    for (const auto& item : diagram.ItemList()) {
        x.push_back(item->Location.x);
    }
    const double w = 0.089;
    const std::vector<double> expected = {0,
                                          0.1,
                                          0.1 + w + 0.08,
                                          0.1 + 2 * (w + 0.08) + 0.08,
                                          0.1 + 2 * (w + 0.08) + 0.08 + 0.1};
    ASSERT_EQ(x.size(), expected.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(x[i], expected[i], 1e-9) << i;
    }
}

// Part labels were drawn at their world size only: fitted to a 1820 mm stock in
// a 730 px view (zoom 730 / (1.82 x 1.2) = 334 px/m) a medium label's letters
// were 3 x 0.008 x 0.75 x 334 = 6 px high. Zoomed out they keep 12 px (16 px at
// the large size, 8 px at the small), but grow at most fourfold; zoomed in they
// grow with the drawing.
TEST(CutListDiagram, LabelsKeepAReadableSizeWhenZoomedOut) {
    struct Case {
        double textScale;
        double zoom;
        double emPx;  // worked by hand: 3 x scale x zoom
    };
    const Case cases[] = {
        {0.75, 730 / (1.82 * 1.2), 12},  // fitted: the floor of 12 px
        {0.5, 730 / (1.82 * 1.2), 8},    // small text: 8 px
        {1, 730 / (1.82 * 1.2), 16},     // large text: 16 px
        {0.75, 4000, 3 * 0.006 * 4000},  // zoomed in: 72 px, the drawing's own size
        {0.75, 10, 3 * 0.006 * 4 * 10},  // far out: four times the drawing's size, 0.72 px
        {0.75, 0, -1},                   // zoom not known: the drawing's own size
    };
    for (const Case& c : cases) {
        const double scale = cutListLabelScale(c.textScale, c.zoom);
        if (c.emPx < 0) {
            EXPECT_DOUBLE_EQ(scale, 0.008 * c.textScale);
        } else {
            EXPECT_NEAR(3 * scale * c.zoom, c.emPx, 1e-9) << c.textScale << " " << c.zoom;
        }
    }

    CutListDiagram diagram;
    diagram.textScale = 0.75;
    diagram.labelText = [](const CutListParts&) { return std::string("Side"); };
    const auto objects = models({lumber("a", 0.9)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    CutListParts& part = *diagram.Bases().at(0)->PartsList().at(0);
    EXPECT_DOUBLE_EQ(part.LabelText().Mesh().scale.x, 0.006);
    EXPECT_TRUE(diagram.applyLabelZoom(334));
    EXPECT_NEAR(3 * part.LabelText().Mesh().scale.x * 334, 12, 1e-9);
    EXPECT_FALSE(diagram.applyLabelZoom(334));
    // A list made at a known zoom starts at the readable size.
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    EXPECT_NEAR(3 * diagram.Bases().at(0)->PartsList().at(0)->LabelText().Mesh().scale.x * 334, 12,
                1e-9);
}

TEST(CutListDiagram, ThreePartsOnTwoPiecesAndTheirSummary) {
    CutListDiagram diagram;
    const auto objects = models({lumber("a", 0.9), lumber("b", 0.9), lumber("c", 0.9)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const auto bases = diagram.Bases();
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_EQ(bases[0]->PartsList().size(), 2u);
    EXPECT_EQ(bases[0]->GetCutNum(), 2);
    EXPECT_EQ(bases[1]->GetCutNum(), 1);
    const CutListSummary summary = Summarize(diagram, objects, 0, std::nullopt);
    EXPECT_EQ(summary.autoCutCount, 3);
    EXPECT_EQ(summary.totalCutCount, 3);
    ASSERT_EQ(summary.groups.size(), 1u);
    EXPECT_NEAR(summary.groups[0].utilization, 2.7 / 3.64, 1e-9);
    EXPECT_EQ(summary.groups[0].baseCount, 2);
    EXPECT_EQ(summary.groups[0].sizeText, "89×38×1820 mm");
    EXPECT_EQ(Summarize(diagram, objects, 0, 7).totalCutCount, 7);
}

TEST(CutListDiagram, ATubesSummaryWeighsItsWallNotItsBox) {
    ObjectRecord pipe = newObjectRecord(ObjectType::Tube);
    pipe.id = "pipe";
    pipe.size = {0.0486, 0.0486, 1};
    pipe.as<TubeRecord>().thickness = 0.0018;
    commercialOf(pipe)->specificGravity = 7.85;
    CutListDiagram diagram;
    const auto objects = models({pipe});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const CutListSummary summary = Summarize(diagram, objects, 0, std::nullopt);
    // pi (24.3^2 - 22.5^2) = 264.648 mm2 x 1000 mm = 264.648 cm3, x 7.85 = 2077.49 g;
    // its box would be 48.6^2 x 1000 = 2361.96 cm3, 18.54 kg.
    ASSERT_TRUE(summary.totalWeightKg);
    EXPECT_NEAR(*summary.totalWeightKg, 2.07749, 1e-5);
}

// Two 12 in round panels, 23/32 in thick, from a disc of the same size: each
// is packed on its own disc, 304.8 mm square from above, and the piece's
// laid size and the part's agree with that.
TEST(CutListDiagram, RoundBoardDiscsArePackedAsDiscs) {
    const double d = 0.3048, t = 0.0182563;
    std::vector<ObjectRecord> records;
    for (const char* id : {"top", "shelf"}) {
        ObjectRecord r = newObjectRecord(ObjectType::RoundBoard);
        r.id = id;
        r.name = "Round";
        r.size = {d, d, t};
        r.quaternion = LYING_QUATERNION;
        records.push_back(r);
    }
    CutListDiagram diagram;
    const auto objects = models(records);
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const auto bases = diagram.Bases();
    ASSERT_EQ(bases.size(), 2u);
    for (const CutListBase* base : bases) {
        EXPECT_NEAR(base->StandardSize().x, d, 1e-12);
        EXPECT_NEAR(base->StandardSize().y, t, 1e-12);
        EXPECT_NEAR(base->BaseLength(), d, 1e-12);
        ASSERT_EQ(base->PartsList().size(), 1u);
        const Vec3 s = base->PartsList().front()->Size();
        EXPECT_NEAR(s.x, d, 1e-12);
        EXPECT_NEAR(s.y, t, 1e-12);
        EXPECT_NEAR(s.z, d, 1e-12);
    }
}

// The unit changes while the list is open: its titles and what is left of each
// piece are written in the new unit at once, not when the list is next built.
TEST(CutListDiagram, LengthTextsFollowAUnitChangeWithoutARebuild) {
    std::optional<test::LengthUnitScope> unit(std::in_place, UnitMode::Metric);
    CutListDiagram diagram;
    const auto objects = models({lumber("a", 0.9)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const auto* title = dynamic_cast<const CutListTitle*>(diagram.ItemList().front().get());
    ASSERT_TRUE(title);
    const std::string metricTitle = title->Text();
    const CutListBase* piece = diagram.Bases().front();
    // 1820 - 900 - 3 mm of kerf = 917 mm left.
    const std::string metricRemain = piece->RemainText().Text();
    EXPECT_NE(metricRemain.find("917"), std::string::npos) << metricRemain;
    EXPECT_NE(metricTitle.find("mm"), std::string::npos) << metricTitle;

    unit.emplace(UnitMode::Imperial);
    diagram.RefreshLengthTexts();
    // The same 917 mm, now in inches.
    EXPECT_EQ(piece->RemainText().Text().find("mm"), std::string::npos)
        << piece->RemainText().Text();
    EXPECT_NE(piece->RemainText().Text(), metricRemain);
    EXPECT_NE(title->Text(), metricTitle);
    EXPECT_EQ(title->Text().find(" mm"), std::string::npos) << title->Text();
}

TEST(CutListDiagram, CustomLengthIsPricedProRataInAGroupOfItsOwn) {
    ObjectRecord a = lumber("a", 0.9);
    commercialOf(a)->unitPrice = 910;
    ObjectRecord b = lumber("b", 1.7);
    commercialOf(b)->unitPrice = 910;
    CutListDiagram diagram;
    const auto objects = models({a, b});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    ASSERT_EQ(diagram.Bases().size(), 2u);
    diagram.Bases()[1]->SetCustomBaseLength(1000);
    const CutListSummary summary = Summarize(diagram, objects, 0, std::nullopt);
    ASSERT_EQ(summary.groups.size(), 2u);
    EXPECT_NEAR(*summary.groups[1].subtotalYen, 500, 1e-9);
    EXPECT_TRUE(summary.groups[1].groupKey.ends_with(",L1000"));
    EXPECT_TRUE(summary.groups[0].groupKey.ends_with(",L1820"));
    EXPECT_NEAR(*summary.materialPriceYen, 1410, 1e-9);
}

TEST(CutListDiagram, PriceTable) {
    struct Case {
        std::optional<double> unitPrice;
        double cutPrice;
        std::optional<double> material, fee, total;
    };
    for (const Case& c : {Case{std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt},
                          Case{std::nullopt, 50, std::nullopt, 200, 200},
                          Case{910, 0, 910 * 4, std::nullopt, 910 * 4},
                          Case{910, 50, 910 * 4, 200, 910 * 4 + 200}}) {
        std::vector<ObjectRecord> records;
        for (const char* id : {"a", "b", "c", "d"}) {
            records.push_back(lumber(id, 1.7));
            commercialOf(records.back())->unitPrice = c.unitPrice;
        }
        CutListDiagram diagram;
        const auto objects = models(records);
        diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
        const CutListSummary s = Summarize(diagram, objects, c.cutPrice, std::nullopt);
        EXPECT_EQ(s.totalCutCount, 4);
        EXPECT_EQ(s.materialPriceYen, c.material) << c.cutPrice;
        EXPECT_EQ(s.cutFeeYen, c.fee) << c.cutPrice;
        EXPECT_EQ(s.totalPriceYen, c.total) << c.cutPrice;
    }
}

TEST(CutListDiagram, MirroringWithoutSelectionDoesNothing) {
    CutListDiagram diagram;
    const auto objects = models({lumber("a", 0.9)});
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    EXPECT_FALSE(diagram.ApplyMirror(true));
    CutListParts* part = diagram.Bases()[0]->PartsList()[0].get();
    diagram.SelectParts({part});
    EXPECT_TRUE(diagram.ApplyMirror(true));
    EXPECT_TRUE(part->ReverseTB());
    EXPECT_TRUE(part->IsSelected());
}

// Random designs of two lumber kinds and two sheet kinds, oversize parts
// included: every part placed once, inside its stock unless oversize, no two
// parts of a piece nearer than the kerf, the same layout on a second run and
// after repacking every piece.
void expectSound(const CutListDiagram& diagram, std::size_t partCount, const std::string& what) {
    std::set<std::string> seen;
    const double k = 0.003;
    for (const CutListBase* base : diagram.Bases()) {
        const auto& list = base->PartsList();
        const auto oversized = [base](const CutListParts& p) {
            return p.Size().x > base->BaseWidth() + 0.0005 ||
                   p.Size().z > base->BaseLength() + 0.0005;
        };
        bool anyOversize = false;
        for (const auto& p : list) {
            anyOversize = anyOversize || oversized(*p);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const CutListParts& a = *list[i];
            EXPECT_TRUE(seen.insert(a.ID()).second) << what << ": " << a.ID() << " twice";
            const Vec3 s = a.Size();
            const bool oversize = oversized(a);
            const double x = a.DrawnRelativeX();
            const double z = a.RelativeLocation().z;
            if (!anyOversize && base->isOneDimensional()) {
                EXPECT_LE(z + s.z, base->BaseLength() + 0.0005) << what << " " << a.ID();
            }
            if (!oversize && !base->isOneDimensional()) {
                EXPECT_LE(x + s.x, base->BaseWidth() + 0.0005) << what << " " << a.ID();
                EXPECT_LE(z + s.z, base->BaseLength() + 0.0005) << what << " " << a.ID();
            }
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const CutListParts& b = *list[j];
                const Vec3 t = b.Size();
                const double bx = b.DrawnRelativeX();
                const double bz = b.RelativeLocation().z;
                const bool apartX = x + s.x + k <= bx + 0.0005 || bx + t.x + k <= x + 0.0005;
                const bool apartZ = z + s.z + k <= bz + 0.0005 || bz + t.z + k <= z + 0.0005;
                EXPECT_TRUE(apartX || apartZ) << what << ": " << a.ID() << " and " << b.ID();
            }
        }
    }
    EXPECT_EQ(seen.size(), partCount) << what;
}

TEST(CutListDiagram, InvariantsOverRandomDesigns) {
    std::mt19937 random(40);
    const Vec3 oneByFour = ONE_BY_FOUR;
    const Vec3 smallSheet{0.6, 0.009, 0.9};
    for (int round = 0; round < 12; ++round) {
        std::vector<ObjectRecord> records;
        std::uniform_real_distribution<double> unit(0.05, 0.95);
        const int n = 10 + int(random() % 20);
        for (int i = 0; i < n; ++i) {
            const std::string id = "p" + std::to_string(i);
            switch (random() % 5) {
                case 0: records.push_back(lumber(id, 1.82 * unit(random))); break;
                case 1: records.push_back(lumber(id, 1.82 * unit(random), oneByFour)); break;
                case 2: records.push_back(board(id, 0.91 * unit(random), 1.82 * unit(random))); break;
                case 3:
                    records.push_back(board(id, 0.6 * unit(random), 0.9 * unit(random), smallSheet));
                    break;
                default:  // oversize now and then: wider or longer than the stock
                    records.push_back(i % 2 ? lumber(id, 2.1) : lumber(id, 0.5, TWO_BY_FOUR, 0.12));
            }
        }
        const auto objects = models(records);
        for (PackingMode mode : {PackingMode::Guillotine, PackingMode::Shelf, PackingMode::Adjacent}) {
            const std::string what =
                "round " + std::to_string(round) + " mode " + std::to_string(int(mode));
            CutListDiagram first;
            first.CreateItemList(objects, mode, 3);
            expectSound(first, records.size(), what);
            CutListDiagram second;
            second.CreateItemList(objects, mode, 3);
            EXPECT_EQ(layoutOf(first), layoutOf(second)) << what;
            first.repackAllBases();
            expectSound(first, records.size(), what + " repacked");
        }
    }
}

}  // namespace
}  // namespace tevro
