/*
 * Lays out what a design needs bought, as cards for stock, cutting, paint, screws and parts, with
 * prices that can be typed in place. The panel keeps no figures of its own: rebuild() discards the
 * whole content and makes it again from the manager's summary and the aggregates of the objects. A
 * typed price is written to the object store or the cut settings, and their notices lead back to
 * scheduleRebuild(), which gathers them into one later rebuild. The header listens on its own,
 * works out a single grand total and passes it to its callback at once.
 */
#include "app/cutlist/CutListSummaryPanel.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/cutlist/CutListViewManager.h"
#include "app/cutlist/summaryWidgets.h"
#include "app/panels/NumberInput.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/cutlist/currencyFormat.h"
#include "core/model/ObjectStore.h"
#include "core/records/units.h"

namespace tevro {

using namespace summary;

namespace {

// Also the width of the amounts set below a price field, so that the figures of a card line up in
// one column: 6 × 16 gives 96 px before uiPx().
constexpr double PRICE_FIELD_REM = 6;
constexpr double CUT_FIELD_REM = 5;
constexpr double REM_PX = 16;
constexpr double SECTION_GAP_PX = 20;

QString qtText(const std::string& s) {
    return QString::fromStdString(s);
}

// No amount gives an empty text rather than a zero, so a label made from it stays in place and the
// row keeps its shape.
QString moneyText(std::optional<double> amount) {
    return amount ? qtText(formatCurrency(*amount)) : QString();
}

QString areaText(double m2) {
    AreaFormat plain;
    plain.withUnit = false;
    return qtText(formatArea(m2, plain) + " " + areaUnitLabel());
}

const PaintSource& paintsOf(const CutListSummarySources& s) {
    return s.paints ? *s.paints : paintSource();
}

// A price field: "@" before it, whole numbers where the currency has no cents.
NumberInput* summaryPriceField(QWidget* parent, std::optional<double> value, const QString& label,
                        double widthRem, std::function<void(std::optional<double>)> commit) {
    auto* field = new NumberInput(parent);
    field->setPrefix("@");
    field->setRange(0, 1e12);
    field->setStep(1);
    field->setInteger(currencyDecimals() == 0);
    // The value is set before onChange is assigned, so filling the field is not taken for a price
    // typed by the user.
    field->setValue(value);
    field->setAccessibleLabel(label);
    field->setFixedWidth(uiPx(widthRem * REM_PX));
    // Zero means no price: a typed 0 is committed as nullopt and takes the price away, while 1200
    // is committed as 1200.
    field->onChange = [commit = std::move(commit)](double v) {
        commit(v > 0 ? std::optional<double>(v) : std::nullopt);
    };
    return field;
}

QHBoxLayout* cardRow(QFrame* card) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(uiPx(6));
    // The cast holds only as long as card() gives its frame a QVBoxLayout.
    static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
    return row;
}

QWidget* inRightColumn(QLabel* label, double widthRem) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(uiPx(widthRem * REM_PX));
    return label;
}

// The paint's colour in a small bordered square.
class PaintSwatch : public QWidget {
  public:
    PaintSwatch(ColorRgb color, bool hatched, int px, QWidget* parent)
        : QWidget(parent), _color(color), _hatched(hatched) {
        setFixedSize(uiPx(px), uiPx(px));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Half a pixel in on each side, a pen one pixel wide covers whole pixels and is not cut
        // off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (_hatched) {
            p.setClipRect(box);
            p.setPen(QPen(uiColor("border"), 1));
            // Each line climbs from the bottom edge to the top while moving right by the height,
            // so the first ones must start left of the square to reach its upper left corner. For
            // 14 px, x runs from -14 to 10 in steps of 4, seven lines, and the clip cuts off what
            // lies outside.
            for (int x = -height(); x < width(); x += 4) {
                p.drawLine(QPointF(x, height()), QPointF(x + height(), 0));
            }
            p.setClipping(false);
        } else {
            // The channels run from 0 to 1 and are scaled to 0 to 255 with rounding, so 0.5
            // becomes 128.
            p.setBrush(QColor(int(std::lround(_color.r * 255)), int(std::lround(_color.g * 255)),
                              int(std::lround(_color.b * 255))));
        }
        p.setPen(QPen(uiColor("border"), 1));
        if (_hatched) {
            p.setBrush(Qt::NoBrush);
        }
        p.drawRoundedRect(box, 2, 2);
    }

  private:
    ColorRgb _color;
    bool _hatched;
};

}  // namespace

// Gives a three-way comparison: negative, zero or positive. Names are sorted by Japanese rules
// whatever the language of the program is, so a change of language does not reorder the cards.
TextOrder summaryNameOrder() {
    return [](const std::string& a, const std::string& b) {
        // Built once, at the first comparison, since the sort calls this for every pair it
        // compares.
        static const QCollator japanese{QLocale(QLocale::Japanese, QLocale::Japan)};
        return japanese.compare(qtText(a), qtText(b));
    };
}

// Adds up only what has a price. Stock at 5000, paint at 0 and parts at 1200 give 6200; with
// nothing priced the result is none, which the caller can tell from a total of zero.
std::optional<double> cutListGrandTotal(const CutListSummarySources& s) {
    std::optional<double> total;
    const auto add = [&total](double v) { total = total.value_or(0) + v; };
    if (const auto stock = s.manager.Summarize().totalPriceYen) {
        add(*stock);
    }
    const auto& objects = s.objects.objects();
    // The paint cost is a plain number and not an optional, so zero has to be read as no price
    // here.
    if (const double paint = aggregatePaint(objects, paintsOf(s)).grandTotalCost; paint > 0) {
        add(paint);
    }
    if (const auto parts = aggregatePurchasedParts(objects).grandTotalPrice) {
        add(*parts);
    }
    return total;
}

CutListSummaryPanel::CutListSummaryPanel(CutListSummarySources sources, QWidget* parent)
    : QWidget(parent), _sources(sources) {
    setObjectName("cutListSummaryPanel");
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    const auto onChange = [this](const auto&) {
        subscribeManager();
        scheduleRebuild();
    };
    _subscriptions.push_back(_sources.objects.subscribe(onChange));
    _subscriptions.push_back(_sources.cutSettings.subscribe(onChange));
    if (_sources.settings) {
        const SettingsState& now = _sources.settings->state();
        // Of all the settings, only the weight and length units alter what the panel shows. The
        // lambda keeps the last pair it saw, hence mutable, and lets other changes pass without a
        // rebuild.
        _subscriptions.push_back(_sources.settings->subscribe(
            [this, units = std::pair{now.weightUnit, now.lengthUnit}](const SettingsState& s) mutable {
                if (std::pair{s.weightUnit, s.lengthUnit} != units) {
                    units = {s.weightUnit, s.lengthUnit};
                    scheduleRebuild();
                }
            }));
    }
    if (_sources.regionChanges) {
        _subscriptions.push_back(_sources.regionChanges([this] { scheduleRebuild(); }));
    }
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { scheduleRebuild(); }));
    subscribeManager();
    // The first layout is made directly, so the panel has its content as soon as it is
    // constructed.
    rebuild();
}

void CutListSummaryPanel::subscribeManager() {
    _managerSubscription = _sources.manager.subscribeChange([this] { scheduleRebuild(); });
}

// A price typed in a field changes the records from inside that field's own
// commit: the panel is laid out again once the field is done.
void CutListSummaryPanel::scheduleRebuild() {
    // Several notices in a row, such as three changed objects in one operation, lead to a single
    // rebuild.
    if (_rebuildPending) {
        return;
    }
    _rebuildPending = true;
    // Passing this as the context object makes Qt drop the call if the panel is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // A rebuild that ran in the meantime has cleared the flag, and there is nothing left to
        // do.
        if (_rebuildPending) {
            rebuild();
        }
    });
}

void CutListSummaryPanel::rebuild() {
    _rebuildPending = false;
    // This destroys every card and field at once, including one whose commit may have caused the
    // change. Reactions to a change must therefore go through scheduleRebuild() and not call this
    // method directly.
    delete _content;
    _content = new QWidget(this);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(uiPx(8), uiPx(8), uiPx(8), uiPx(8));
    column->setSpacing(uiPx(SECTION_GAP_PX));
    // The sections are made with the panel as parent, and adding them to this layout moves them
    // under _content, so they are destroyed with it at the next rebuild. This section is present
    // even without stock and then holds a short note.
    column->addWidget(materialsSection());
    const auto& objects = _sources.objects.objects();
    const TextOrder order = summaryNameOrder();
    const PaintAggregate paint = aggregatePaint(objects, paintsOf(_sources), order);
    // Bare area is enough for the section to appear, so a design without any paint still shows how
    // much is left unpainted.
    if (!paint.rows.empty() || paint.unpaintedArea > 0) {
        column->addWidget(paintSection(paint));
    }
    const ScrewAggregate screws = aggregateScrews(objects);
    if (!screws.rows.empty()) {
        column->addWidget(screwSection(screws));
    }
    const PartsAggregate parts = aggregatePurchasedParts(objects, order);
    if (!parts.rows.empty()) {
        column->addWidget(partsSection(parts));
    }
    column->addStretch(1);
    _column->addWidget(_content);
}

namespace {

// Returns the section's box and hands back, through cards, the indented layout below the heading,
// to which the caller adds its cards and totals.
QWidget* summarySection(QWidget* parent, const char* titleKey, QVBoxLayout*& cards) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(8));
    column->addWidget(heading(titleKey, box));
    cards = new QVBoxLayout;
    cards->setContentsMargins(uiPx(12), 0, 0, 0);
    cards->setSpacing(uiPx(8));
    column->addLayout(cards);
    return box;
}

}  // namespace

QWidget* CutListSummaryPanel::materialsSection() {
    const CutListSummary summary = _sources.manager.Summarize();
    if (summary.groups.empty()) {
        QLabel* empty = text(uiText("cutlist.summary.emptyMaterial"), 12, this, true);
        empty->setObjectName("summaryEmptyMaterial");
        return empty;
    }
    QVBoxLayout* cards = nullptr;
    QWidget* box = summarySection(this, "cutlist.summary.materialTitle", cards);
    ObjectStore& objects = _sources.objects;
    for (const CutListSummaryGroup& group : summary.groups) {
        QFrame* c = card(box);
        c->setAccessibleName(qtText(group.groupKey));
        QHBoxLayout* line1 = cardRow(c);
        // A stock name too long for the row breaks into lines: it is what the
        // user shops by, so it is never cut.
        QLabel* name = text(qtText(group.name), 12, c, false, QFont::DemiBold);
        name->setWordWrap(true);
        name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        line1->addWidget(name, 1);
        line1->addWidget(new Leader(c), 1);
        line1->addWidget(text(QString::number(group.baseCount) +
                                  uiText(group.isOneDimensional ? "cutlist.summary.unitPiece"
                                                                : "cutlist.summary.unitSheet"),
                              12, c));
        // A copy, because the summary is local to this method while the field's callback lives on
        // until the next rebuild.
        const std::string key = group.standardId;
        line1->addWidget(summaryPriceField(
            c, group.unitPriceYen,
            qtText(group.name) + " " + uiText("cutlist.summary.unitPrice"), PRICE_FIELD_REM,
            [&objects, key](std::optional<double> v) { applyMaterialUnitPrice(objects, key, v); }));
        QHBoxLayout* line2 = cardRow(c);
        line2->addWidget(elided(qtText(group.sizeText), 11, c, true), 1);
        QLabel* subtotal = text(moneyText(group.subtotalYen), 12, c);
        subtotal->setObjectName("summarySubtotal");
        line2->addWidget(inRightColumn(subtotal, PRICE_FIELD_REM));
        QHBoxLayout* line3 = cardRow(c);
        // The utilization is a fraction, so 0.834 is shown as 83%.
        line3->addWidget(text(uiText("cutlist.summary.utilizationLabel") + " " +
                                  QString::number(std::lround(group.utilization * 100)) + "%",
                              12, c),
                         1);
        line3->addWidget(inRightColumn(
            text(group.weightKg ? qtText(formatWeight(*group.weightKg)) : QString(), 12, c, true),
            PRICE_FIELD_REM));
        cards->addWidget(c);
    }
    cards->addWidget(cuttingBlock(summary));
    return box;
}

QWidget* CutListSummaryPanel::cuttingBlock(const CutListSummary& summary) {
    auto* block = new TotalsBlock(this);
    block->setObjectName("summaryCutting");
    auto* fields = new QWidget(block);
    auto* row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(uiPx(4));
    auto* count = new NumberInput(fields);
    count->setObjectName("summaryCutCount");
    count->setRange(0, 1e9);
    count->setStep(1);
    count->setInteger(true);
    count->setUnit(uiText("cutlist.summary.cutsUnit"));
    // As with the prices, the count is filled in before onChange is assigned. Otherwise merely
    // showing the automatic count could turn it into an override.
    count->setValue(summary.totalCutCount);
    count->setAccessibleLabel(uiText("cutlist.summary.cuts"));
    count->setFixedWidth(uiPx(CUT_FIELD_REM * REM_PX));
    CutListViewManager& manager = _sources.manager;
    // Unlike a price, a typed 0 is passed on as it is: it is an override of no cuts. Only the
    // reset button below passes nullopt.
    count->onChange = [&manager](double v) { manager.SetCutCountOverride(v); };
    row->addWidget(count);
    row->addWidget(text(QStringLiteral("\u00d7"), 12, fields));
    CutListSettingsStore& settings = _sources.cutSettings;
    // The cut settings hold a plain number in which 0 stands for no price. It becomes an empty
    // field here, and an emptied field goes back as 0.
    const double unitPrice = settings.state().cutUnitPrice;
    NumberInput* price = summaryPriceField(
        fields, unitPrice > 0 ? std::optional<double>(unitPrice) : std::nullopt,
        uiText("cutlist.summary.cutUnitPrice"), CUT_FIELD_REM,
        [&settings](std::optional<double> v) { settings.setCutUnitPrice(v.value_or(0)); });
    price->setObjectName("summaryCutUnitPrice");
    row->addWidget(price);
    block->spanningRow(text(uiText("cutlist.summary.cuts"), 12, block), fields);
    // The button appears only while an override is in force, and its text names the automatic
    // count.
    if (summary.cutCountOverridden) {
        auto* reset = new QPushButton(
            uiText("cutlist.summary.cutsResetTpl", {{"n", summary.autoCutCount}}), block);
        reset->setObjectName("summaryCutsReset");
        reset->setFlat(true);
        reset->setCursor(Qt::PointingHandCursor);
        reset->setFont(uiFont(11));
        reset->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: "
                                            "transparent; padding: 0; min-width: 0; }"
                                            "QPushButton:hover { text-decoration: underline; }")
                                 .arg(uiColor("fg-secondary").name()));
        // The click leads to a rebuild that deletes this very button. That is possible because the
        // rebuild is deferred until the click has been handled.
        QObject::connect(reset, &QPushButton::clicked, reset,
                         [&manager] { manager.SetCutCountOverride(std::nullopt); });
        block->widgetRow(nullptr, reset);
    }
    // The material subtotal is shown only beside a cutting fee, where it tells the two shares of
    // the cost apart. Without a fee only the total below remains.
    if (summary.cutFeeYen) {
        if (summary.materialPriceYen) {
            block->row(uiText("cutlist.summary.materialSubtotal"), moneyText(summary.materialPriceYen));
        }
        block->row(uiText("cutlist.summary.cutFee"), moneyText(summary.cutFeeYen), false,
                   "summaryCutFee");
    }
    if (summary.totalWeightKg) {
        block->row(uiText("cutlist.summary.totalWeight"), qtText(formatWeight(*summary.totalWeightKg)));
    }
    if (summary.totalPriceYen) {
        block->divider();
        block->row(uiText("cutlist.summary.materialTotal"), moneyText(summary.totalPriceYen), true,
                   "summaryMaterialTotal");
    }
    return block;
}

QWidget* CutListSummaryPanel::paintSection(const PaintAggregate& paint) {
    QVBoxLayout* cards = nullptr;
    QWidget* box = summarySection(this, "cutlist.summary.paintTitle", cards);
    for (const PaintRow& row : paint.rows) {
        QFrame* c = card(box);
        c->setAccessibleName(qtText(row.paintId));
        QHBoxLayout* line1 = cardRow(c);
        line1->addWidget(new PaintSwatch(row.paint.color, false, 16, c));
        line1->addWidget(elided(qtText(row.paint.name), 12, c, false, QFont::DemiBold));
        // The text key is put together from the paint's finish, so each finish value a paint can
        // have needs a text under this prefix.
        const QString finish = uiText("cutlist.summary.finish." + row.paint.finish);
        // A maker that is missing and one that is empty are treated alike, so the line never
        // begins with a bare slash.
        const QString maker = row.paint.maker && !row.paint.maker->empty()
                                  ? qtText(*row.paint.maker) + " / " + finish
                                  : finish;
        QLabel* makerLine = elided(maker, 11, c, true);
        makerLine->setContentsMargins(uiPx(24), 0, 0, 0);
        static_cast<QVBoxLayout*>(c->layout())->addWidget(makerLine);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(uiPx(8));
        // Without a chosen can there is nothing to count or price: the cans, the unit price and
        // the cost show a dash, and a hint is added under the grid. The area is shown either way.
        const bool priced = row.bestSpec.has_value();
        const auto cell = [&](int r, int col, const QString& label, const QString& value,
                              const char* name) {
            QLabel* l = text(label + "  " + value, 12, c);
            l->setObjectName(name);
            // The right-hand column is set against the card's edge, while the left one keeps the
            // default alignment.
            if (col == 1) {
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            grid->addWidget(l, r, col);
        };
        cell(0, 0, uiText("cutlist.summary.area"), areaText(row.totalArea), "paintArea");
        cell(0, 1, uiText("cutlist.summary.cans"),
             priced ? uiText("cutlist.summary.utilPctTpl",
                             {{"n", row.numCans},
                              {"pct", int(std::lround(row.utilizationRatio * 100))}})
                    : QStringLiteral("-"),
             "paintCans");
        cell(1, 0, uiText("cutlist.summary.unitPrice"), priced ? moneyText(row.unitPrice) : "-",
             "paintUnitPrice");
        cell(1, 1, uiText("cutlist.summary.totalCost"), priced ? moneyText(row.totalCost) : "-",
             "paintTotalCost");
        static_cast<QVBoxLayout*>(c->layout())->addLayout(grid);
        if (!priced) {
            QLabel* hint = text(uiText("cutlist.summary.colorOnlyHint"), 10, c, true);
            hint->setWordWrap(true);
            hint->setObjectName("paintColorOnlyHint");
            static_cast<QVBoxLayout*>(c->layout())->addWidget(hint);
        }
        cards->addWidget(c);
    }
    if (paint.unpaintedArea > 0) {
        QFrame* c = card(box, true);
        c->setAccessibleName("unpainted");
        QHBoxLayout* line = cardRow(c);
        // The hatching stands in for a colour, so the empty colour passed here is not painted.
        line->addWidget(new PaintSwatch({}, true, 14, c));
        line->addWidget(text(uiText("cutlist.summary.unpainted"), 12, c));
        line->addWidget(new Leader(c), 1);
        line->addWidget(text(areaText(paint.unpaintedArea), 12, c));
        cards->addWidget(c);
    }
    auto* totals = new TotalsBlock(box);
    totals->setObjectName("paintTotals");
    if (paint.grandTotalArea > 0) {
        totals->row(uiText("cutlist.summary.paintArea"), qtText(formatArea(paint.grandTotalArea)));
    }
    if (paint.unpaintedArea > 0) {
        // The flag that marks the leading figure is set only when there is no painted area in the
        // row above.
        totals->row(uiText("cutlist.summary.unpaintedArea"), qtText(formatArea(paint.unpaintedArea)),
                    paint.grandTotalArea <= 0, "paintUnpaintedArea");
    }
    if (paint.grandTotalCost > 0) {
        totals->divider();
        totals->row(uiText("cutlist.summary.paintTotal"), moneyText(paint.grandTotalCost), true,
                    "paintTotal");
    }
    cards->addWidget(totals);
    return box;
}

QWidget* CutListSummaryPanel::screwSection(const ScrewAggregate& screws) {
    QVBoxLayout* cards = nullptr;
    QWidget* box = summarySection(this, "cutlist.summary.screwTitle", cards);
    const QString unit = uiText("cutlist.summary.screwCount_unit");
    for (const ScrewRow& row : screws.rows) {
        QFrame* c = card(box);
        QHBoxLayout* line = cardRow(c);
        // Any type other than "nail" is labelled as a screw.
        QLabel* type = text(uiText(row.screwType == "nail" ? "cutlist.summary.screwTypeNail"
                                                           : "cutlist.summary.screwTypeScrew"),
                            11, c, true);
        // The column holds the wider of the two type texts, so that it never cuts one.
        const QFontMetrics metrics(type->font());
        // At least 1.75 × 16 = 28 px before uiPx(). The extra pixel on each text leaves room for
        // its last glyph, and measuring both texts keeps the sizes aligned across the cards in any
        // language.
        type->setFixedWidth(std::max(
            {uiPx(1.75 * REM_PX),
             metrics.horizontalAdvance(uiText("cutlist.summary.screwTypeScrew")) + 1,
             metrics.horizontalAdvance(uiText("cutlist.summary.screwTypeNail")) + 1}));
        line->addWidget(type);
        const QString size = qtText(formatLengthMm(row.standard.shaftDiameterMm, DEFAULT_LENGTH_FORMAT)) +
                             QStringLiteral(" \u00d7 ") + qtText(formatLengthMm(row.lengthMm));
        line->addWidget(elided(size, 12, c, false, QFont::DemiBold));
        line->addWidget(new Leader(c), 1);
        line->addWidget(text(QString::number(row.count) + " " + unit, 12, c, false, QFont::Medium));
        cards->addWidget(c);
    }
    auto* totals = new TotalsBlock(box);
    totals->row(uiText("cutlist.summary.screwTotalCount"),
                QString::number(screws.grandTotalCount) + " " + unit, true, "screwTotal");
    cards->addWidget(totals);
    return box;
}

QWidget* CutListSummaryPanel::partsSection(const PartsAggregate& parts) {
    QVBoxLayout* cards = nullptr;
    QWidget* box = summarySection(this, "cutlist.summary.partsTitle", cards);
    const QString unit = uiText("cutlist.summary.partsCountUnit");
    ObjectStore& objects = _sources.objects;
    for (const PartsRow& row : parts.rows) {
        QFrame* c = card(box);
        c->setAccessibleName(qtText(row.name + "|" + row.sizeText));
        QHBoxLayout* line1 = cardRow(c);
        line1->addWidget(elided(qtText(row.name), 12, c, false, QFont::DemiBold));
        line1->addWidget(new Leader(c), 1);
        line1->addWidget(text(QString::number(row.count) + unit, 12, c));
        // A price is filed under the part's name and size text together, the same pair that labels
        // the card. Both are copied into the callback, since the aggregate is gone once rebuild()
        // returns.
        line1->addWidget(summaryPriceField(
            c, row.unitPrice, qtText(row.name) + " " + uiText("cutlist.summary.unitPrice"),
            PRICE_FIELD_REM, [&objects, name = row.name, size = row.sizeText](std::optional<double> v) {
                applyPartUnitPrice(objects, name, size, v);
            }));
        // Only the last of the three measures carries the unit, so it is written once for the
        // whole size.
        LengthFormat noUnit = DEFAULT_LENGTH_FORMAT;
        noUnit.withUnit = false;
        const QString size = qtText(formatLength(row.size.x, noUnit) + " x " +
                               formatLength(row.size.y, noUnit) + " x " +
                               formatLength(row.size.z, DEFAULT_LENGTH_FORMAT));
        QHBoxLayout* line2 = cardRow(c);
        line2->addWidget(elided(size, 11, c, true), 1);
        line2->addWidget(inRightColumn(text(moneyText(row.totalPrice), 12, c), PRICE_FIELD_REM));
        // The third line is made only for a part with a known weight, so cards without one are
        // shorter. The stretch pushes the weight under the price column.
        if (row.totalWeightKg) {
            QHBoxLayout* line3 = cardRow(c);
            line3->addStretch(1);
            line3->addWidget(
                inRightColumn(text(qtText(formatWeight(*row.totalWeightKg)), 12, c, true), PRICE_FIELD_REM));
        }
        cards->addWidget(c);
    }
    auto* totals = new TotalsBlock(box);
    // One figure leads the block: the total price when there is one, otherwise the count of parts.
    const bool priced = parts.grandTotalPrice.has_value();
    totals->row(uiText("cutlist.summary.partsTotalCount"),
                QString::number(parts.grandTotalCount) + unit, !priced, "partsTotalCount");
    if (parts.grandTotalWeightKg) {
        totals->row(uiText("cutlist.summary.totalWeight"),
                    qtText(formatWeight(*parts.grandTotalWeightKg)));
    }
    if (priced) {
        totals->divider();
        totals->row(uiText("cutlist.summary.partsTotal"), moneyText(parts.grandTotalPrice), true,
                    "partsTotal");
    }
    cards->addWidget(totals);
    return box;
}

CutListSummaryHeader::CutListSummaryHeader(CutListSummarySources sources, Show show)
    : _sources(sources), _show(std::move(show)) {
    // These notices call refresh() directly, without the panel's delay, because the header has no
    // input field that could be in the middle of a commit.
    _subscriptions.push_back(_sources.objects.subscribe([this](const auto&) { refresh(); }));
    _subscriptions.push_back(_sources.cutSettings.subscribe([this](const auto&) { refresh(); }));
    _subscriptions.push_back(_sources.manager.subscribeChange([this] { refresh(); }));
    if (_sources.regionChanges) {
        _subscriptions.push_back(_sources.regionChanges([this] { refresh(); }));
    }
    // The callback is run once from inside the constructor, so whatever it uses must be ready
    // before the header is made.
    refresh();
}

// Works out the total afresh each time. When nothing has a price the callback is still called,
// with nullopt, so that an earlier total does not stay on display.
void CutListSummaryHeader::refresh() {
    const std::optional<double> total = cutListGrandTotal(_sources);
    _show(total ? std::optional<QString>(qtText(formatCurrency(*total))) : std::nullopt);
}

}  // namespace tevro
