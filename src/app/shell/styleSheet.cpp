// The style sheet of every widget of the kit, written once against token names.
#include "app/shell/styleSheet.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

// A token may carry an opacity in percent: $name/60.
// Widgets carry dynamic properties (tevroButton, iconButton, ...) that the
// selectors below match; the kit sets them before the widget is first polished.
constexpr const char* SHEET_TEMPLATE = R"(
QWidget[tevroRole="root"] { background: $bg-app; color: $fg-primary; }
QWidget[tevroRole="barPlaceholder"] { background: $bg-toolbar; border-bottom: 1px solid $border-subtle; }
QWidget[tevroRole="statusBar"] { background: $statusbar-bg; color: $statusbar-fg; }
QWidget[tevroRole="statusBar"] QLabel { color: $statusbar-fg; font-size: 14px; background: transparent; }
QWidget[tevroRole="statusBar"][movable="true"] { background: $accent2; }
QLabel[statusItem="faint"] { color: $statusbar-fg/75; }
QLabel[statusItem="soft"] { color: $statusbar-fg/85; }
QLabel[statusItem="selected"] { color: $statusbar-selected; }
QLabel[statusItem="medium"] { font-weight: 500; }
QLabel[statusItem="modeChip"] { font-weight: 600; background: rgba(255, 255, 255, 51); border-radius: 4px; padding: 1px 8px; }
QLabel[statusItem][leadBorder="true"] { border-left: 1px solid rgba(255, 255, 255, 64); padding-left: 12px; }
QWidget[statusRule] { background: rgba(255, 255, 255, 64); }
QToolButton[statusQuick] { background: transparent; border: none; border-radius: 4px; color: $statusbar-fg; font-size: 14px; font-weight: 500; padding: 0px 4px; }
QToolButton[statusQuick]:hover, QToolButton[statusHint]:hover { background: rgba(255, 255, 255, 38); }
QToolButton[statusHint] { background: transparent; border: none; border-left: 1px solid rgba(255, 255, 255, 64); border-radius: 0px; }
QToolButton[statusHint] QLabel { font-size: 13px; color: $statusbar-fg/80; }
QToolButton[statusHint]:hover QLabel { color: $statusbar-fg; }
QLabel[hintKey] { border: 1px solid rgba(255, 255, 255, 89); background: rgba(255, 255, 255, 26); border-radius: 3px; padding: 0px 4px; }
QWidget[viewToolbarRow] { background: $bg-toolbar; border-bottom: 1px solid $border; }
QWidget[viewSeparator] { background: $border; }
QWidget[viewToolbarRow] tevro--SegmentedControl { background: $bg-input; border-radius: 12px; }
QWidget[viewToolbarRow] tevro--SegmentedControl QToolButton { background: transparent; color: $fg-primary; border: none; font-size: 12px; }
QWidget[viewToolbarRow] tevro--SegmentedControl QToolButton:hover { background: $bg-button-hover; }
QWidget[viewToolbarRow] tevro--SegmentedControl QToolButton:checked { background: $accent; color: $accent-fg; }
QWidget[viewToolbarRow] tevro--SegmentedControl QLabel { color: $fg-muted; font-size: 11px; }
QLabel[viewLabel="row"] { color: $fg-muted; font-size: 11px; font-weight: 700; }
QLabel[viewLabel="section"] { color: $fg-muted; font-size: 11px; }
QLabel[viewLabel="secondary"] { color: $fg-secondary; font-size: 13px; }
QWidget[tevroRole="stage"] { background: $viewport-bg; }
QWidget[tevroRole="panelPlaceholder"] { background: $bg-panel; border-left: 1px solid $border; }
QWidget[tevroRole="mainToolbar"] { background: $bg-toolbar; border-bottom: 1px solid $border; }
QToolButton[toolModeButton] {
    background: transparent; color: $fg-primary; border: none; border-radius: 6px; padding: 2px 4px;
}
QToolButton[toolModeButton]:hover { background: $bg-button-hover; }
QToolButton[toolModeButton][active="true"] { background: $accent; color: $accent-fg; }
QWidget[toolbarDivider] { background: $border; }
tevro--SegmentedControl { background: $bg-button-hover/60; border-radius: 14px; }
tevro--SegmentedControl QToolButton { background: transparent; color: $fg-primary; border: none; font-size: 12px; }
tevro--SegmentedControl QToolButton:hover { background: $bg-button-hover; }
tevro--SegmentedControl QToolButton:checked { background: $accent; color: #ffffff; font-weight: 500; }

QPushButton[tevroButton] {
    background: $bg-button; color: $fg-primary; border: 1px solid $border-input;
    border-radius: 6px; padding: 0px 12px; min-height: 30px; max-height: 30px; font-size: 13px;
}
QPushButton[tevroButton][buttonSize="sm"] { padding: 0px 8px; min-height: 22px; max-height: 22px; font-size: 12px; }
QPushButton[tevroButton]:hover { background: $bg-button-hover; }
QPushButton[tevroButton="primary"] { background: $accent; border-color: $accent; color: $accent-fg; }
QPushButton[tevroButton="primary"]:hover { background: $accent; }
QPushButton[tevroButton="ghost"] { background: transparent; border-color: transparent; }
QPushButton[tevroButton="ghost"]:hover { background: $bg-button-hover; }
QPushButton[tevroButton][active="true"] { background: $accent; border-color: $accent; color: $accent-fg; }
QPushButton[tevroButton]:disabled { background: $bg-button; }
QPushButton[tevroButton="primary"]:disabled { background: $accent; }
QPushButton[tevroButton="ghost"]:disabled { background: transparent; }

QPushButton[iconButton] {
    background: transparent; color: $fg-primary; border: 1px solid transparent;
    border-radius: 6px; padding: 0px;
}
QPushButton[iconButton="sm"] { min-width: 18px; max-width: 18px; min-height: 18px; max-height: 18px; font-size: 14px; }
QPushButton[iconButton="md"] { min-width: 22px; max-width: 22px; min-height: 22px; max-height: 22px; font-size: 15px; }
QPushButton[iconButton="lg"] { min-width: 30px; max-width: 30px; min-height: 30px; max-height: 30px; font-size: 16px; }
QPushButton[iconButton]:disabled { background: transparent; }
QPushButton[iconButton][active="true"] { background: $accent; border-color: $accent; color: $accent-fg; }

QFrame[tevroChoiceGroup] {
    background: $bg-input/40; border: 1px solid $border-subtle; border-radius: 6px; padding: 1px;
}
QPushButton[choiceOption] {
    background: transparent; color: $fg-primary; border: none; border-radius: 4px;
    padding: 0px 12px; min-height: 24px; max-height: 24px; font-size: 12px;
}
QPushButton[choiceOption]:hover { background: $bg-button-hover; }
QPushButton[choiceOption]:checked { background: $accent; color: #ffffff; font-weight: 500; }

QLabel[optionLabel] { color: $fg-primary; font-size: 13px; font-weight: 500; }
QLabel[optionDescription] { color: $fg-secondary; font-size: 11px; }
QLabel[fieldLabel] { color: $fg-heading; font-size: 11px; }
QLabel[truncatedText] { color: $fg-primary; }

QComboBox[folderSelect], QLineEdit[folderSelect] {
    background: $bg-input; color: $fg-primary; border: 1px solid $border; border-radius: 2px;
    padding: 4px 8px; font-size: 12px;
}
QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QAbstractSpinBox {
    background: $bg-input; color: $fg-primary; border: 1px solid $border-input;
    selection-background-color: $selected-bg; selection-color: $selected-fg;
}
QComboBox QAbstractItemView { background: $bg-panel; color: $fg-primary; selection-background-color: $selected-bg; selection-color: $selected-fg; }

QFrame[toast] { border-radius: 4px; padding: 0px; }
QFrame[toast="info"] { background: $severity-info-bg; }
QFrame[toast="info"] QLabel, QFrame[toast="info"] QPushButton { color: $severity-info-fg; }
QFrame[toast="success"] { background: $severity-success-bg; }
QFrame[toast="success"] QLabel, QFrame[toast="success"] QPushButton { color: $severity-success-fg; }
QFrame[toast="warning"] { background: $severity-warning-bg; }
QFrame[toast="warning"] QLabel, QFrame[toast="warning"] QPushButton { color: $severity-warning-fg; }
QFrame[toast="error"] { background: $severity-error-bg; }
QFrame[toast="error"] QLabel, QFrame[toast="error"] QPushButton { color: $severity-error-fg; }
QFrame[toast] QLabel { font-size: 13px; background: transparent; }
QFrame[toast] QPushButton[iconButton] { background: transparent; border-color: transparent; }

QWidget[modalOverlay] { background: rgba(0, 0, 0, 102); }
QFrame[modalBox] { background: $bg-panel; border: 1px solid $border; border-radius: 6px; }
QWidget[modalTitleBar] { border-bottom: 1px solid $border-subtle; }
QLabel[modalTitle] { color: $fg-heading; font-size: 14px; font-weight: 600; }
QPushButton[modalClose] {
    background: transparent; border: none; color: $fg-heading; font-size: 16px;
    min-width: 24px; max-width: 24px; min-height: 24px; max-height: 24px; padding: 0px;
}
QPushButton[modalClose]:hover { background: $bg-button-hover; border-radius: 4px; }
QLabel[modalMessage] { color: $fg-primary; font-size: 13px; }
QWidget[modalFooter] { border-top: 1px solid $border-subtle; }

QWidget[tevroRole="menuBar"] { background: $bg-toolbar; border-bottom: 1px solid $border-subtle; }
QWidget[tevroRole="menuBar"] QMenuBar { background: transparent; color: $fg-primary; font-size: 13px; }
QWidget[tevroRole="menuBar"] QMenuBar::item { background: transparent; padding: 6px 8px; border-radius: 4px; }
QWidget[tevroRole="menuBar"] QMenuBar::item:selected { background: $bg-button-hover; }
QLabel[barTitle] { color: $fg-secondary/60; font-size: 13px; background: transparent; }
QFrame[barDivider] { background: $border; border: none; }
QWidget[tevroRole="modeSwitch"] { background: $bg-button-hover/60; border-radius: 18px; }
QToolButton[modeTab] {
    background: transparent; color: $fg-primary; border: none; border-radius: 14px;
    padding: 0px 20px; font-size: 13px;
}
QToolButton[modeTab]:hover { background: $bg-button-hover; }
QToolButton[modeTab]:checked { background: $accent; color: #ffffff; font-weight: 500; }
QToolButton[barButton] { background: transparent; color: $fg-primary; border: none; }
QToolButton[barButton]:hover { background: $bg-button-hover; }
QToolButton[barButton="settings"] { border-radius: 14px; }
QToolButton[barButton="close"]:hover { background: #e81123; }
QToolButton[barButton]::menu-indicator { image: none; width: 0px; }

QWidget[settingsTabList] { border-right: 1px solid $border-subtle; }
QPushButton[settingsTab] {
    background: transparent; color: $fg-primary; border: none; border-radius: 4px;
    min-height: 28px; padding: 0px 10px; font-size: 13px; text-align: left;
}
QPushButton[settingsTab]:hover { background: $bg-button-hover; }
QPushButton[settingsTab]:checked { background: $selected-bg; color: $selected-fg; font-weight: 500; }
QLabel[settingsHint] { color: $fg-secondary; font-size: 12px; }
QWidget[settingsSection] { border-top: 1px solid $border-subtle; }
QWidget[settingsSectionRows] QLabel[optionLabel] { color: $fg-secondary; }
QFrame[settingsList] { border: 1px solid $border; border-radius: 4px; }
QFrame[settingsUnitBlock] { border-left: 2px solid $border; }
QPushButton[textLink] {
    background: transparent; border: none; color: $fg-secondary; font-size: 12px;
    text-decoration: underline; padding: 0px;
}
QPushButton[textLink]:hover { color: $accent; }

QLabel[tooltipText] { color: $tooltip-fg; font-size: 12px; background: transparent; }

QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0px; }
QScrollBar::handle { background: $scrollbar-thumb; border-radius: 4px; min-height: 16px; min-width: 16px; }
QScrollBar::handle:hover { background: $scrollbar-thumb-hover; }
QScrollBar::handle:pressed { background: $scrollbar-thumb-active; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)";

// Writes a colour in a form that Qt style sheets read. The alpha is a whole number from 0 to 255,
// the same scale as the rgba values written directly in the template, so white at 60 percent
// becomes rgba(255, 255, 255, 153). Neither form contains a "$" or a "px", so the size pass in
// buildStyleSheet leaves colours alone.
QString cssColor(const QColor& c) {
    // HexRgb has no place for alpha, so only a fully opaque colour may take this short form; any
    // other would lose its transparency.
    if (c.alpha() == 255) {
        return c.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

}  // namespace

// Works in two passes over the text: first every token becomes a colour, then every pixel size is
// multiplied by the zoom. The template's sizes are therefore those at zoom 1. Colours and sizes
// are fixed in the returned text, so a change of theme or zoom needs a new call and the new sheet
// set again.
QString buildStyleSheet(const std::vector<ResolvedToken>& tokens, double zoom) {
    // Latin-1 maps each byte to one character, which is right as long as the template holds only
    // ASCII. A character outside it, saved as UTF-8, would come out as several wrong ones.
    QString sheet = QString::fromLatin1(SHEET_TEMPLATE);
    // Compiled once and kept. The name takes lower-case letters, digits and hyphens and runs as
    // far as it can, so "$bg-button-hover/60" gives "bg-button-hover" and "60", and is never taken
    // for "$bg-button". A token name with a capital or an underscore would be cut off at that
    // character.
    static const QRegularExpression TOKEN(QStringLiteral("\\$([a-z0-9-]+)(?:/(\\d{1,3}))?"));
    QString out;
    // The end of the previous match in the text being read. Everything between it and the next
    // match is copied unchanged.
    qsizetype last = 0;
    // The result is built in a second string and the one being searched is never altered, so the
    // match positions stay valid although a colour is rarely as long as its token.
    for (auto it = TOKEN.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += sheet.mid(last, m.capturedStart() - last);
        const std::string value = tokenValue(tokens, m.captured(1).toStdString());
        // A name that the tokens do not hold stays in the sheet as written, with its "$" and any
        // opacity, so a misspelt token can be found by searching the result for "$".
        if (value.empty()) {
            out += m.captured(0);
        } else {
            QColor color = colorFromHex(value);
            // Tests whether the opacity was written at all, not its value. Without a suffix the
            // captured text is empty and would read as 0, which would make every plain token
            // invisible; a written "/0" does mean fully transparent.
            if (m.hasCaptured(2)) {
                // The percentage multiplies the token's own alpha, so a half-transparent token
                // becomes fainter still and is not reset to the given value. An opaque token with
                // /60 gets 1.0 * 60 / 100 = 0.6, written as 153. Three digits allow up to 999, so
                // the value is held at 100 to keep the alpha within the 0 to 1 that setAlphaF
                // accepts.
                color.setAlphaF(color.alphaF() * std::min(m.captured(2).toInt(), 100) / 100.0);
            }
            out += cssColor(color);
        }
        // The end of the whole match, opacity included, so that a "/60" is not copied behind the
        // colour.
        last = m.capturedEnd();
    }
    // The text after the last token. If there was no match, last is still 0 and this copies the
    // entire sheet.
    out += sheet.mid(last);

    // Only a number directly followed by "px" is a size. Font weights such as 600, rgba parts and
    // hex colours have no unit and keep their values at every zoom. A new length in the template
    // must be written in px to follow the zoom.
    static const QRegularExpression SIZE(QStringLiteral("(\\d+(?:\\.\\d+)?)px"));
    QString scaled;
    // Back to the start, because positions now refer to the text with colours filled in, not to
    // the template. Keeping the old value would drop the beginning of the sheet.
    last = 0;
    for (auto it = SIZE.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        scaled += out.mid(last, m.capturedStart() - last);
        const double value = m.captured(1).toDouble();
        // Rounded to whole pixels, halves away from zero: at zoom 1.25, 13px gives 16.25 and
        // becomes 16, and 30px gives 37.5 and becomes 38. Equal sizes always round alike, so a
        // control whose min-height and max-height are both 30px keeps one fixed height.
        long px = std::lround(value * zoom);
        // Thin lines survive a small zoom: a 1px border at 0.4 would round to 0 and vanish, so it
        // stays at 1. A written 0px fails the first test and remains 0, which keeps borderless
        // paddings and the hidden menu indicator at nothing.
        if (value > 0 && px < 1) {
            px = 1;
        }
        scaled += QString::number(px) + QStringLiteral("px");
        last = m.capturedEnd();
    }
    // As in the first pass, the rest after the last size; without it the sheet would lose its
    // closing rules.
    scaled += out.mid(last);
    return scaled;
}

// Gives the same token colours to whatever is painted from the palette and not from the sheet. It
// takes no zoom, since it holds colours only, but it has to be rebuilt together with the sheet
// when the tokens change, or the two would show different themes.
QPalette buildPalette(const std::vector<ResolvedToken>& tokens) {
    // Looks a token up by name, without the "$" and without an opacity suffix; a colour keeps the
    // alpha that its token has. Each name used below must have a value in the tokens, because
    // there is no text to fall back on as there is in the sheet.
    auto c = [&](const char* name) { return colorFromHex(tokenValue(tokens, name)); };
    QPalette p;
    // Setting a role without naming a group fills the active, inactive and disabled groups at
    // once, so a window that loses focus keeps its colours, the selection included.
    p.setColor(QPalette::Window, c("bg-app"));
    p.setColor(QPalette::WindowText, c("fg-primary"));
    p.setColor(QPalette::Base, c("bg-input"));
    p.setColor(QPalette::AlternateBase, c("bg-hover"));
    p.setColor(QPalette::Text, c("fg-primary"));
    p.setColor(QPalette::Button, c("bg-button"));
    p.setColor(QPalette::ButtonText, c("fg-primary"));
    p.setColor(QPalette::BrightText, c("accent-fg"));
    p.setColor(QPalette::Highlight, c("selected-bg"));
    p.setColor(QPalette::HighlightedText, c("selected-fg"));
    p.setColor(QPalette::ToolTipBase, c("tooltip-bg"));
    p.setColor(QPalette::ToolTipText, c("tooltip-fg"));
    p.setColor(QPalette::PlaceholderText, c("fg-muted"));
    p.setColor(QPalette::Link, c("accent"));
    // The same colour as an unvisited link, so following a link does not change how it looks.
    p.setColor(QPalette::LinkVisited, c("accent"));
    // This role and the next four are the shades that Qt styles use for frames, bevels and
    // shadows. They take the border, panel and shadow tokens, so natively drawn edges match the
    // lines drawn by the sheet.
    p.setColor(QPalette::Mid, c("border"));
    p.setColor(QPalette::Midlight, c("border-subtle"));
    p.setColor(QPalette::Dark, c("border-input"));
    p.setColor(QPalette::Light, c("bg-panel"));
    p.setColor(QPalette::Shadow, c("shadow"));
    // Must come after the settings above: those also write the disabled group and would overwrite
    // the faded text. Only the three text roles differ when disabled; backgrounds and edges keep
    // the colours they have when enabled.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, c("fg-disabled"));
    }
    return p;
}

}  // namespace tevro
