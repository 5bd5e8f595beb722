// The row of gizmo tools (move, rotate, scale, edge edit) at the top centre of
// the 3D view. It fades and stops taking the pointer while the left panel is
// unfolded on its paint or stock tab, where clicks in the view mean something else.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "core/base/Subscription.h"
#include "core/model/EditorStore.h"

class QGraphicsOpacityEffect;
class QToolButton;

namespace tevro {

class LeftPanelStore;
struct DesignStores;

class ToolModeBar : public QWidget {
    Q_OBJECT
  public:
    ToolModeBar(DesignStores& design, LeftPanelStore& leftPanel,
                std::function<void()> updateTransformMode, QWidget* parent = nullptr);

    bool isDimmed() const { return _dimmed; }
    // The tool's button; null for a tool the bar does not list in this mode.
    QToolButton* toolButton(ToolMode tool) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void build();
    void refresh();
    void relabel();
    void place();

    DesignStores& _design;
    LeftPanelStore& _leftPanel;
    std::function<void()> _updateTransformMode;
    std::vector<std::pair<ToolMode, QToolButton*>> _buttons;
    QGraphicsOpacityEffect* _fade = nullptr;
    bool _dimmed = false;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
