// Toolbar density: "compact" lets toolbar controls drop their labels. A
// provider hands its density to every control below it that follows density.
#pragma once

#include <QWidget>

#include <optional>

namespace tevro {

enum class ToolbarDensity { Normal, Compact };

// A control that changes with the density of its nearest provider.
class DensityFollower {
  public:
    virtual ~DensityFollower() = default;
    virtual void setDensity(ToolbarDensity density) = 0;
};

// The density of the nearest provider above the widget; "normal" outside any.
ToolbarDensity toolbarDensityOf(const QWidget* widget);

// Marks `provider` with a density and passes it to every follower below it.
void provideToolbarDensity(QWidget* provider, ToolbarDensity density);

// "compact" below the breakpoint; a width of 0 (not laid out) changes nothing.
std::optional<ToolbarDensity> densityForWidth(int width, int breakpoint);

}  // namespace tevro
