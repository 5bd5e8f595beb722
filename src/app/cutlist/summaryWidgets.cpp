/*
 * Builds the widgets of the summary from theme tokens, with sizes scaled through uiPx. The labels
 * and frames take their colours once, as a stylesheet written when they are made, while Leader
 * looks its colour up at every paint. TotalsBlock stacks its rows in one grid. Its row counter is
 * shared by the methods that add rows, so the order of the calls is the order on screen.
 */
#include "app/cutlist/summaryWidgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/panels/ElidedLabel.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"

namespace tevro::summary {

namespace {

constexpr double LEADER_MIN_PX = 12;  // 0.75 rem
constexpr double LEADER_HEIGHT_PX = 3;
constexpr double DOT_PITCH_PX = 4;
constexpr double DOT_RADIUS_PX = 1;

// name() gives #rrggbb without alpha, so a translucent theme colour comes out opaque; card needs
// alpha and formats its background itself.
QString summaryColorCss(const char* token) {
    return uiColor(token).name();
}

}  // namespace

Leader::Leader(QWidget* parent) : QWidget(parent) {
    // Expanding makes the layout hand spare width to the leader, while Fixed holds it at the
    // hint's height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize Leader::sizeHint() const {
    return {uiPx(LEADER_MIN_PX), uiPx(LEADER_HEIGHT_PX)};
}

QSize Leader::minimumSizeHint() const {
    // With the minimum equal to the hint, a tight row cannot squeeze the dots away; an elided
    // label beside them shortens instead.
    return sizeHint();
}

void Leader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(uiColor("fg-disabled"));
    const double r = uiPx(DOT_RADIUS_PX);
    const double pitch = uiPx(DOT_PITCH_PX);
    const double y = height() / 2.0;
    // The centre starts one radius in and the loop stops before a dot would be cut at the right
    // edge. With r 1, pitch 4 and width 12 the centres are 1, 5 and 9; 13 would not fit.
    for (double x = r; x + r <= width(); x += pitch) {
        painter.drawEllipse(QPointF(x, y), r, r);
    }
}

QLabel* text(const QString& content, double px, QWidget* parent, bool secondary,
             QFont::Weight weight) {
    auto* label = new QLabel(content, parent);
    // QLabel guesses the format by default, so content that looks like markup would be rendered as
    // rich text instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(uiFont(px, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                             .arg(summaryColorCss(secondary ? "fg-secondary" : "fg-primary")));
    return label;
}

QLabel* elided(const QString& content, double px, QWidget* parent, bool secondary,
               QFont::Weight weight) {
    // It takes the width its text needs and gives way only when the row is short.
    auto* label = new ElidedLabel(content, parent);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setFont(uiFont(px, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                             .arg(summaryColorCss(secondary ? "fg-secondary" : "fg-primary")));
    return label;
}

QWidget* heading(const char* key, QWidget* parent) {
    auto* label = new QLabel(uiText(key), parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(uiFont(14, QFont::Bold));
    // The bottom border must follow "border: none", which would otherwise remove it too. The two
    // colours fill %1 and %2 in one call, then the number fills %3.
    label->setStyleSheet(
        QStringLiteral("color: %1; border: none; border-bottom: 1px solid %2; padding-bottom: %3px;")
            .arg(summaryColorCss("fg-heading"), summaryColorCss("border"))
            .arg(uiPx(4)));
    return label;
}

QFrame* card(QWidget* parent, bool dashed) {
    auto* frame = new QFrame(parent);
    // The name ties the stylesheet to this frame alone. QLabel derives from QFrame, so a plain
    // QFrame selector would draw a box round each label in the card as well.
    frame->setObjectName("summaryCard");
    QColor background = uiColor("bg-input");
    if (dashed) {
        background.setAlphaF(0.5);
    }
    // HexArgb keeps the alpha, so the dashed card's half opacity reaches the stylesheet as a
    // leading 80 in #80rrggbb.
    frame->setStyleSheet(QStringLiteral("QFrame#summaryCard { border: 1px %1 %2; border-radius: "
                                        "6px; background: %3; }")
                             .arg(dashed ? "dashed" : "solid", summaryColorCss("border-subtle"),
                                  background.name(QColor::HexArgb)));
    // Constructed on the frame, the column becomes its layout, which callers can reach through
    // layout() to add their rows.
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(uiPx(8), uiPx(6), uiPx(8), uiPx(6));
    column->setSpacing(uiPx(2));
    return frame;
}

TotalsBlock::TotalsBlock(QWidget* parent) : QWidget(parent), _grid(new QGridLayout(this)) {
    _grid->setContentsMargins(uiPx(21), uiPx(4), uiPx(10), uiPx(4));
    _grid->setHorizontalSpacing(uiPx(8));
    _grid->setVerticalSpacing(uiPx(2));
    // Only the label column stretches, which pushes the values to the right edge.
    _grid->setColumnStretch(0, 1);
}

void TotalsBlock::row(const QString& label, const QString& value, bool emphasised,
                      const QString& name) {
    QLabel* left = text(label, emphasised ? 13 : 12, this, false,
                        emphasised ? QFont::DemiBold : QFont::Normal);
    QLabel* right = text(value, emphasised ? 14 : 12, this, false,
                         emphasised ? QFont::Bold : QFont::Normal);
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The object name goes on the value label, so that findChild can reach the number and not its
    // caption.
    if (!name.isEmpty()) {
        right->setObjectName(name);
    }
    widgetRow(left, right);
}

// Either side may be null and leaves its cell empty, but the row is counted all the same, so the
// next one never lands beside it.
void TotalsBlock::widgetRow(QWidget* left, QWidget* right) {
    if (left) {
        _grid->addWidget(left, _rows, 0);
    }
    if (right) {
        _grid->addWidget(right, _rows, 1, Qt::AlignRight);
    }
    ++_rows;
}

// Both widgets must exist here, unlike in widgetRow. They move into a row widget with its own
// layout, so the grid sees one item over two columns.
void TotalsBlock::spanningRow(QWidget* left, QWidget* right) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(_grid->horizontalSpacing());
    left->setParent(row);
    right->setParent(row);
    line->addWidget(left);
    line->addStretch(1);
    line->addWidget(right);
    _grid->addWidget(row, _rows++, 0, 1, 2);
}

void TotalsBlock::divider() {
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(summaryColorCss("border")));
    _grid->addWidget(line, _rows++, 0, 1, 2);
    // The counter has already moved on, so the divider's own row is _rows - 1.
    _grid->setRowMinimumHeight(_rows - 1, 1);
    // Spacing belongs to the whole grid: one divider widens the gaps between all rows, including
    // those added earlier, from 2 to 4.
    _grid->setVerticalSpacing(uiPx(4));
}

}  // namespace tevro::summary
