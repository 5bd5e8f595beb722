/*
 * Shows the mode buttons and the value fields A, B and angle, and turns clicks and typing into
 * callbacks. Each field is a stack of a label and an input: a press on the label or a Tab goes
 * through requestField to beginEdit, and finishEdit returns to the label and passes the raw text
 * to onCommit. The panel does not parse or store the typed value; its owner is expected to answer
 * with showValues or showAngles. Both label and input are watched by eventFilter, which also keeps
 * typed keys from reaching the view.
 */
#include "app/manipulators/EdgeCutPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/panels/dimWhenDisabled.h"
#include "app/panels/overlayLayers.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/records/units.h"

namespace tevro::manipulators {

namespace {

constexpr int EDGE_INPUT_WIDTH_PX = 70;
// The position in this list links a mode to its caption and to its entry in _modeButtons, so the
// lists must keep the same order.
constexpr std::array<std::string_view, 4> PANEL_MODES{EDGE_MODE_CUT, EDGE_MODE_CHAMFER,
                                                      EDGE_MODE_ROUND, EDGE_MODE_ROUND_ELLIPSE};
constexpr std::array<std::string_view, 4> PANEL_MODE_CAPTIONS{"Cut", "Chamfer45", "Round",
                                                              "RoundEllipse"};

// The theme's accent behind the current mode; the palette's before a theme is set.
QString accentColour() {
    // Black counts as no accent set. The result may be a palette(...) expression, which only a
    // style sheet understands.
    const QColor accent = uiColor("accent");
    return accent == QColor(Qt::black) ? QStringLiteral("palette(highlight)") : accent.name();
}

QString modeButtonStyle(bool current) {
    return QStringLiteral(
               "QPushButton { padding: 2px 6px; font-size: 11px; border: 1px solid palette(mid);"
               " border-radius: 3px; min-width: 28px; background: %1; color: %2; }")
        .arg(current ? accentColour() : QStringLiteral("palette(button)"),
             current ? QStringLiteral("#fff") : QStringLiteral("palette(button-text)"));
}

// Plain declarations without a selector, so a caller can append more, and a later one overrides an
// earlier one.
QString fieldStyle(const QString& colour, const QString& border) {
    return QStringLiteral(
               "background: palette(window); border: 1px solid %2; border-radius: 3px;"
               " padding: 1px 5px; min-width: 60px; color: %1; font-size: 11px;"
               " font-family: monospace;")
        .arg(colour, border);
}

QString distanceText(const char* prefix, double metres) {
    LengthFormat format;
    format.decimals = 1;
    return QString::fromUtf8(prefix) + QString::fromStdString(formatLength(metres, format));
}

// The first number of a field's text: what typing starts from.
QString firstNumberOf(const QString& text) {
    // Only the number is taken from a label: "A: 12.5" followed by a unit gives "12.5". Text
    // without digits gives an empty string.
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

}  // namespace

EdgeCutPanel::EdgeCutPanel(QWidget* parent, std::string_view captionPrefix) : QFrame(parent) {
    setObjectName("edgeCutPanel");
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The panel keeps the size its layout asks for, so it grows and shrinks with the fields.
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (std::size_t i = 0; i < PANEL_MODES.size(); ++i) {
        auto* button = new QPushButton(this);
        // The key is built as an owned string, because captionPrefix is only a view and may be
        // gone when the text is set again.
        _texts.add([button, key = std::string(captionPrefix) + std::string(PANEL_MODE_CAPTIONS[i])] {
            button->setText(uiText(key));
        });
        button->setProperty("mode", QString::fromUtf8(PANEL_MODES[i].data(), int(PANEL_MODES[i].size())));
        // This is the panel's own mark, not Qt's enabled state: the button still receives clicks,
        // and the handler below ignores them while the mark is "1".
        button->setProperty("disabled", QStringLiteral("0"));
        // Without focus of its own, a clicked button does not take it from an open input, so the
        // click causes no commit through FocusOut.
        button->setFocusPolicy(Qt::NoFocus);
        const std::string_view mode = PANEL_MODES[i];
        connect(button, &QPushButton::clicked, this, [this, button, mode] {
            if (button->property("disabled").toString() != QStringLiteral("1") && onModeClick) {
                onModeClick(mode);
            }
        });
        buttons->addWidget(button);
        _modeButtons[i] = button;
    }
    column->addLayout(buttons, 0);
    column->setAlignment(buttons, Qt::AlignHCenter);

    auto* values = new QHBoxLayout;
    values->setSpacing(8);
    // fieldOf uses the enum value as an index, so this order must match the order of EdgeField.
    const EdgeField roles[3] = {EdgeField::A, EdgeField::B, EdgeField::Angle};
    const char* colours[3][2] = {{"#dd4444", "#ff4444"}, {"#3366cc", "#4488ff"},
                                 {"palette(window-text)", "palette(mid)"}};
    const char* names[3] = {"valueA", "valueB", "valueAngle"};
    for (std::size_t i = 0; i < 3; ++i) {
        Field& f = _fields[i];
        f.role = roles[i];
        f.colour = QString::fromUtf8(colours[i][0]);
        f.border = QString::fromUtf8(colours[i][1]);
        f.stack = new QStackedWidget(this);
        f.stack->setObjectName(QString::fromUtf8(names[i]));
        f.stack->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        f.label = new QLabel(f.stack);
        f.label->setAlignment(Qt::AlignCenter);
        f.label->setStyleSheet(fieldStyle(f.colour, f.border));
        f.label->setCursor(Qt::IBeamCursor);
        f.label->installEventFilter(this);
        f.input = new QLineEdit(f.stack);
        f.input->setFixedWidth(EDGE_INPUT_WIDTH_PX);
        f.input->setAlignment(Qt::AlignCenter);
        // The shared style would force 60 px of content plus 10 of padding and 2 of border, 72 in
        // all, wider than the fixed 70.
        f.input->setStyleSheet(fieldStyle(f.colour, f.border) + QStringLiteral(" min-width: 0;"));
        f.input->installEventFilter(this);
        f.stack->addWidget(f.label);
        f.stack->addWidget(f.input);
        values->addWidget(f.stack);
    }
    // Tab moves back and forth between A and B.
    _fields[0].tabTarget = EdgeField::B;
    _fields[1].tabTarget = EdgeField::A;
    column->addLayout(values, 0);
    // Gives the labels, widths and button styles a first state, as for one selected edge.
    showValues({}, 1);
}

// Builds the usual panel and hides what is not needed instead of leaving it out, so the indices of
// buttons and fields stay valid. Hidden fields are also made not editable, so beginEdit refuses
// them. Fill this panel with showAngles; showValues would write lengths into A and B.
EdgeCutPanel* EdgeCutPanel::anglesOnly(QWidget* parent, bool withB) {
    auto* panel = new EdgeCutPanel(parent);
    for (QPushButton* button : panel->_modeButtons) {
        button->hide();
    }
    Field& angle = panel->fieldOf(EdgeField::Angle);
    angle.editable = false;
    angle.stack->hide();
    if (!withB) {
        Field& b = panel->fieldOf(EdgeField::B);
        b.editable = false;
        b.stack->hide();
        // B is hidden, so Tab in A only commits.
        panel->fieldOf(EdgeField::A).tabTarget.reset();
    }
    panel->_risePx = SLANT_PANEL_RISE_PX;
    panel->showAngles(0, 0);
    return panel;
}

void EdgeCutPanel::showAngles(double angleA, double angleB) {
    const auto text = [](const char* prefix, double degrees) {
        return QString::fromUtf8(prefix) +
               QString::number(std::round(std::abs(degrees) * 10) / 10, 'f', 1) +
               QChar(0x00B0);
    };
    fieldOf(EdgeField::A).label->setText(text("A: ", angleA));
    fieldOf(EdgeField::B).label->setText(text("B: ", angleB));
    for (EdgeField role : {EdgeField::A, EdgeField::B}) {
        Field& f = fieldOf(role);
        f.stack->setFixedWidth(std::max(f.label->sizeHint().width(), EDGE_INPUT_WIDTH_PX));
    }
}

// With a handler set, the owner decides whether and when to call beginEdit; otherwise the field
// opens at once.
void EdgeCutPanel::requestField(EdgeField field) {
    if (onFieldRequest) {
        onFieldRequest(field);
    } else {
        beginEdit(field);
    }
}

EdgeCutPanel::Field& EdgeCutPanel::fieldOf(EdgeField field) {
    return _fields[std::size_t(field)];
}

const EdgeCutPanel::Field& EdgeCutPanel::fieldOf(EdgeField field) const {
    return _fields[std::size_t(field)];
}

// Writes only to labels and buttons, so text being typed in an open input is not overwritten.
void EdgeCutPanel::showValues(const EdgeCutValues& values, std::size_t edgeCount) {
    _mode = values.mode;
    for (std::size_t i = 0; i < _modeButtons.size(); ++i) {
        QPushButton* button = _modeButtons[i];
        const bool disabled = isEdgeModeDisabled(PANEL_MODES[i], edgeCount);
        button->setProperty("disabled", disabled ? QStringLiteral("1") : QStringLiteral("0"));
        button->setStyleSheet(modeButtonStyle(PANEL_MODES[i] == values.mode));
        button->setCursor(disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
        setWidgetOpacity(button, disabled ? 0.4 : 1);
    }
    fieldOf(EdgeField::A).label->setText(distanceText("A: ", values.distA));
    fieldOf(EdgeField::B).label->setText(distanceText("B: ", values.distB));
    Field& angle = fieldOf(EdgeField::Angle);
    angle.label->setText(QString::fromStdString(edgeAngleFieldText(values)));
    // Each field as wide as its text, and never narrower than its input.
    for (Field& f : _fields) {
        f.stack->setFixedWidth(std::max(f.label->sizeHint().width(), EDGE_INPUT_WIDTH_PX));
    }
    // The mode decides whether the angle can be typed; beginEdit and the label's press both go by
    // this flag.
    angle.editable = isEdgeAngleEditable(values.mode);
    angle.label->setCursor(angle.editable ? Qt::IBeamCursor : Qt::ArrowCursor);
    setWidgetOpacity(angle.stack, angle.editable ? 1 : 0.6);
}

// Returns false, with nothing changed, for a field that is not editable. At most one field is
// open: others are committed first, and their handler may refresh the labels, so this field's
// number is read only afterwards.
bool EdgeCutPanel::beginEdit(EdgeField role, const std::optional<QString>& initial) {
    Field& f = fieldOf(role);
    if (!f.editable) {
        return false;
    }
    for (Field& other : _fields) {
        if (&other != &f) {
            finishEdit(other, true);
        }
    }
    f.editing = true;
    f.input->setText(initial ? *initial : firstNumberOf(f.label->text()));
    f.stack->setCurrentWidget(f.input);
    f.input->setFocus(Qt::OtherFocusReason);
    // Given text is continued and a number from the label is replaced: after an initial "4" the
    // key 5 makes "45", while without it the selected number gives way to "5".
    if (initial) {
        f.input->end(false);
    } else {
        f.input->selectAll();
    }
    return true;
}

bool EdgeCutPanel::isEditing() const {
    return activeInput() != nullptr;
}

QLineEdit* EdgeCutPanel::activeInput() const {
    for (const Field& f : _fields) {
        if (f.editing) {
            return f.input;
        }
    }
    return nullptr;
}

void EdgeCutPanel::finishEdit(Field& f, bool commit) {
    if (!f.editing) {
        return;
    }
    // Once only: hiding the input takes its focus, which would commit again.
    f.editing = false;
    // The label is back in place before onCommit runs, so the handler can update it or open
    // another field. The text goes out as typed, even if empty or unchanged.
    const QString text = f.input->text();
    f.stack->setCurrentWidget(f.label);
    if (commit && onCommit) {
        onCommit(f.role, text);
    }
}

// Centres the panel over the anchor, which is in the parent's coordinates. For an anchor at (400,
// 300), a 200 by 60 panel and a rise of 40, the corner is (300, 200), or (300, 340) if it has to
// go below. The lower place is not tested again.
void EdgeCutPanel::placeAbove(QPointF anchorPx) {
    adjustSize();
    const QSize s = sizeHint();
    const int x = int(std::lround(anchorPx.x() - s.width() / 2.0));
    QRect box(QPoint(x, int(std::lround(anchorPx.y() - _risePx - s.height()))), s);
    // Above an edge near the top of the view the panel would cover the tool
    // buttons or leave the view: it goes as far below the edge instead.
    bool covers = box.top() < 0;
    if (parentWidget()) {
        for (const QRect& clear : keptClearRects(parentWidget())) {
            covers = covers || box.intersects(clear);
        }
    }
    if (covers) {
        box.moveTop(int(std::lround(anchorPx.y() + _risePx)));
    }
    move(box.topLeft());
}

// Null for a mode that has no button here.
QPushButton* EdgeCutPanel::modeButton(std::string_view mode) const {
    for (std::size_t i = 0; i < PANEL_MODES.size(); ++i) {
        if (PANEL_MODES[i] == mode) {
            return _modeButtons[i];
        }
    }
    return nullptr;
}

// This is the label's text, not what is being typed in an open input.
QString EdgeCutPanel::fieldText(EdgeField field) const {
    return fieldOf(field).label->text();
}

bool EdgeCutPanel::isFieldEditable(EdgeField field) const {
    return fieldOf(field).editable;
}

bool EdgeCutPanel::eventFilter(QObject* watched, QEvent* event) {
    for (Field& f : _fields) {
        if (watched == f.label && event->type() == QEvent::MouseButtonPress) {
            if (f.editable) {
                requestField(f.role);
            }
            // The press is consumed even if the field is locked, so it does not go on to what lies
            // behind the label.
            return true;
        }
        if (watched != f.input) {
            continue;
        }
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Typing here never runs a shortcut of the window.
                event->accept();
                return true;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    finishEdit(f, true);
                    return true;
                }
                if (key == Qt::Key_Escape) {
                    // The typed text is dropped. The FocusOut that follows finds the edit already
                    // closed and commits nothing.
                    finishEdit(f, false);
                    return true;
                }
                if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                    // The target is copied before the commit, because its handler runs code
                    // outside the panel. Backtab uses the same target as Tab.
                    const std::optional<EdgeField> target = f.tabTarget;
                    finishEdit(f, true);
                    if (target) {
                        requestField(*target);
                    }
                    return true;
                }
                // The input takes the key; nothing of it reaches the view.
                f.input->event(event);
                // QLineEdit ignores keys it has no use for, and Qt offers an ignored key to the
                // parent even if a filter returned true, so it is accepted here.
                event->accept();
                return true;
            }
            case QEvent::KeyRelease:
                event->accept();
                return true;
            case QEvent::FocusOut:
                // Losing focus commits like Enter, also when another window is activated. The
                // event is not consumed, since the input needs it to end its own focus state.
                finishEdit(f, true);
                break;
            default:
                break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace tevro::manipulators
