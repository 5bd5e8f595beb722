// The row of quick buttons under a single selected screw: orientation,
// layout, screw or nail, and the dimension on or off. It floats over the 3D
// view 120 px below the screw; its clicks never reach the view.
#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "core/base/Subscription.h"

class QPushButton;

namespace tevro {
class BaseModel;
}  // namespace tevro

namespace tevro::manipulators {

inline constexpr int SCREW_QUICK_OFFSET_PX = 120;
inline constexpr double SCREW_QUICK_DISABLED_OPACITY = 0.4;

// The layout after `layout`; an unknown one is followed by "layout1".
std::string nextScrewLayout(const std::string& layout);

struct ScrewQuickHandlers {
    std::function<void(const BaseModel&)> onToggleOrientation;
    std::function<void(const BaseModel&, const std::string& layout)> onCycleLayout;
    std::function<void(const BaseModel&, const std::string& screwType)> onToggleScrewType;
    std::function<void(const BaseModel&)> onToggleShowDimension;
};

class ScrewQuickButtons : public QWidget {
  public:
    // `models` finds an object's current model (null when it is gone): a
    // record change replaces the model, so the row keeps the id.
    ScrewQuickButtons(ScrewQuickHandlers handlers,
                      std::function<const BaseModel*(const std::string&)> models, QWidget* parent);
    ~ScrewQuickButtons() override;

    // Shows the row for the screw, or refreshes it when it is already shown for it.
    void showFor(const std::string& objectId);
    void hideRow();
    void dispose();
    // The screw's screen point in the parent's pixels: the row centres 120 px below it.
    void placeAt(QPointF anchor);
    const std::optional<std::string>& objectId() const { return _objectId; }
    // By its role: "orientation", "layout", "screwType", "showDimension".
    QPushButton* button(const std::string& role) const;

  private:
    QPushButton* makeButton(const char* role, std::function<void(const BaseModel&)> onClick);
    void relabel();
    void refreshButtonStates();
    const BaseModel* currentModel() const;

    ScrewQuickHandlers _handlers;
    std::function<const BaseModel*(const std::string&)> _models;
    std::optional<std::string> _objectId;
    QPushButton* _orientation = nullptr;
    QPushButton* _layout = nullptr;
    QPushButton* _screwType = nullptr;
    QPushButton* _showDimension = nullptr;
    Subscription _onLanguageChanged;
};

}  // namespace tevro::manipulators
