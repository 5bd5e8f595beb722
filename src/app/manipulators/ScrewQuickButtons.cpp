/*
 * Shows a row of four buttons for one screw and reports clicks through the handlers, without
 * changing the record itself. Only the object's id is kept, and the model is looked up again for
 * each click and each refresh. showFor sets the id, relabel writes the fixed texts, and
 * refreshButtonStates fills in whatever depends on the record. A handler's change therefore
 * appears on the row once showFor is called again or the language changes.
 */
#include "app/manipulators/ScrewQuickButtons.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "app/panels/uiText.h"
#include "core/model/BaseModel.h"

namespace tevro::manipulators {

namespace {

// The toggled rule matches a dynamic property, which Qt evaluates when the widget is polished.
// This is why refreshButtonStates repolishes the button after setting it.
const char* const SCREW_QUICK_BUTTON_STYLE =
    "QPushButton { padding: 2px 6px; font-size: 11px; border: 1px solid palette(mid);"
    " border-radius: 3px; min-width: 28px; background: palette(button); color: palette(button-text); }"
    "QPushButton[toggled=\"true\"] { background: palette(highlight); color: palette(highlighted-text); }";

// Gives null both for a missing model and for an object that is not a screw, so callers need one
// test for both. The pointer leads into the model's record and must not be kept, since the model
// can be replaced.
const ScrewRecord* screwOf(const BaseModel* model) {
    return model && model->type() == ObjectType::Screw ? &model->record().as<ScrewRecord>() : nullptr;
}

}  // namespace

std::string nextScrewLayout(const std::string& layout) {
    const auto it = std::find(SCREW_LAYOUTS.begin(), SCREW_LAYOUTS.end(), layout);
    // The end test comes first because it + 1 may not be formed from the end iterator. The last
    // layout wraps round to the first.
    if (it == SCREW_LAYOUTS.end() || it + 1 == SCREW_LAYOUTS.end()) {
        return std::string(SCREW_LAYOUTS.front());
    }
    return std::string(*(it + 1));
}

ScrewQuickButtons::ScrewQuickButtons(ScrewQuickHandlers handlers,
                                     std::function<const BaseModel*(const std::string&)> models,
                                     QWidget* parent)
    : QWidget(parent), _handlers(std::move(handlers)), _models(std::move(models)) {
    setObjectName("screwQuickButtons");
    setStyleSheet(SCREW_QUICK_BUTTON_STYLE);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    _orientation = makeButton("orientation", [this](const BaseModel& m) {
        if (_handlers.onToggleOrientation) {
            _handlers.onToggleOrientation(m);
        }
    });
    _layout = makeButton("layout", [this](const BaseModel& m) {
        if (_handlers.onCycleLayout) {
            // screwOf is dereferenced unchecked here and in the screw type handler. This relies on
            // makeButton, which runs these callbacks only for a model that is a screw.
            _handlers.onCycleLayout(m, nextScrewLayout(screwOf(&m)->layout));
        }
    });
    _screwType = makeButton("screwType", [this](const BaseModel& m) {
        if (_handlers.onToggleScrewType) {
            // Only "nail" turns into "screw"; every other stored type turns into "nail".
            _handlers.onToggleScrewType(m, screwOf(&m)->screwType == "nail" ? "screw" : "nail");
        }
    });
    _showDimension = makeButton("showDimension", [this](const BaseModel& m) {
        if (_handlers.onToggleShowDimension) {
            _handlers.onToggleShowDimension(m);
        }
    });
    for (QPushButton* b : {_orientation, _layout, _screwType, _showDimension}) {
        row->addWidget(b);
    }
    // A hidden row has no id and skips the relabelling. It picks up the new language anyway,
    // because showFor relabels before showing.
    _onLanguageChanged = I18n::getInstance().subscribeLanguageChanged([this](const std::string&) {
        if (_objectId) {
            relabel();
        }
    });
    QWidget::hide();
}

ScrewQuickButtons::~ScrewQuickButtons() = default;

QPushButton* ScrewQuickButtons::makeButton(const char* role,
                                           std::function<void(const BaseModel&)> onClick) {
    auto* b = new QPushButton(this);
    b->setObjectName(role);
    b->setProperty("role", role);
    // Without focus, a click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    connect(b, &QPushButton::clicked, this, [this, onClick = std::move(onClick)] {
        // The model is fetched at the moment of the click, and a click does nothing if the object
        // is gone or is no longer a screw. Nothing touches the model after onClick, which may
        // cause it to be replaced.
        if (const BaseModel* model = currentModel(); screwOf(model)) {
            onClick(*model);
        }
    });
    return b;
}

QPushButton* ScrewQuickButtons::button(const std::string& role) const {
    for (QPushButton* b : {_orientation, _layout, _screwType, _showDimension}) {
        if (b->objectName().toStdString() == role) {
            return b;
        }
    }
    return nullptr;
}

const BaseModel* ScrewQuickButtons::currentModel() const {
    return _objectId && _models ? _models(*_objectId) : nullptr;
}

void ScrewQuickButtons::showFor(const std::string& objectId) {
    if (!screwOf(_models ? _models(objectId) : nullptr)) {
        hideRow();
        return;
    }
    // The id must be set before relabel, which finds the screw through currentModel. For a row
    // already visible only the texts and states are refreshed, without raising it again.
    _objectId = objectId;
    relabel();
    if (!isVisible()) {
        raise();
        QWidget::show();
    }
}

void ScrewQuickButtons::hideRow() {
    _objectId.reset();
    QWidget::hide();
}

void ScrewQuickButtons::dispose() {
    // Ending the subscription first means no language change can reach the row after disposal.
    _onLanguageChanged.reset();
    hideRow();
}

void ScrewQuickButtons::placeAt(QPointF anchor) {
    // The size is settled first because the centring uses width(). For an anchor at (400, 300) and
    // a row 200 wide, the top left corner goes to (300, 420).
    adjustSize();
    move(int(anchor.x() - width() / 2.0), int(anchor.y() + SCREW_QUICK_OFFSET_PX));
}

void ScrewQuickButtons::relabel() {
    _orientation->setText(uiText("panel.property.screwQuick.orientation"));
    _layout->setText(uiText("panel.property.screwQuick.layout"));
    refreshButtonStates();
}

void ScrewQuickButtons::refreshButtonStates() {
    const ScrewRecord* screw = screwOf(currentModel());
    if (!screw) {
        return;
    }
    // In "layout1" the orientation button is disabled, faded to 0.4 and given the forbidden
    // cursor.
    const bool orientable = screw->layout != "layout1";
    _orientation->setEnabled(orientable);
    auto* fade = new QGraphicsOpacityEffect(_orientation);
    fade->setOpacity(orientable ? 1.0 : SCREW_QUICK_DISABLED_OPACITY);
    // The button takes ownership of the effect and deletes the one set before, so making a new one
    // at each refresh does not pile them up.
    _orientation->setGraphicsEffect(fade);
    _orientation->setCursor(orientable ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    _screwType->setText(uiText(screw->screwType == "nail" ? "panel.property.screwQuick.screwTypeNail"
                                                          : "panel.property.screwQuick.screwTypeScrew"));
    _showDimension->setText(uiText("panel.property.screwQuick.dimension") + " " +
                            uiText(screw->showDimension ? "panel.property.screwQuick.on"
                                                        : "panel.property.screwQuick.off"));
    _showDimension->setProperty("toggled", screw->showDimension);
    // Qt does not restyle a widget when a dynamic property changes, so without this pair the
    // button would keep its old colours.
    _showDimension->style()->unpolish(_showDimension);
    _showDimension->style()->polish(_showDimension);
    // The new texts can change the row's width. This keeps the top left corner in place, so the
    // row is centred again only at the next placeAt.
    adjustSize();
}

}  // namespace tevro::manipulators
