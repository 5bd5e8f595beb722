// The status bar's items and buttons.
#include "app/shell/StatusBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "app/panels/ElidedLabel.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/Tooltip.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/model/AppModeStore.h"
#include "core/model/EditorStore.h"
#include "core/project/AppDialogStore.h"
#include "core/records/units.h"

namespace tevro {
namespace {

// Shows the tool, selection and messages at the left, and a navigation hint and settings buttons
// at the right. Free functions turn the settings into texts and icon names, and the widget puts
// them on its buttons. A change in a subscribed store, the language or the style runs rebuild,
// which makes the item labels anew but only refreshes the hint and the quick buttons, made once.
// Each rebuild ends in fitNavHint, as does each resize, because the room left for the hint's words
// depends on everything else in the row.
constexpr int STATUS_BAR_HEIGHT_PX = 36;

std::string onOff(bool on) { return t(on ? "status.quick.on" : "status.quick.off"); }

QIcon statusIcon(const std::string& name, int px) {
    return mdiButtonIcon(name, uiPx(px), {uiColor("statusbar-fg"), {}, {}});
}

}  // namespace

// Auto gives a word, while a manual step gives its pixel ratio with two decimals.
std::string graphicsQualityText(const SettingsState& settings) {
    if (settings.graphicsQuality == GraphicsQuality::Auto) {
        return t("status.quick.graphicsAuto");
    }
    return toFixed(pixelRatioOfStep(settings.manualPixelRatioStep, 1.0), 2);
}

// The number and order of entries must not depend on the settings: buttons are made once from this
// list and later matched by index, and the graphics entry must stay at index 1, where the live
// tooltip is attached. The zoom is rounded, not cut, so a product that lands just under 115 still
// reads 115%. The on/off entries are dimmed when off.
std::vector<QuickButtonSpec> quickButtons(const SettingsState& s) {
    return {
        {"status.quick.uiZoom", std::to_string(std::lround(s.uiZoom * 100)) + "%", false,
         "status.quick.uiZoomTip", "display", "magnify-plus-outline"},
        {"status.quick.graphics", graphicsQualityText(s), false, "status.quick.graphicsTip",
         "display", "monitor-screenshot"},
        {"status.quick.snap", onOff(s.snapEnabled), !s.snapEnabled, "status.quick.snapTip", "grid",
         "magnet"},
        {"status.quick.sfx", onOff(s.sfxEnabled), !s.sfxEnabled, "status.quick.sfxTip", "edit",
         s.sfxEnabled ? "volume-high" : "volume-off"},
        {"status.quick.radialMenu", onOff(s.radialMenuEnabled), !s.radialMenuEnabled,
         "status.quick.radialMenuTip", "edit", "chart-donut"},
    };
}

// With no style chosen the comparison is false, so the trackpad texts are used.
NavHint navHint(std::optional<ViewNavStyle> style) {
    const bool mouse = style == ViewNavStyle::Mouse;
    NavHint hint;
    const char* actions[] = {"status.navHint.panAction", "status.navHint.rotateAction",
                             "status.navHint.zoomAction"};
    const char* trackpadKeys[] = {"status.navHint.pan", "status.navHint.rotate",
                                  "status.navHint.zoom"};
    const char* mouseKeys[] = {"status.navHint.mousePan", "status.navHint.mouseRotate",
                               "status.navHint.mouseZoom"};
    // The three arrays run in parallel, so an index must mean the same movement in each. The
    // accessible label joins the rows as "key: action, key: action".
    for (int i = 0; i < 3; ++i) {
        hint.rows.push_back({t(mouse ? mouseKeys[i] : trackpadKeys[i]), t(actions[i])});
        if (i > 0) {
            hint.accessibleLabel += ", ";
        }
        hint.accessibleLabel += hint.rows.back().keyText + ": " + hint.rows.back().actionText;
    }
    hint.tooltip = t(mouse ? "status.navHint.mouseTip" : "status.navHint.tip");
    hint.icon = mouse ? "mouse" : "trackpad";
    return hint;
}

StatusBar::StatusBar(StatusBarSources sources, QWidget* parent)
    : QWidget(parent), _s(std::move(sources)) {
    setObjectName("statusBar");
    setProperty("tevroRole", "statusBar");
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _row = new QHBoxLayout(this);
    _row->setSpacing(12);
    // The stretch parts the items from the buttons. addItem inserts before it, and everything
    // appended from here on stands at the right.
    _row->addStretch(1);

    _navHint = new QToolButton(this);
    _navHint->setProperty("statusHint", true);
    _navHint->setCursor(Qt::PointingHandCursor);
    _navHint->setFocusPolicy(Qt::TabFocus);
    connect(_navHint, &QToolButton::clicked, this, [this] { _s.dialogs.openSettings("edit"); });
    _row->addWidget(_navHint);

    // Only the count and the tabs of these specs are used here; icons, texts and tooltips come
    // with the rebuild at the end.
    const std::vector<QuickButtonSpec> specs = quickButtons(_s.settings.state());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (i > 0) {
            auto* rule = new QWidget(this);
            rule->setProperty("statusRule", true);
            rule->setAttribute(Qt::WA_StyledBackground);
            rule->setFixedSize(1, 16);
            _row->addWidget(rule);
        }
        auto* button = new QToolButton(this);
        button->setProperty("statusQuick", true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        // The tab is stored once and buildQuickButtons does not renew it, so an entry's tab must
        // not vary with the settings.
        button->setProperty("tab", QString::fromStdString(specs[i].tab));
        connect(button, &QToolButton::clicked, this, [this, button] {
            _s.dialogs.openSettings(button->property("tab").toString().toStdString());
        });
        // The tooltip starts empty and is found again through findChild on its button when its
        // content is set.
        new Tooltip(button, {}, {TooltipPlacement::Top});
        _quick.push_back(button);
        _row->addWidget(button);
    }
    // The frame rate and pixel ratio are read when the quality tooltip is about to show.
    _quick[1]->installEventFilter(this);
    new Tooltip(_navHint, {}, {TooltipPlacement::Top});

    const auto again = [this](const auto&) { rebuild(); };
    _subscriptions.push_back(_s.editor.subscribe(again));
    _subscriptions.push_back(_s.appMode.subscribe(again));
    _subscriptions.push_back(_s.settings.subscribe(again));
    _subscriptions.push_back(I18n::getInstance().subscribeLanguageChanged(again));
    // The first rebuild needs the hint and all quick buttons in place, so it comes last.
    rebuild();
}

void StatusBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        rebuild();
    }
    QWidget::changeEvent(event);
}

// The readings change without any store telling the bar, so the text is made afresh as the pointer
// enters. The event itself goes on to the button.
bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _quick[1] && event->type() == QEvent::Enter) {
        if (auto* tip = _quick[1]->findChild<Tooltip*>()) {
            tip->setContent(graphicsTooltip());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Either source may be unset or have no reading, and is then left out; with neither, the plain tip
// remains. A ratio of 1.5 at 60 fps adds the line "× 1.50 · 60 fps".
QString StatusBar::graphicsTooltip() const {
    QString tip = uiText("status.quick.graphicsTip");
    const std::optional<float> ratio = _s.currentPixelRatio ? _s.currentPixelRatio() : std::nullopt;
    const std::optional<int> fps = _s.currentFps ? _s.currentFps() : std::nullopt;
    if (ratio || fps) {
        QStringList now;
        if (ratio) {
            now << QStringLiteral("× %1").arg(QString::fromStdString(toFixed(*ratio, 2)));
        }
        if (fps) {
            now << QStringLiteral("%1 fps").arg(*fps);
        }
        tip += QStringLiteral("\n") + now.join(QStringLiteral(" · "));
    }
    return tip;
}

// deleteLater waits for the event loop, so the old labels are hidden and taken out of the row at
// once. Otherwise they would still show beside the new ones and upset the positions addItem counts
// on.
void StatusBar::clearItems() {
    for (QWidget* item : _items) {
        item->deleteLater();
        item->hide();
        _row->removeWidget(item);
    }
    _items.clear();
}

QLabel* StatusBar::addItem(const QString& content, const char* kind, bool leadBorder) {
    // When the bar is too narrow the long texts are cut with an ellipsis, never
    // the buttons at the right.
    const bool soft = std::string_view(kind) == "soft";
    QLabel* label = soft ? new ElidedLabel(content, this) : new QLabel(content, this);
    // Messages come from the editor's state, and plain text keeps any markup in them from being
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("statusItem", kind);
    label->setProperty("leadBorder", leadBorder);
    if (soft) {
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // The number of items so far is the next free place before the stretch: with two items
    // present, the third goes in at index 2.
    _row->insertWidget(static_cast<int>(_items.size()), label);
    _items.push_back(label);
    return label;
}

// The order matters: buildNavHint makes the layout that fitNavHint needs, and the fit must measure
// the new items and button texts.
void StatusBar::rebuild() {
    setFixedHeight(uiPx(STATUS_BAR_HEIGHT_PX));
    _row->setContentsMargins(uiPx(16), 0, uiPx(16), 0);
    _row->setSpacing(uiPx(12));
    const EditorState& editor = _s.editor.state();
    const bool movable = _s.appMode.state().appMode == AppMode::Movable;
    // Style rules that select on a property are not applied again when it changes, so the widget
    // is unpolished and polished. The property is set first: should polishing send a style change
    // that runs rebuild again, the inner run finds it equal and does not polish.
    if (property("movable").toBool() != movable) {
        setProperty("movable", movable);
        style()->unpolish(this);
        style()->polish(this);
    }
    clearItems();
    if (movable) {
        addItem(uiText("status.movableMode"), "modeChip", false);
        addItem(uiText("status.movableModeHint"), "soft", false);
    }
    addItem(uiText("tool.label") + QStringLiteral(":"), "faint", false);
    addItem(uiText(std::string("tool.mode.") + choiceToText(editor.toolMode, TOOL_MODE_NAMES)),
            "plain", false);
    if (!editor.selectedObjectIds.empty()) {
        addItem(uiText("status.selectedCount",
                     {{"count", static_cast<double>(editor.selectedObjectIds.size())}}),
                "selected", true);
    }
    if (!editor.statusMessage.empty()) {
        addItem(QString::fromStdString(editor.statusMessage), "soft", true);
    }
    if (!editor.paintToolStatus.empty()) {
        addItem(uiText("tool.paint") + QStringLiteral(":"), "plain", true);
        addItem(QString::fromStdString(editor.paintToolStatus), "medium", false);
    }
    if (editor.isAutoSaving) {
        addItem(uiText("status.autoSaving"), "soft", true);
    }
    buildNavHint();
    buildQuickButtons();
    fitNavHint();
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitNavHint();
}

// Adds up the size hints itself because a layout leaves hidden widgets out, and fitNavHint needs
// the full width while the words are hidden. Without rows only the first part counts: 18 wide with
// margins of 12 and 6 gives 36, and no spacing. buildNavHint must have made the layout.
int StatusBar::navHintWidth(bool withRows) const {
    const QList<QWidget*> parts = _navHint->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QMargins margins = _navHint->layout()->contentsMargins();
    int width = margins.left() + margins.right();
    int shown = 0;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0 && !withRows) {
            break;
        }
        const QSize hint = parts[i]->sizeHint();
        // A rule is a bare widget without a valid size hint, so its fixed width is read from its
        // minimum.
        width += hint.isValid() ? hint.width() : parts[i]->minimumWidth();
        ++shown;
    }
    return width + std::max(shown - 1, 0) * _navHint->layout()->spacing();
}

// Decides by the width the hint would take with its words, whatever it shows now, so the answer
// does not flip back and forth between two passes.
void StatusBar::fitNavHint() {
    if (!_navHint->layout() || width() <= 0) {
        return;
    }
    const QMargins margins = _row->contentsMargins();
    int needed = margins.left() + margins.right() + navHintWidth(true);
    int shown = 1;
    for (QWidget* item : _items) {
        auto* elided = qobject_cast<ElidedLabel*>(item);
        needed += elided ? elided->sizeHint().width() : item->sizeHint().width();
        ++shown;
    }
    for (QToolButton* button : _quick) {
        needed += button->sizeHint().width();
        ++shown;
    }
    // The thin rules between the quick buttons.
    needed += int(_quick.size() - 1) * 1;
    shown += int(_quick.size() - 1);
    // Spacing falls between neighbours: the hint, 3 items, 5 buttons and 4 rules are 13 widgets
    // with 12 gaps, or 144 pixels at a spacing of 12.
    needed += (shown - 1) * _row->spacing();
    const bool rows = needed <= width();
    // Nothing to do when the choice stands, since buildNavHint has already set the width that goes
    // with it.
    if (rows == _navHintRows) {
        return;
    }
    _navHintRows = rows;
    const QList<QWidget*> parts = _navHint->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Starts at 1 so that the first part stays shown.
    for (int i = 1; i < parts.size(); ++i) {
        parts[i]->setVisible(rows);
    }
    _navHint->setFixedWidth(navHintWidth(rows));
}

void StatusBar::buildNavHint() {
    const NavHint hint = navHint(_s.settings.state().viewNavStyle);
    // The rows are labels inside the button, made once; they let the pointer through.
    auto* row = static_cast<QHBoxLayout*>(_navHint->layout());
    // The layout's absence marks the first call. Later calls reuse the widgets and only set texts
    // and sizes.
    if (!row) {
        row = new QHBoxLayout(_navHint);
        row->addWidget(new QLabel(_navHint));
        for (std::size_t i = 0; i < hint.rows.size(); ++i) {
            if (i > 0) {
                auto* rule = new QWidget(_navHint);
                rule->setProperty("statusRule", true);
                rule->setAttribute(Qt::WA_StyledBackground);
                row->addWidget(rule);
            }
            auto* key = new QLabel(_navHint);
            key->setProperty("hintKey", true);
            row->addWidget(key);
            row->addWidget(new QLabel(_navHint));
        }
        for (QLabel* label : _navHint->findChildren<QLabel*>()) {
            label->setTextFormat(Qt::PlainText);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }
    row->setContentsMargins(uiPx(12), 0, uiPx(6), 0);
    row->setSpacing(uiPx(6));
    // Children are listed in the order they were made: the icon, then a key and an action for each
    // row. Row i thus has its key at 1 + 2i and its action at 2 + 2i, so the last row uses 5 and
    // 6. Making the labels in another order would mix up the texts.
    const QList<QLabel*> labels = _navHint->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    labels[0]->setPixmap(statusIcon(hint.icon, 18).pixmap(uiPx(18), uiPx(18)));
    for (std::size_t i = 0; i < hint.rows.size(); ++i) {
        labels[static_cast<qsizetype>(1 + 2 * i)]->setText(
            QString::fromStdString(hint.rows[i].keyText));
        labels[static_cast<qsizetype>(2 + 2 * i)]->setText(
            QString::fromStdString(hint.rows[i].actionText));
    }
    for (QWidget* rule : _navHint->findChildren<QWidget*>()) {
        if (rule->property("statusRule").toBool()) {
            rule->setFixedSize(1, uiPx(14));
        }
    }
    // A tool button does not size itself by its children.
    row->invalidate();
    // Uses the choice of the last fit; fitNavHint corrects it afterwards if the room has changed.
    _navHint->setFixedSize(navHintWidth(_navHintRows), uiPx(28));
    _navHint->setAccessibleName(QString::fromStdString(hint.accessibleLabel));
    if (auto* tip = _navHint->findChild<Tooltip*>()) {
        tip->setContent(QString::fromStdString(hint.tooltip));
    }
}

void StatusBar::buildQuickButtons() {
    const std::vector<QuickButtonSpec> specs = quickButtons(_s.settings.state());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        QToolButton* button = _quick[i];
        const QuickButtonSpec& spec = specs[i];
        button->setIcon(statusIcon(spec.icon, 22));
        button->setIconSize(QSize(uiPx(22), uiPx(22)));
        button->setText(QString::fromStdString(spec.value));
        // The button shows only the value, such as a percentage, so the accessible name adds what
        // it belongs to.
        button->setAccessibleName(uiText(spec.labelKey) + QStringLiteral(": ") +
                                  QString::fromStdString(spec.value));
        if (auto* tip = button->findChild<Tooltip*>()) {
            tip->setContent(i == 1 ? graphicsTooltip() : uiText(spec.tooltipKey));
        }
        // The opacity is set in both cases, so a button dimmed earlier becomes full again.
        setWidgetOpacity(button, spec.dimmed ? 0.6 : 1);
    }
}

QStringList StatusBar::itemTexts() const {
    QStringList texts;
    for (QWidget* item : _items) {
        // An ElidedLabel is a QLabel too, so it is tested first, to report its whole text even
        // when the bar shows it cut.
        if (auto* elided = qobject_cast<ElidedLabel*>(item)) {
            texts << elided->fullText();
        } else if (auto* label = qobject_cast<QLabel*>(item)) {
            texts << label->text();
        }
    }
    return texts;
}

}  // namespace tevro
