// The tool-mode bar's rules: which tools the mode lists, when the bar is faint,
// and which tools the primary selection rules out.
#include "app/shell/ToolModeBar.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

#include "app/panels/MdiIcon.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/overlayLayers.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/shell/followParentSize.h"
#include "app/shell/shortcutActions.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/model/DesignStores.h"

namespace tevro {
namespace {

// A plain pixel gap under the parent's top edge; unlike the button sizes it does not pass through
// uiPx().
constexpr int TOP_GAP_PX = 12;

// One tool of the bar. It holds text keys rather than texts, so build() and relabel() can look
// them up again in the current language.
struct ModeTool {
    ToolMode tool;
    const char* name;
    const char* icon;
    const char* labelKey;
    const char* tipKey;
    const char* actionId;  // the guard of the stamp menu and the keys
    // False leaves the tool out while the app mode is Movable; in other modes every entry is
    // listed.
    bool inMovable;
};

// The order here is the order of the buttons from left to right, since build() walks the table
// once.
constexpr ModeTool MODE_TOOLS[] = {
    {ToolMode::Move, "move", "cursor-move", "toolbar.tool.move", "toolbar.tool.moveTip",
     "tool.move", true},
    {ToolMode::Rotate, "rotate", "rotate-3d-variant", "toolbar.tool.rotate",
     "toolbar.tool.rotateTip", "tool.rotate", true},
    {ToolMode::Scale, "scale", "resize", "toolbar.tool.scale", "toolbar.tool.scaleTip",
     "tool.scale", false},
    {ToolMode::Edge, "edge", "vector-square-edit", "toolbar.tool.edge", "toolbar.tool.edgeTip",
     "tool.edge", false},
};

const ModeTool& modeTool(ToolMode tool) {
    for (const ModeTool& candidate : MODE_TOOLS) {
        if (candidate.tool == tool) {
            return candidate;
        }
    }
    // An unlisted tool gets the first entry, so callers can use the reference without a check.
    return MODE_TOOLS[0];
}

}  // namespace

ToolModeBar::ToolModeBar(DesignStores& design, LeftPanelStore& leftPanel,
                         std::function<void()> updateTransformMode, QWidget* parent)
    : QWidget(parent),
      _design(design),
      _leftPanel(leftPanel),
      _updateTransformMode(std::move(updateTransformMode)) {
    setObjectName("toolModeBar");
    keepClearOfFloatingPanels(this);
    // With hover on, Qt repaints the bar when the pointer enters or leaves, which paintEvent()
    // needs because it reads underMouse().
    setAttribute(Qt::WA_Hover);
    setAccessibleName(uiText("toolbar.group.operation"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    // The effect must exist before build(), whose closing refresh() may use it. It stays disabled
    // at full opacity, so an undimmed bar is drawn directly.
    _fade = new QGraphicsOpacityEffect(this);
    _fade->setOpacity(1);
    _fade->setEnabled(false);
    setGraphicsEffect(_fade);
    build();
    // One generic handler serves three stores whose states have different types; refresh() reads
    // the stores itself and ignores the argument.
    const auto changed = [this](const auto&) { refresh(); };
    _subscriptions.push_back(_design.editor.subscribe(changed));
    _subscriptions.push_back(_design.objects.subscribe(changed));
    _subscriptions.push_back(_leftPanel.subscribe(changed));
    // A change of mode alters which buttons exist, so a refresh() would not be enough here.
    _subscriptions.push_back(_design.appMode.subscribe([this](const AppModeState&) { build(); }));
    // Relabelled in place: buttons made anew while the bar is shown come up
    // hidden, and the bar shrank to nothing around them.
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { relabel(); }));
    followParentSize(this, [this] { place(); });
}

// The size is settled first because the centring uses it: in a parent 1000 wide, a bar 240 wide
// starts at x = 380.
void ToolModeBar::place() {
    adjustSize();
    if (QWidget* stage = parentWidget()) {
        move((stage->width() - width()) / 2, TOP_GAP_PX);
    }
    raise();
}

void ToolModeBar::relabel() {
    for (const auto& [tool, button] : _buttons) {
        button->setText(uiText(modeTool(tool).labelKey));
        button->setToolTip(uiText(modeTool(tool).tipKey));
    }
    // A dimmed bar has an empty accessible name on purpose; refresh() sets the text in the new
    // language once the bar is no longer dimmed.
    if (!_dimmed) {
        setAccessibleName(uiText("toolbar.group.operation"));
    }
    // The new texts can change the bar's width, so it is centred again.
    place();
}

QToolButton* ToolModeBar::toolButton(ToolMode tool) const {
    for (const auto& [mode, button] : _buttons) {
        if (mode == tool) {
            return button;
        }
    }
    return nullptr;
}

void ToolModeBar::build() {
    // Deleting a button also takes it out of the layout. The list must then be emptied before
    // refresh() walks it, or it would touch dead buttons.
    for (const auto& entry : _buttons) {
        delete entry.second;
    }
    _buttons.clear();
    const bool movable = _design.appMode.state().appMode == AppMode::Movable;
    const MdiButtonColors colors{uiColor("fg-primary"), uiColor("accent-fg"), {}};
    for (const ModeTool& tool : MODE_TOOLS) {
        if (movable && !tool.inMovable) {
            continue;
        }
        auto* button = new QToolButton(this);
        button->setObjectName(tool.name);
        button->setProperty("toolModeButton", true);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(mdiButtonIcon(tool.icon, uiPx(20), colors));
        button->setIconSize(QSize(uiPx(20), uiPx(20)));
        button->setText(uiText(tool.labelKey));
        button->setToolTip(uiText(tool.tipKey));
        button->setMinimumSize(uiPx(56), uiPx(48));
        button->setFont(uiFont(10));
        const ToolMode mode = tool.tool;
        // A checkable button has already flipped when clicked arrives, so clicking the current
        // tool would leave it unchecked. The refresh() at the end sets the check from the store
        // again.
        connect(button, &QToolButton::clicked, this, [this, mode] {
            _design.editor.setToolMode(mode);
            if (_updateTransformMode) {
                _updateTransformMode();
            }
            refresh();
        });
        layout()->addWidget(button);
        _buttons.emplace_back(mode, button);
    }
    // New buttons carry no state yet; this gives them their enabled, checked and cursor state.
    refresh();
    adjustSize();
}

void ToolModeBar::refresh() {
    const AppMode mode = _design.appMode.state().appMode;
    const LeftPanelState& left = _leftPanel.state();
    // All conditions must hold: with the Paint tab active the bar dims only while the panel is
    // Expanded and the mode is not Movable.
    const bool dimmed = mode != AppMode::Movable && left.mode == LeftPanelMode::Expanded &&
                        (left.activeTab == LeftPanelTab::Paint ||
                         left.activeTab == LeftPanelTab::Standard);
    // The costlier changes are made only when the state flips. _dimmed starts false, which matches
    // the full opacity and disabled effect set in the constructor.
    if (dimmed != _dimmed) {
        _dimmed = dimmed;
        _fade->setOpacity(dimmed ? 0.25 : 1);
        _fade->setEnabled(dimmed);
        // The pointer then reaches what lies under the bar instead of stopping at disabled
        // buttons.
        setAttribute(Qt::WA_TransparentForMouseEvents, dimmed);
        // Hidden from assistive technology while faint.
        setAccessibleName(dimmed ? QString() : uiText("toolbar.group.operation"));
    }
    const SelectionFacts facts = selectionFacts(_design.editor, _design.objects);
    const ToolMode current = _design.editor.state().toolMode;
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        const auto& [tool, button] = _buttons[i];
        // A dimmed bar disables every button; otherwise each tool is judged by its action id
        // against the selection.
        const bool disabled = dimmed || isToolBlockedForSelection(modeTool(tool).actionId, facts);
        button->setEnabled(!disabled);
        button->setFocusPolicy(disabled ? Qt::NoFocus : Qt::StrongFocus);
        button->setCursor(disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
        dimWhenDisabled(button, 0.4);
        button->setChecked(current == tool);
        button->setProperty("active", current == tool);
        // Qt does not restyle a widget when a dynamic property changes, so the style is taken off
        // and put on again for "active" to show.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

// A see-through rounded row that grows denser under the pointer or with focus inside.
void ToolModeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool strong = underMouse() || isAncestorOf(QApplication::focusWidget());
    QColor panel = uiColor("bg-panel");
    panel.setAlphaF(strong ? 0.7 : 0.3);
    // Half a pixel inwards on each side, so the one-pixel outline falls on whole pixels and is not
    // cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = uiPx(8);
    painter.setPen(QPen(QColor(255, 255, 255, 51), 1));
    painter.setBrush(panel);
    painter.drawRoundedRect(box, radius, radius);
}

}  // namespace tevro
