// The view toolbar's two rows.
#include "app/shell/ViewToolbar.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/panels/Button.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/NumberInput.h"
#include "app/panels/SegmentedControl.h"
#include "app/panels/Tooltip.h"
#include "app/panels/keyText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/scene/OrbitControls.h"
#include "app/shell/barSeparator.h"
#include "app/shell/keymap.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/PanelOpenStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SelectionCommands.h"
#include "core/records/units.h"

namespace tevro {
namespace {

// The natural height of an open row, scaled by uiPx() in setRowOpen().
constexpr int ROW_HEIGHT_PX = 36;
// The wide and compact measures for separators and segments. fitRows() chooses between them before
// any group is hidden.
constexpr int SEPARATOR_SPACE_PX = 16;
constexpr int COMPACT_SEPARATOR_SPACE_PX = 8;
constexpr int SEGMENT_PADDING_PX = 12;
constexpr int COMPACT_SEGMENT_PADDING_PX = 8;
// Set on widgets that fitRow() itself hid, so its next pass brings back those and leaves alone
// what was hidden for another reason.
constexpr const char* FIT_HIDDEN_PROPERTY = "hiddenToFit";
constexpr int FOLD_MS = 200;
constexpr int LENGTH_FIELD_WIDTH_PX = 96;

// The label followed by the action's key in round brackets, when it has one.
QString withKey(const QString& label, const std::string& actionId) {
    if (const std::optional<KeyBinding> binding = bindingForAction(actionId)) {
        return label + QStringLiteral(" (") +
               QString::fromStdString(formatShortcutForPlatform(keyBindingLabel(*binding))) +
               QStringLiteral(")");
    }
    return label;
}

QLabel* rowLabel(const QString& content, const char* kind, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("viewLabel", kind);
    return label;
}

Button* ghost(const QString& label, const std::string& icon, QWidget* parent) {
    auto* button = new Button(label, Button::Variant::Ghost, Button::Size::Sm, parent);
    // Without an icon name the button shows its text alone.
    if (!icon.empty()) {
        button->setIcon(mdiButtonIcon(icon, 14, {uiColor("fg-primary"), uiColor("accent-fg"), {}}));
        button->setIconSize(QSize(14, 14));
    }
    return button;
}

// A square ghost button whose icon turns with the camera.
class TurningIconButton : public QPushButton {
  public:
    TurningIconButton(const std::string& icon, QWidget* parent)
        : QPushButton(parent), _path(mdiIconPath(icon)) {
        setProperty("tevroButton", "ghost");
        setProperty("buttonSize", "sm");
        setFixedSize(28, 24);
    }
    void setRotation(double degrees) {
        // Every camera change reaches all the align buttons, so a repaint is asked for only when
        // the angle differs.
        if (degrees != _rotation) {
            _rotation = degrees;
            update();
        }
    }
    double rotation() const { return _rotation; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        // The base class draws the button's frame and background first; the icon goes on top,
        // since no QIcon is set that could turn.
        QPushButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 16-pixel box in the middle: in the 28 by 24 button it starts at (6, 4).
        const QRectF box(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16);
        paintMdiPath(painter, box, _path, palette().color(QPalette::ButtonText), _rotation);
    }

  private:
    QString _path;
    double _rotation = 0;
};

struct AxisGroupSpec {
    const char* sectionKey;
    const char* prefix;  // of the action ids and text keys: "fb", "lr", "tb"
    AlignAxis axis;
    // kinds in order, with their icon shapes
    std::array<std::pair<const char*, const char*>, 4> buttons;
};

constexpr const char* START_ICON = "format-vertical-align-bottom";
constexpr const char* CENTER_ICON = "format-vertical-align-center";
constexpr const char* DISTRIBUTE_ICON = "reorder-horizontal";
constexpr const char* END_ICON = "format-vertical-align-top";

// The icons stand in the same order in all three groups, but the kinds do not: Y begins with Min,
// so the bottom icon means the low end, while Z and X begin with Max.
const std::array<AxisGroupSpec, 3> AXIS_GROUPS = {{
    {"view.section.fb",
     "fb",
     AlignAxis::Z,
     {{{"Max", START_ICON}, {"Center", CENTER_ICON}, {"Distrib", DISTRIBUTE_ICON},
       {"Min", END_ICON}}}},
    {"view.section.lr",
     "lr",
     AlignAxis::X,
     {{{"Max", START_ICON}, {"Center", CENTER_ICON}, {"Distrib", DISTRIBUTE_ICON},
       {"Min", END_ICON}}}},
    {"view.section.tb",
     "tb",
     AlignAxis::Y,
     {{{"Min", START_ICON}, {"Center", CENTER_ICON}, {"Distrib", DISTRIBUTE_ICON},
       {"Max", END_ICON}}}},
}};

// The row clips what does not fit at its right end: its controls sit in a
// box of their natural size, so a narrow window never squeezes their texts.
QWidget* makeRow(QWidget* parent, QHBoxLayout*& layout) {
    auto* row = new QWidget(parent);
    row->setProperty("viewToolbarRow", true);
    row->setAttribute(Qt::WA_StyledBackground);
    // The box stays a direct child of the row, which is how fitRow() finds it. Controls are
    // created with the row as parent and move into this box when they are added to its layout.
    auto* content = new QWidget(row);
    layout = new QHBoxLayout(content);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(4);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return row;
}

// These names must equal the option values given to the length control in buildLengthGroup(),
// because syncLength() selects an option by them.
const char* lengthModeName(AlignLengthMode mode) {
    switch (mode) {
        case AlignLengthMode::Max: return "max";
        case AlignLengthMode::Min: return "min";
        case AlignLengthMode::Custom: return "custom";
    }
    return "custom";
}

}  // namespace

// The angle in degrees for an axis's icons. At an azimuth of 30, Z gives 30 and X gives -60 from
// above or 120 from below; Y stays at 0 whatever the camera does.
double alignIconRotation(AlignAxis axis, double azimuthDeg, bool cameraAbove) {
    switch (axis) {
        case AlignAxis::Z: return azimuthDeg;
        case AlignAxis::X: return cameraAbove ? azimuthDeg - 90 : azimuthDeg + 90;
        case AlignAxis::Y: return 0;
    }
    return 0;
}

ViewToolbar::ViewToolbar(ViewToolbarSources sources, ViewToolbarScene scene, QWidget* parent)
    : ToolbarDensityProvider(VIEW_TOOLBAR_BREAKPOINT_PX, parent),
      _s(sources),
      _scene(std::move(scene)) {
    setObjectName("viewToolbar");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The rows come before the subscriptions and the first sync, because the sync methods use the
    // controls made here without checking for null.
    _displayRow = buildDisplayRow();
    _alignRow = buildAlignRow();
    column->addWidget(_displayRow);
    column->addWidget(_alignRow);

    // The first state is set without animation, so the bar does not unfold at start.
    setRowOpen(_displayRow, _displayFold, _s.panels.state().viewToolbarOpen, false);
    setRowOpen(_alignRow, _alignFold, _s.panels.state().alignOpen, false);
    // Opening or shutting the align row also changes whether its buttons can take the keyboard
    // focus, hence the syncAlign().
    _subscriptions.push_back(_s.panels.subscribe([this](const PanelOpenState& state) {
        setRowOpen(_displayRow, _displayFold, state.viewToolbarOpen, true);
        setRowOpen(_alignRow, _alignFold, state.alignOpen, true);
        syncAlign();
    }));
    _subscriptions.push_back(_s.editor.subscribe([this](const EditorState&) {
        syncDisplay();
        selectionChanged();
    }));
    _subscriptions.push_back(_s.objects.subscribe([this](const auto&) {
        // Lengths change under an unchanged selection (an apply, an undo).
        _candidates = _s.commands.getAlignLengthCandidates();
        // Only the candidates are read anew. The custom length is left as it is, since
        // selectionChanged() alone derives it from the candidates.
        syncLength();
    }));
    _subscriptions.push_back(_s.settings.subscribe([this](const SettingsState&) { syncDisplay(); }));
    _subscriptions.push_back(_s.textSize.subscribe([this](const auto&) { syncDisplay(); }));
    _subscriptions.push_back(subscribeKeymapChanged([this] { retooltip(); }));
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { rebuildRows(); }));

    // The interval and the connection are set first because followCamera() may start the timer at
    // once.
    _cameraRetry.setInterval(CAMERA_POLL_MS);
    connect(&_cameraRetry, &QTimer::timeout, this, &ViewToolbar::followCamera);
    followCamera();
    // Starting from an empty selection makes one that already exists count as new, so its
    // candidate lengths are fetched.
    _seenSelection = {};
    selectionChanged();
    syncDisplay();
}

ViewToolbar::~ViewToolbar() = default;

// Both rows are made again in the new language, their state taken from the stores.
void ViewToolbar::rebuildRows() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The fold animations drive the rows they were made for.
    delete _displayFold;
    delete _alignFold;
    // setRowOpen() stops any animation that is not null and makes one only on null, so stale
    // pointers would be used after deletion and the new rows would get no fold of their own.
    _displayFold = nullptr;
    _alignFold = nullptr;
    delete _displayRow;
    delete _alignRow;
    // The entries point at buttons that went with the old row, and buildAlignRow() only appends.
    _alignButtons.clear();
    _displayRow = buildDisplayRow();
    _alignRow = buildAlignRow();
    column->insertWidget(0, _displayRow);
    column->insertWidget(1, _alignRow);
    setRowOpen(_displayRow, _displayFold, _s.panels.state().viewToolbarOpen, false);
    setRowOpen(_alignRow, _alignFold, _s.panels.state().alignOpen, false);
    // The new widgets start blank. The camera angles, candidates, length mode and custom length
    // outlive the rows as members, and the calls from here on put them back.
    cameraChanged();
    syncDisplay();
    syncAlign();
    syncLength();
    fitRows();
}

void ViewToolbar::resizeEvent(QResizeEvent* event) {
    ToolbarDensityProvider::resizeEvent(event);
    fitRows();
}

void ViewToolbar::fitRows() {
    // Spacing and padding are set first because they change the natural width by which fitRow()
    // decides what to hide.
    const bool compact = toolbarDensityOf(this) == ToolbarDensity::Compact;
    for (QWidget* row : {_displayRow, _alignRow}) {
        for (QWidget* separator : row->findChildren<QWidget*>()) {
            if (separator->property(BAR_SEPARATOR_PROPERTY).toBool()) {
                setBarSeparatorSpace(separator,
                                     compact ? COMPACT_SEPARATOR_SPACE_PX : SEPARATOR_SPACE_PX);
            }
        }
        for (SegmentedControl* control : row->findChildren<SegmentedControl*>()) {
            control->setOptionPadding(compact ? COMPACT_SEGMENT_PADDING_PX : SEGMENT_PADDING_PX);
        }
        fitRow(row);
    }
}

// Hides whole groups from the right until the row fits. If the row needs 900, the toolbar has 700
// and the last two groups take 150 and 120, it goes to 750 and then 630, and stops.
void ViewToolbar::fitRow(QWidget* row) {
    auto* content = row->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!content || !content->layout() || row->width() <= 0) {
        return;
    }
    QLayout* layout = content->layout();
    // The groups of the row: each begins at a separator.
    std::vector<std::vector<QWidget*>> groups(1);
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget) {
            continue;
        }
        // A separator opens the group it precedes, so it disappears together with that group and
        // no line is left dangling at the end.
        if (widget->property(BAR_SEPARATOR_PROPERTY).toBool()) {
            groups.emplace_back();
        }
        groups.back().push_back(widget);
        // What an earlier pass hid is shown again first, so the row is measured in full and groups
        // return when the window grows.
        if (widget->property(FIT_HIDDEN_PROPERTY).toBool()) {
            widget->setProperty(FIT_HIDDEN_PROPERTY, false);
            widget->show();
        }
    }
    const int room = width();
    // Group 0, which starts with the row's label, is never hidden. Stopping above 0 also keeps the
    // unsigned index from wrapping round.
    for (std::size_t g = groups.size() - 1; g > 0; --g) {
        // Showing and hiding only schedule a new layout; it is forced here so that the size hint
        // counts the widgets as they are now.
        layout->activate();
        if (layout->sizeHint().width() <= room) {
            break;
        }
        for (QWidget* widget : groups[g]) {
            // This asks for the widget's own hidden state. isVisible() would also be false inside
            // a folded row, and nothing would be marked there.
            if (!widget->isHidden()) {
                widget->setProperty(FIT_HIDDEN_PROPERTY, true);
                widget->hide();
            }
        }
    }
    layout->activate();
}

QWidget* ViewToolbar::buildDisplayRow() {
    QHBoxLayout* layout = nullptr;
    QWidget* row = makeRow(this, layout);
    layout->addWidget(rowLabel(uiText("view.barLabel.display"), "row", row));

    std::vector<SegmentedOption> styles;
    // The option's value is the mode's name in the table, so the handler below can turn it back
    // into the mode.
    for (const auto& [mode, name] : DRAW_MODE_NAMES) {
        styles.push_back({name, uiText(std::string("view.drawMode.") + name)});
    }
    _drawMode = new SegmentedControl(styles, uiText("view.style"), SegmentedControl::Size::Small, row);
    _drawMode->onChange = [this](const QString& value) {
        // A text that is not in the table falls back to FaceAndEdge.
        const DrawMode mode =
            choiceFromText(value.toStdString(), DRAW_MODE_NAMES).value_or(DrawMode::FaceAndEdge);
        _s.editor.setDrawMode(mode);
        // The scene's callbacks are optional, and calling an empty std::function throws, so each
        // one is tested before use.
        if (_scene.setDrawMode) {
            _scene.setDrawMode(mode);
        }
    };
    layout->addWidget(_drawMode);
    layout->addWidget(barSeparator(row, 16, 20));

    _shadow = ghost(uiText("view.shadow"), {}, row);
    connect(_shadow, &QPushButton::clicked, this, [this] {
        _s.editor.toggleShadow();
        if (_scene.setShadowEnabled) {
            // Read after the toggle, so the scene is given the value the store now holds.
            _scene.setShadowEnabled(_s.editor.state().showShadow);
        }
    });
    _floor = ghost(uiText("view.floor"), {}, row);
    connect(_floor, &QPushButton::clicked, this, [this] {
        _s.editor.toggleFloor();
        if (_scene.setFloorVisible) {
            _scene.setFloorVisible(_s.editor.state().showFloor);
        }
    });
    _outline = ghost(uiText("view.outline"), {}, row);
    new Tooltip(_outline, uiText("view.outlineTip"), {TooltipPlacement::Bottom});
    connect(_outline, &QPushButton::clicked, this, [this] {
        // The outline is a setting and not part of the editor state, so it is flipped in the
        // settings store; the subscription to that store updates the button.
        _s.settings.setOutlineEnabled(!_s.settings.state().outlineEnabled);
    });
    for (Button* b : {_shadow, _floor, _outline}) {
        layout->addWidget(b);
    }
    layout->addWidget(barSeparator(row, 16, 20));

    std::vector<SegmentedOption> strengths;
    // The tooltip's angle comes from the same perspectiveFov() that feeds the scene, so the number
    // shown is the one applied.
    for (const auto& [strength, name] : PERSPECTIVE_STRENGTH_NAMES) {
        strengths.push_back({name, uiText(std::string("view.perspectiveLabel.") + name), {},
                             QString::fromStdString(t(std::string("view.perspectiveTip.") + name,
                                                      {{"fov", perspectiveFov(strength)}}))});
    }
    _perspective = new SegmentedControl(strengths, uiText("view.perspective"),
                                        SegmentedControl::Size::Small, row);
    _perspective->onChange = [this](const QString& value) {
        const PerspectiveStrength strength =
            choiceFromText(value.toStdString(), PERSPECTIVE_STRENGTH_NAMES)
                .value_or(PerspectiveStrength::Weak);
        _s.editor.setPerspectiveStrength(strength);
        if (_scene.setFov) {
            _scene.setFov(perspectiveFov(strength));
        }
    };
    layout->addWidget(_perspective);
    layout->addWidget(barSeparator(row, 16, 20));

    std::vector<SegmentedOption> sizes;
    for (const auto& [size, name] : ANNOTATION_TEXT_SIZE_NAMES) {
        sizes.push_back({name, uiText(std::string("view.textSizeLabel.") + name), {},
                         uiText(std::string("view.textSizeTip.") + name)});
    }
    _textSizeControl =
        new SegmentedControl(sizes, uiText("view.textSize"), SegmentedControl::Size::Small, row);
    _textSizeControl->onChange = [this](const QString& value) {
        // Unlike the other choices this one has no fallback: an unknown name changes nothing and
        // does not mark the project as changed.
        if (const auto size = choiceFromText(value.toStdString(), ANNOTATION_TEXT_SIZE_NAMES)) {
            _s.textSize.setTextSize(*size);
            // The size is part of the project.
            _s.editor.setDirty(true);
        }
    };
    layout->addWidget(_textSizeControl);
    layout->addWidget(barSeparator(row, 16, 20));

    _coordSpace = new SegmentedControl(
        {{"world", uiText("toolbar.coord.world"), {}, uiText("toolbar.coord.worldTip")},
         {"local", uiText("toolbar.coord.local"), {}, uiText("toolbar.coord.localTip")}},
        uiText("toolbar.group.coord"), SegmentedControl::Size::Small, row);
    const std::pair<const char*, const char*> coordIcons[] = {{"world", "earth"},
                                                              {"local", "axis-arrow"}};
    // These names must match the option values above, because the button found by them is used
    // straight away.
    for (const auto& [value, icon] : coordIcons) {
        QToolButton* option = _coordSpace->optionButton(value);
        option->setIcon(mdiButtonIcon(icon, 14, {uiColor("fg-primary"), uiColor("accent-fg"), {}}));
        option->setIconSize(QSize(14, 14));
        option->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    _coordSpace->onChange = [this](const QString& value) {
        _s.editor.setCoordSpace(
            choiceFromText(value.toStdString(), COORD_SPACE_NAMES).value_or(CoordSpace::World));
    };
    layout->addWidget(_coordSpace);
    layout->addWidget(barSeparator(row, 16, 20));

    _walkthrough = ghost(uiText("view.walkthrough"), "walk", row);
    new Tooltip(_walkthrough, uiText("view.walkthroughTip"), {TooltipPlacement::Bottom});
    // Without a callback there is nothing to switch, so the button is disabled.
    _walkthrough->setEnabled(bool(_scene.toggleWalkthrough));
    connect(_walkthrough, &QPushButton::clicked, this, [this] {
        if (_scene.toggleWalkthrough) {
            _scene.toggleWalkthrough();
        }
        // Whether the walkthrough runs is known to the scene and not to a store watched here, so
        // the button is updated by hand.
        syncDisplay();
    });
    layout->addWidget(_walkthrough);
    return row;
}

QWidget* ViewToolbar::buildAlignRow() {
    QHBoxLayout* layout = nullptr;
    QWidget* row = makeRow(this, layout);
    row->setObjectName("view-toolbar-align-section");
    layout->addWidget(rowLabel(uiText("view.barLabel.align"), "row", row));
    layout->addWidget(barSeparator(row, 16, 20));
    for (std::size_t g = 0; g < AXIS_GROUPS.size(); ++g) {
        const AxisGroupSpec& group = AXIS_GROUPS[g];
        if (g > 0) {
            layout->addWidget(barSeparator(row, 16, 20));
        }
        layout->addWidget(rowLabel(uiText(group.sectionKey), "section", row));
        for (const auto& [kind, icon] : group.buttons) {
            // The prefix and kind make both the text key and the action id: "fb" and "Max" give
            // "view.alignBtn.fbMax" and "align.fbMax".
            const std::string suffix = std::string(group.prefix) + kind;
            auto* button = new TurningIconButton(icon, row);
            const QString label = uiText("view.alignBtn." + suffix);
            button->setAccessibleName(label);
            const QString tip = label + QStringLiteral(" — ") + uiText("view.alignBtn." + suffix + "Tip");
            const std::string actionId = "align." + suffix;
            new Tooltip(button, withKey(tip, actionId), {TooltipPlacement::Bottom});
            // Compared as a string_view, so the characters count and not the addresses of the two
            // literals.
            const bool distribute = std::string_view(kind) == "Distrib";
            const AlignAxis axis = group.axis;
            const std::string_view k = kind;
            // "Distrib" ends up as Center here, which has no effect because its click goes to
            // distributeSelected() and ignores the mode.
            const AlignMode mode = k == "Max"      ? AlignMode::Max
                                   : k == "Min"    ? AlignMode::Min
                                                   : AlignMode::Center;
            connect(button, &QPushButton::clicked, this, [this, axis, mode, distribute] {
                if (distribute) {
                    _s.commands.distributeSelected(axis);
                } else {
                    _s.commands.alignSelected(axis, mode);
                }
            });
            // The tooltip text is kept without its key, so retooltip() can add the new key after a
            // keymap change without the old one staying in.
            _alignButtons.push_back({actionId, axis, distribute, button, tip});
            layout->addWidget(button);
        }
    }
    layout->addWidget(barSeparator(row, 16, 20));
    layout->addWidget(buildLengthGroup(row));
    return row;
}

QWidget* ViewToolbar::buildLengthGroup(QWidget* parent) {
    // A widget of its own lets syncLength() disable and fade the label, choice, field and button
    // together, and makes fitRow() treat them as one item.
    _lengthGroup = new QWidget(parent);
    auto* layout = new QHBoxLayout(_lengthGroup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(rowLabel(uiText("view.alignLength.button"), "section", _lengthGroup));
    _lengthMode = new SegmentedControl({{"max", uiText("view.alignLength.max")},
                                        {"min", uiText("view.alignLength.min")},
                                        {"custom", uiText("view.alignLength.custom")}},
                                       {}, SegmentedControl::Size::Small, _lengthGroup);
    // The mode lives only in this toolbar, so no store reports its change and syncLength() is
    // called directly.
    _lengthMode->onChange = [this](const QString& value) {
        _mode = value == "max"   ? AlignLengthMode::Max
                : value == "min" ? AlignLengthMode::Min
                                 : AlignLengthMode::Custom;
        syncLength();
    };
    layout->addWidget(_lengthMode);
    _lengthField = new NumberInput(_lengthGroup);
    _lengthField->setLengthMode(true);
    _lengthField->setLengthDecimals(1);
    _lengthField->setRange(MIN_ALIGN_LENGTH, NO_UPPER_BOUND);
    _lengthField->setFixedWidth(LENGTH_FIELD_WIDTH_PX);
    // The typed length is only remembered here; the objects change when applyLength() runs.
    _lengthField->onChange = [this](double value) {
        _customLength = value;
        syncLength();
    };
    layout->addWidget(_lengthField);
    // This button is not in _alignButtons, so cameraChanged() never turns it and the check mark
    // stays upright.
    auto* apply = new TurningIconButton("check", _lengthGroup);
    apply->setAccessibleName(uiText("view.alignLength.button"));
    new Tooltip(apply, uiText("view.alignLength.tooltip"), {TooltipPlacement::Bottom});
    connect(apply, &QPushButton::clicked, this, &ViewToolbar::applyLength);
    _apply = apply;
    layout->addWidget(apply);
    return _lengthGroup;
}

// Returns null for an action id that has no button in the align row.
QPushButton* ViewToolbar::alignButton(const std::string& actionId) const {
    for (const AlignButtonEntry& entry : _alignButtons) {
        if (entry.actionId == actionId) {
            return entry.button;
        }
    }
    return nullptr;
}

QPushButton* ViewToolbar::lengthApplyButton() const { return _apply; }

// The first button of the axis speaks for the others, since cameraChanged() gives every button of
// one axis the same angle.
double ViewToolbar::iconRotation(AlignAxis axis) const {
    for (const AlignButtonEntry& entry : _alignButtons) {
        if (entry.axis == axis) {
            // The cast holds because buildAlignRow() puts nothing but TurningIconButton objects
            // into the list.
            return static_cast<TurningIconButton*>(entry.button)->rotation();
        }
    }
    return 0;
}

// The controls appear with the first mount of the view; until then they are
// looked for again every 100 ms.
void ViewToolbar::followCamera() {
    scene::OrbitControls* controls = _scene.controls ? _scene.controls() : nullptr;
    if (!controls) {
        // Without a callback no controls could ever appear, so no timer is started. A running
        // timer is left alone, since start() would begin its interval again.
        if (_scene.controls && !_cameraRetry.isActive()) {
            _cameraRetry.start();
        }
        return;
    }
    // Otherwise each later tick would come back here and subscribe again.
    _cameraRetry.stop();
    _cameraSubscription = controls->subscribeChange([this, controls] {
        // Radians become degrees, so pi / 2 gives 90. A polar angle of exactly pi / 2 does not
        // count as above.
        _azimuthDeg = controls->getAzimuthalAngle() * 180 / std::numbers::pi;
        _cameraAbove = controls->getPolarAngle() < std::numbers::pi / 2;
        cameraChanged();
    });
    // The angles are also read at once, so the icons are right before the camera first moves.
    _azimuthDeg = controls->getAzimuthalAngle() * 180 / std::numbers::pi;
    _cameraAbove = controls->getPolarAngle() < std::numbers::pi / 2;
    cameraChanged();
}

void ViewToolbar::cameraChanged() {
    for (const AlignButtonEntry& entry : _alignButtons) {
        static_cast<TurningIconButton*>(entry.button)
            ->setRotation(alignIconRotation(entry.axis, _azimuthDeg, _cameraAbove));
    }
}

// Copies the state of the stores and the scene into the controls. It may run at any time after the
// rows are built, and does so on every editor, settings or text size change.
void ViewToolbar::syncDisplay() {
    const EditorState& editor = _s.editor.state();
    _drawMode->setValue(choiceToText(editor.drawMode, DRAW_MODE_NAMES));
    _shadow->setActive(editor.showShadow);
    _floor->setActive(editor.showFloor);
    _outline->setActive(_s.settings.state().outlineEnabled);
    _perspective->setValue(choiceToText(editor.perspectiveStrength, PERSPECTIVE_STRENGTH_NAMES));
    _textSizeControl->setValue(
        choiceToText(_s.textSize.state().textSize, ANNOTATION_TEXT_SIZE_NAMES));
    _coordSpace->setValue(choiceToText(editor.coordSpace, COORD_SPACE_NAMES));
    // A missing callback counts as inactive; the test on the left keeps it from being called.
    _walkthrough->setActive(_scene.walkthroughActive && _scene.walkthroughActive());
}

void ViewToolbar::syncAlign() {
    const std::size_t selected = _s.editor.state().selectedObjectIds.size();
    const bool open = _s.panels.state().alignOpen;
    for (const AlignButtonEntry& entry : _alignButtons) {
        // Aligning takes two objects and distributing three: with two selected, the distribute
        // buttons stay disabled while the others work.
        entry.button->setEnabled(selected >= (entry.distribute ? 3u : 2u));
        // A shut row is left out of the tab order. In an open one the buttons take focus by Tab
        // but not by a click, so a click leaves the focus where it was.
        entry.button->setFocusPolicy(open ? Qt::TabFocus : Qt::NoFocus);
    }
    _apply->setFocusPolicy(open ? Qt::TabFocus : Qt::NoFocus);
}

// Runs on every editor change, but reads the candidates and resets the custom length only when the
// selected ids differ. A typed length therefore survives unrelated changes, such as another draw
// mode.
void ViewToolbar::selectionChanged() {
    const std::vector<std::string>& selection = _s.editor.state().selectedObjectIds;
    if (selection != _seenSelection) {
        _seenSelection = selection;
        _candidates = _s.commands.getAlignLengthCandidates();
        if (!_candidates.empty()) {
            const auto [low, high] = std::minmax_element(_candidates.begin(), _candidates.end());
            // The middle between the shortest and the longest, not the average: 300, 500 and 900
            // give 600. Without candidates the former value stays.
            _customLength = (*low + *high) / 2;
        }
    }
    // Done even for an unchanged selection, so the buttons and the field always match the stores
    // after an editor change.
    syncAlign();
    syncLength();
}

void ViewToolbar::syncLength() {
    // One length alone has nothing to be matched with, so the group needs at least two candidates.
    const bool usable = _candidates.size() >= 2;
    _lengthGroup->setEnabled(usable);
    _lengthGroup->setAttribute(Qt::WA_TransparentForMouseEvents, !usable);
    if (usable) {
        // Setting null also deletes the old effect, which is why a new one is made each time the
        // group fades again.
        _lengthGroup->setGraphicsEffect(nullptr);
    } else if (!_lengthGroup->graphicsEffect()) {
        auto* faint = new QGraphicsOpacityEffect(_lengthGroup);
        faint->setOpacity(0.4);
        _lengthGroup->setGraphicsEffect(faint);
    }
    _lengthMode->setValue(lengthModeName(_mode));
    // With candidates 300 and 500 the field shows 500 for Max and 300 for Min. In custom mode, or
    // without candidates, it shows the custom length.
    double shown = _customLength;
    if (!_candidates.empty() && _mode != AlignLengthMode::Custom) {
        shown = _mode == AlignLengthMode::Max
                    ? *std::max_element(_candidates.begin(), _candidates.end())
                    : *std::min_element(_candidates.begin(), _candidates.end());
    }
    // Typed only in custom mode; otherwise it shows what would be applied.
    _lengthField->setEnabled(_mode == AlignLengthMode::Custom);
    _lengthField->setValue(shown);
}

void ViewToolbar::applyLength() {
    // Checked here as well, so the method does nothing with fewer than two candidates however it
    // is called.
    if (_candidates.size() < 2) {
        return;
    }
    // The same choice as in syncLength(); the two must stay in step, or the length applied would
    // differ from the one shown.
    double length = _customLength;
    if (_mode == AlignLengthMode::Max) {
        length = *std::max_element(_candidates.begin(), _candidates.end());
    } else if (_mode == AlignLengthMode::Min) {
        length = *std::min_element(_candidates.begin(), _candidates.end());
    }
    _s.commands.alignLengthSelected(length);
}

void ViewToolbar::retooltip() {
    for (const AlignButtonEntry& entry : _alignButtons) {
        // The tooltip is looked up among the button's children, and a button without one is passed
        // over.
        if (auto* tip = entry.button->findChild<Tooltip*>()) {
            tip->setContent(withKey(entry.tooltipText, entry.actionId));
        }
    }
}

// The row's height runs between 0 and its natural height; shut, it is hidden,
// so neither the pointer, the keyboard nor assistive technology reach it.
void ViewToolbar::setRowOpen(QWidget* row, QVariantAnimation*& animation, bool open,
                             bool animate) {
    const int natural = uiPx(ROW_HEIGHT_PX);
    const int target = open ? natural : 0;
    // A fold under way is stopped first, or it would go on setting the height against the new
    // target. Stopping it midway does not emit finished().
    if (animation) {
        animation->stop();
    }
    // While the toolbar is not on screen nobody would see the fold, so the row takes its final
    // height and visibility at once.
    if (!animate || !isVisible()) {
        row->setMaximumHeight(target);
        row->setFixedHeight(target);
        row->setVisible(open);
        return;
    }
    // An opening row is shown before it grows. A closing one stays visible until the animation has
    // finished, so that its shrinking can be seen.
    if (open) {
        row->setVisible(true);
    }
    // Made on first use and then kept through the reference for later folds. The row is the
    // connection's context, so the link ends with the row.
    if (!animation) {
        animation = new QVariantAnimation(this);
        animation->setDuration(FOLD_MS);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation, &QVariantAnimation::valueChanged, row,
                [row](const QVariant& value) { row->setFixedHeight(value.toInt()); });
    }
    // The previous handler still holds the old value of open; left connected, the one from an
    // earlier closing would hide the row after it had reopened.
    animation->disconnect(SIGNAL(finished()));
    connect(animation, &QVariantAnimation::finished, row, [row, open] { row->setVisible(open); });
    // Starts from the present height, so a reversed fold does not jump: closed again at 20 of 36,
    // the row runs from 20 to 0.
    animation->setStartValue(row->isVisible() ? row->height() : 0);
    animation->setEndValue(target);
    animation->start();
}

}  // namespace tevro
