// Toolbar density.
#include "app/panels/ToolbarDensity.h"

#include <QVariant>

namespace tevro {
namespace {
constexpr const char* DENSITY_PROPERTY = "toolbarDensity";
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
            follower->setDensity(toolbarDensityOf(child));
        }
    }
}

std::optional<ToolbarDensity> densityForWidth(int width, int breakpoint) {
    if (width <= 0) {
        return std::nullopt;
    }
    return width < breakpoint ? ToolbarDensity::Compact : ToolbarDensity::Normal;
}

}  // namespace tevro
