// A factory for the widgets marked here: Qt asks it before its own, so a
// marked widget gets our role and states; every other widget is untouched.
#include "app/panels/accessibleRoles.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace tevro {

namespace {

// Marks are kept as dynamic properties on the widget itself: the setters below write them, and
// MarkedWidgetAccessible reads them afresh on each query, so it holds no copy that could go stale.
// Setting a role installs the factory and clears away an interface of another class. The state
// setters store the new value first and then announce it, so a tool that asks back on the event
// gets the new state.
constexpr const char* ROLE = "tevroAccessibleRole";
constexpr const char* POPUP = "tevroAccessiblePopup";
constexpr const char* EXPANDABLE = "tevroAccessibleExpandable";
constexpr const char* EXPANDED = "expanded";
constexpr const char* SELECTED = "tevroAccessibleSelected";
constexpr const char* PRESSED = "tevroAccessiblePressed";

class MarkedWidgetAccessible : public QAccessibleWidget {
  public:
    MarkedWidgetAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::Role role() const override {
        // Read from the property, not from the constructor's role, so a later setAccessibleRole()
        // also reaches an interface that already exists.
        return static_cast<QAccessible::Role>(widget()->property(ROLE).toInt());
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QWidget* w = widget();
        const bool popup = w->property(POPUP).toBool();
        // A popup owner counts as expandable too. Expanded and collapsed are set as opposites, and
        // a missing EXPANDED property reads as closed.
        if (popup || w->property(EXPANDABLE).toBool()) {
            const bool open = w->property(EXPANDED).toBool();
            s.hasPopup = popup;
            s.expandable = true;
            s.expanded = open;
            s.collapsed = !open;
        }
        // A valid property marks an option even when it holds false: such a row is selectable but
        // not selected. A widget never marked gets neither.
        if (const QVariant selected = w->property(SELECTED); selected.isValid()) {
            s.selectable = true;
            s.selected = selected.toBool();
        }
        s.pressed = w->property(PRESSED).toBool();
        return s;
    }

    // Buttons keep their text as their name when they have no name of their own.
    QString text(QAccessible::Text t) const override {
        QString out = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && out.isEmpty() && button()) {
            // The mnemonic marker is dropped, so "&Save" is read as "Save".
            out = button()->text().remove(QLatin1Char('&'));
        }
        return out;
    }

    // Buttons keep their press action.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()) {
            // The base class knows nothing of buttons, so press is added here and handled in
            // doAction().
            names.prepend(pressAction());
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (QAbstractButton* b = button(); b && name == pressAction()) {
            b->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

  private:
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* markedWidgetFactory(const QString&, QObject* object) {
    // This check is what permits the static_cast to QWidget below. Returning nullptr leaves the
    // object to the next factory.
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    const QVariant role = object->property(ROLE);
    if (!role.isValid()) {
        return nullptr;
    }
    return new MarkedWidgetAccessible(static_cast<QWidget*>(object),
                                      static_cast<QAccessible::Role>(role.toInt()));
}

void installFactoryOnce() {
    // A local static is initialised once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(markedWidgetFactory);
        return true;
    }();
    (void)installed;
}

// Qt keeps one interface per widget, made on first demand (setting a name or a
// check state already asks for one): one made before the mark is dropped.
void dropForeignInterface(QWidget* widget) {
    // This query creates an interface if there is none. The role must therefore be set already, so
    // that a new one comes from our factory and passes the cast.
    QAccessibleInterface* present = QAccessible::queryAccessibleInterface(widget);
    if (present && !dynamic_cast<MarkedWidgetAccessible*>(present)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(present));
    }
}

void announceStateChange(QWidget* widget, const QAccessible::State& changed) {
    if (QAccessible::isActive()) {
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    installFactoryOnce();
    widget->setProperty(ROLE, static_cast<int>(role));
    dropForeignInterface(widget);
}

void setAccessiblePopupOwner(QWidget* widget) {
    widget->setProperty(POPUP, true);
    // A role chosen earlier is kept; Button is only the fallback.
    if (!widget->property(ROLE).isValid()) {
        setAccessibleRole(widget, QAccessible::Button);
    }
    widget->setProperty(EXPANDED, false);
}

void setAccessibleExpanded(QWidget* widget, bool open) {
    // A missing property reads as false, so a first call with false returns here and announces
    // nothing.
    if (widget->property(EXPANDED).toBool() == open) {
        return;
    }
    widget->setProperty(EXPANDED, open);
    QAccessible::State changed;
    // Both bits are flagged because they flip together.
    changed.expanded = true;
    changed.collapsed = true;
    announceStateChange(widget, changed);
}

void setAccessibleExpandable(QWidget* widget, bool open) {
    if (!widget->property(ROLE).isValid()) {
        setAccessibleRole(widget, QAccessible::Button);
    }
    widget->setProperty(EXPANDABLE, true);
    setAccessibleExpanded(widget, open);
}

void setAccessibleSelected(QWidget* widget, bool selected) {
    // There is no early return for an equal value: the first call with false must still store it,
    // as that makes the widget selectable.
    widget->setProperty(SELECTED, selected);
    QAccessible::State changed;
    changed.selected = true;
    announceStateChange(widget, changed);
}

void setAccessiblePressed(QWidget* widget, bool pressed) {
    if (widget->property(PRESSED).toBool() == pressed) {
        return;
    }
    widget->setProperty(PRESSED, pressed);
    QAccessible::State changed;
    changed.pressed = true;
    announceStateChange(widget, changed);
}

}  // namespace tevro
