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

// Gives `follower` the density above `self` now, and again whenever `self` is
// moved under another parent or shown, so a control placed into a toolbar
// after the toolbar chose its density still follows it.
void followToolbarDensity(QWidget* self, DensityFollower* follower);

// A full-width box that is "compact" while narrower than its breakpoint.
class ToolbarDensityProvider : public QWidget {
    Q_OBJECT
  public:
    explicit ToolbarDensityProvider(int breakpoint, QWidget* parent = nullptr);
    void setBreakpoint(int breakpoint);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyWidth();
    int _breakpoint;
};

// The density of the nearest provider above the widget; "normal" outside any.
ToolbarDensity toolbarDensityOf(const QWidget* widget);

// Marks `provider` with a density and passes it to every follower below it.
void provideToolbarDensity(QWidget* provider, ToolbarDensity density);

// "compact" below the breakpoint; a width of 0 (not laid out) changes nothing.
std::optional<ToolbarDensity> densityForWidth(int width, int breakpoint);

}  // namespace tevro
