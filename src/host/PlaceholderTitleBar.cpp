// The placeholder title bar.
#include "host/PlaceholderTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "host/MainWindow.h"

namespace tevro {
namespace {

// Builds a fixed-height bar whose buttons and mouse events act on the MainWindow it is given. The
// bar keeps no window state: the window calls refresh() when its state changes, and the title
// label follows windowTitleChanged.
QToolButton* windowButton(QWidget* parent, const QString& text, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(40, 28);
    // A click on a button leaves the keyboard focus where it was in the content.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

PlaceholderTitleBar::PlaceholderTitleBar(MainWindow& window) : QWidget(&window), _window(window) {
    setObjectName("placeholderTitleBar");
    setFixedHeight(32);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->setSpacing(0);
    _title = new QLabel(window.windowTitle(), this);
    layout->addWidget(_title, 1);
    QToolButton* minimize = windowButton(this, QStringLiteral("\u2013"), "minimizeButton");
    _maximize = windowButton(this, QStringLiteral("\u25A1"), "maximizeButton");
    QToolButton* close = windowButton(this, QStringLiteral("\u2715"), "closeButton");
    layout->addWidget(minimize);
    layout->addWidget(_maximize);
    layout->addWidget(close);
    connect(minimize, &QToolButton::clicked, &window, &QWidget::showMinimized);
    connect(_maximize, &QToolButton::clicked, &window, &MainWindow::toggleMaximized);
    // Goes through the window's closeEvent(), so the close guard is asked as for any other close.
    connect(close, &QToolButton::clicked, &window, &QWidget::close);
    // The label is the receiver, so the connection ends with it when the bar is replaced and
    // deleted.
    connect(&window, &QWidget::windowTitleChanged, _title, &QLabel::setText);
}

void PlaceholderTitleBar::refresh() {
    // Reads the state from the window, so the sign is right however the window was maximized.
    _maximize->setText(_window.isMaximized() ? QStringLiteral("\u2750") : QStringLiteral("\u25A1"));
}

void PlaceholderTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        _window.startDragging();
    QWidget::mousePressEvent(event);
}

void PlaceholderTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        _window.toggleMaximized();
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace tevro
