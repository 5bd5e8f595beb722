// Key presses and mouse buttons sent straight to a widget, as the user would
// make them (the build has no QtTest).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tevro::test {

// sendEvent delivers at once, so the widget has handled both events on return. They carry the key
// code but no text: a handler reading QKeyEvent::text() gets an empty string.
inline void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

inline void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton,
                      QPoint at = {-1, -1}) {
    // A negative x stands for the centre of the widget, whatever y is.
    const QPointF local = at.x() < 0 ? QPointF(widget->rect().center()) : QPointF(at);
    // Qt's buttons() gives the state after the event, so a released button is no longer among the
    // held ones.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void mousePress(QWidget* widget) {
    sendMouse(widget, QEvent::MouseButtonPress);
}
inline void mouseRelease(QWidget* widget) {
    sendMouse(widget, QEvent::MouseButtonRelease);
}
inline void mouseClick(QWidget* widget) {
    mousePress(widget);
    mouseRelease(widget);
}

}  // namespace tevro::test
