// Cards of the news and how-to lists.
#include "app/online/FeedCard.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tevro {

// Gives a frame the behaviour of a button: a left click or an activating key runs onActivated, and
// while that is unset the event goes on to QFrame. Beside the cards, buildFeedList lays out the
// list that holds them, and shownDate prepares a feed's date text for display.
FeedCard::FeedCard(QWidget* parent) : QFrame(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFrameShape(QFrame::StyledPanel);
}

QString FeedCard::shownDate(const std::string& text) {
    const QString raw = QString::fromStdString(text);
    QDateTime when = QDateTime::fromString(raw, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(raw, Qt::ISODate);
    }
    if (!when.isValid()) {
        const QDate day = QDate::fromString(raw, Qt::ISODate);
        return day.isValid() ? QLocale().toString(day, QLocale::ShortFormat) : raw;
    }
    // The day is taken after the change to local time: 23:30 UTC on 1 May is shown as 2 May in a
    // zone two hours ahead.
    return QLocale().toString(when.toLocalTime().date(), QLocale::ShortFormat);
}

FeedListParts buildFeedList(QWidget* panel) {
    auto* layout = new QVBoxLayout(panel);
    auto* state = new QLabel(QStringLiteral("..."), panel);
    state->setWordWrap(true);
    layout->addWidget(state);
    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* cards = new QVBoxLayout(list);
    // The stretch takes the spare height, so a few cards stay at the top.
    cards->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    return {layout, state, cards};
}

void FeedCard::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the card before the release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onActivated) {
        onActivated();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void FeedCard::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space) &&
        onActivated) {
        onActivated();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace tevro
