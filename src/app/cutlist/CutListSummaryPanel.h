// The side panel's body in cut-list mode: the stock per kind with prices,
// utilisation and weights, the saw cuts and their fee, the paints and cans,
// the screws and nails, and the purchased parts, each with totals; the unit
// prices, the price per cut and the cut count are typed here. The header's
// grand total sums whatever has a price.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/base/Subscription.h"
#include "core/cutlist/cutListAggregates.h"

class QVBoxLayout;

namespace tevro {

class CutListSettingsStore;
class CutListViewManager;
class ObjectStore;
class PaintSource;
class SettingsStore;

struct CutListSummarySources {
    CutListViewManager& manager;
    ObjectStore& objects;
    CutListSettingsStore& cutSettings;
    SettingsStore* settings = nullptr;  // the weight and length units to follow
    // The paint lookup; the program's when none is given.
    const PaintSource* paints = nullptr;
    // Word of a change of the active standard set, whose region sets the currency.
    std::function<Subscription(std::function<void()>)> regionChanges = {};
};

// Paint and part names in the order a Japanese reader expects.
TextOrder summaryNameOrder();

// The sum of the stock and cutting total, the paints' cost and the parts'
// total; nothing when none of them has a price.
std::optional<double> cutListGrandTotal(const CutListSummarySources& sources);

class CutListSummaryPanel : public QWidget {
  public:
    CutListSummaryPanel(CutListSummarySources sources, QWidget* parent = nullptr);

    // Lays the panel out again now (it does on the next turn of the event loop
    // after any change it follows).
    void rebuild();

  private:
    void scheduleRebuild();
    void subscribeManager();
    QWidget* materialsSection();
    QWidget* cuttingBlock(const struct CutListSummary& summary);
    QWidget* paintSection(const PaintAggregate& paint);
    QWidget* screwSection(const ScrewAggregate& screws);
    QWidget* partsSection(const PartsAggregate& parts);

    CutListSummarySources _sources;
    QVBoxLayout* _column = nullptr;
    QWidget* _content = nullptr;
    bool _rebuildPending = false;
    std::vector<Subscription> _subscriptions;
    Subscription _managerSubscription;
};

// The grand total beside the summary's header, through the header's own setter.
class CutListSummaryHeader {
  public:
    using Show = std::function<void(const std::optional<QString>& amount)>;
    CutListSummaryHeader(CutListSummarySources sources, Show show);
    void refresh();

  private:
    CutListSummarySources _sources;
    Show _show;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
