/*
 * Walks the widgets below a root and reports the texts a user could not read in full. Each visible
 * widget first yields its text, then goes through the check for its kind, label or button, which
 * looks for an ellipsis and compares the font's width of the text with the room. Only when that
 * finds nothing is the widget's box compared with its ancestors' boxes. Tab bars take their own
 * path, since one bar holds many texts. An empty reason means no fault all the way through.
 */
#include "support/qt/textFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

#include "app/panels/ElidedLabel.h"

namespace tevro::test {
namespace {

// Differences of a single pixel are let pass in each width check.
constexpr int SLACK_PX = 1;

// "&&" is parked as a control character while the single "&" marks are removed, then comes back as
// one "&": "Save && &Close" becomes "Save & Close".
QString withoutMnemonics(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// horizontalAdvance measures a text as one line, so each line is measured by itself and the widest
// decides.
int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The ellipsis character counts anywhere, three dots only at either end: "a...b" is not taken for
// elided.
bool looksElided(const QString& text) {
    return text.contains(QChar(0x2026)) || text.startsWith(QStringLiteral("...")) ||
           text.endsWith(QStringLiteral("..."));
}

// The place named is the nearest object name, starting with the widget itself, or "?" when no
// ancestor has one. The four texts go into one arg() call, so that a "%1" within a widget's text
// is not replaced in turn.
QString describe(const QWidget* widget, const QString& text, const QString& why) {
    QString path;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty()) {
            path = w->objectName();
            break;
        }
    }
    return QStringLiteral("%1 '%2' in %3: %4")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text,
             path.isEmpty() ? QStringLiteral("?") : path, why);
}

// Where the widget's ancestors cut its box at the side. Inside a scroll area
// only a cut across the scrolling direction counts: rows scrolled out of sight
// are not cut, a box wider than the area is.
QString cutBySides(const QWidget* widget) {
    // All boxes are brought into the window's coordinates, as only there can they be intersected.
    const QWidget* window = widget->window();
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    QRect seen = box;
    bool vertical = false;
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        const QRect parent(w->mapTo(window, QPoint(0, 0)), w->size());
        seen = seen.intersected(parent);
        // A scroll area's content hangs below its viewport, so the viewport is recognised by its
        // parent being the area.
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            area && area->viewport() == w) {
            vertical = true;
        }
        if (w == window) {
            break;
        }
    }
    if (seen.height() <= 0 && vertical) {
        return {};
    }
    // Boxes that do not overlap at all intersect to an empty rectangle; such a widget is wholly
    // out of view and not reported as cut.
    if (seen.height() <= 0 && seen.width() <= 0) {
        return {};
    }
    // A box 120 px wide with 100 px left is reported, one with 119 px left is not.
    if (seen.width() + SLACK_PX < box.width()) {
        return QStringLiteral("%1 of %2 px wide in view").arg(std::max(seen.width(), 0)).arg(box.width());
    }
    return {};
}

// Eliding on purpose excuses the ellipsis only; the width is still checked.
QString labelFault(const QLabel* label, bool onPurpose) {
    const QString text = label->text();
    if (looksElided(text) && !onPurpose) {
        return QStringLiteral("elided");
    }
    // Wrapped text breaks to fit the width, and rich text would be measured with its tags.
    if (label->wordWrap() || label->textFormat() == Qt::RichText) {
        return {};
    }
    // With contents 100 px wide, margin 4 and indent 0 the room is 92 px: a text of 93 px passes,
    // one of 94 px is reported.
    const int room = label->contentsRect().width() - 2 * label->margin() - label->indent();
    const int needed = widestLine(label->fontMetrics(), text);
    if (needed > room + SLACK_PX) {
        return QStringLiteral("needs %1 px, has %2").arg(needed).arg(room);
    }
    return {};
}

QString buttonFault(const QAbstractButton* button) {
    const QString text = withoutMnemonics(button->text());
    if (looksElided(text)) {
        return QStringLiteral("elided");
    }
    const auto* tool = qobject_cast<const QToolButton*>(button);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
        return {};
    }
    int needed = widestLine(button->fontMetrics(), text);
    const bool icon = !button->icon().isNull() &&
                      !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly);
    // An icon beside the text takes width from it, an icon above it does not. A text of 60 px with
    // a 16 px icon needs 76 px, so a button of 75 px passes and one of 74 px is reported.
    if (icon && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)) {
        needed += button->iconSize().width();
    }
    if (needed > button->width() + SLACK_PX) {
        return QStringLiteral("needs %1 px, has %2").arg(needed).arg(button->width());
    }
    return {};
}

// Adds one line per tab that is too narrow, so a single bar can bring several faults.
void tabFaults(const QTabBar* bar, QStringList& faults) {
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) {
            continue;
        }
        const QString text = withoutMnemonics(bar->tabText(i));
        int needed = bar->fontMetrics().horizontalAdvance(text);
        if (!bar->tabIcon(i).isNull()) {
            needed += bar->iconSize().width();
        }
        if (needed > bar->tabRect(i).width() + SLACK_PX) {
            faults << describe(bar, text,
                               QStringLiteral("tab needs %1 px, has %2")
                                   .arg(needed)
                                   .arg(bar->tabRect(i).width()));
        }
    }
}

bool shown(const QWidget* widget, const QWidget* root) {
    return widget->isVisibleTo(root->window()) && widget->isVisible() && widget->width() > 0 &&
           widget->height() > 0;
}

}  // namespace

QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // A label showing a pixmap has no text to measure.
        return label->pixmap().isNull() ? label->text() : QString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const auto* tool = qobject_cast<const QToolButton*>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            return {};
        }
        return withoutMnemonics(button->text());
    }
    return {};
}

QStringList clippedTexts(const QWidget* root, bool strict) {
    QStringList faults;
    // findChildren leaves out the root itself, so it is put in first.
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<const QWidget*>()) {
        widgets << child;
    }
    for (const QWidget* widget : widgets) {
        if (!shown(widget, root)) {
            continue;
        }
        if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            tabFaults(bar, faults);
            continue;
        }
        const QString text = shownText(widget).trimmed();
        if (text.isEmpty()) {
            continue;
        }
        // In strict mode the property is ignored and an ellipsis is reported on labels that carry
        // it too.
        const bool onPurpose = !strict && widget->property(ELIDES_ON_PURPOSE_PROPERTY).toBool();
        QString why;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            why = labelFault(label, onPurpose);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            why = buttonFault(button);
        }
        // Each widget gets one reason at most; the cut by its ancestors is looked at only if the
        // text fits its own box.
        if (why.isEmpty()) {
            why = cutBySides(widget);
        }
        if (!why.isEmpty()) {
            faults << describe(widget, text, why);
        }
    }
    return faults;
}

}  // namespace tevro::test
