// Toolbar density.
#include "app/panels/ToolbarDensity.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVariant>

namespace tevro {
namespace {

// Spreads a density down the widget tree by way of a dynamic property. provideToolbarDensity
// stores it on a widget and pushes it to the followers below, while toolbarDensityOf climbs from a
// widget to the nearest one that carries it. Followers that arrive later are served by an event
// filter which looks the density up again.
constexpr const char* DENSITY_PROPERTY = "toolbarDensity";

// A child of the watched widget, so it goes when that widget does. The follower is not owned and
// has to live as long.
class DensityWatch : public QObject {
  public:
    DensityWatch(QWidget* self, DensityFollower* follower)
        : QObject(self), _self(self), _follower(follower) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _self &&
            (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
            _follower->setDensity(toolbarDensityOf(_self));
        }
        return false;
    }

  private:
    QWidget* _self;
    DensityFollower* _follower;
};

}  // namespace

void followToolbarDensity(QWidget* self, DensityFollower* follower) {
    self->installEventFilter(new DensityWatch(self, follower));
    follower->setDensity(toolbarDensityOf(self));
}

ToolbarDensityProvider::ToolbarDensityProvider(int breakpoint, QWidget* parent)
    : QWidget(parent), _breakpoint(breakpoint) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ToolbarDensityProvider::setBreakpoint(int breakpoint) {
    _breakpoint = breakpoint;
    applyWidth();
}

void ToolbarDensityProvider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

void ToolbarDensityProvider::applyWidth() {
    // Without a mark of its own, the lookup would report an outer provider's density, so the first
    // valid width writes the mark even when both agree. Later only a change is passed on.
    if (const auto density = densityForWidth(width(), _breakpoint);
        density && (!property(DENSITY_PROPERTY).isValid() || *density != toolbarDensityOf(this))) {
        provideToolbarDensity(this, *density);
    }
}

ToolbarDensity toolbarDensityOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(DENSITY_PROPERTY);
        if (value.isValid()) {
            return value.toInt() == 1 ? ToolbarDensity::Compact : ToolbarDensity::Normal;
        }
    }
    return ToolbarDensity::Normal;
}

void provideToolbarDensity(QWidget* provider, ToolbarDensity density) {
    provider->setProperty(DENSITY_PROPERTY, density == ToolbarDensity::Compact ? 1 : 0);
    for (QWidget* child : provider->findChildren<QWidget*>()) {
        if (auto* follower = dynamic_cast<DensityFollower*>(child)) {
            // Looked up per child rather than handed down, so a follower under a nested provider
            // keeps that provider's density.
            follower->setDensity(toolbarDensityOf(child));
        }
    }
}

std::optional<ToolbarDensity> densityForWidth(int width, int breakpoint) {
    if (width <= 0) {
        return std::nullopt;
    }
    // With a breakpoint of 1100, 1099 is compact and 1100 is normal.
    return width < breakpoint ? ToolbarDensity::Compact : ToolbarDensity::Normal;
}

}  // namespace tevro
