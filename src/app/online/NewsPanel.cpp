// The news list of the welcome screen.
#include "app/online/NewsPanel.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/online/FeedCard.h"
#include "app/online/HttpClient.h"
#include "app/online/MarkdownView.h"
#include "app/online/openExternal.h"
#include "app/panels/uiText.h"

namespace tevro {
namespace {

// A category outside the four shows no badge.
QString newsBadgeText(const std::string& category) {
    // Compared exactly, so "Release" with a capital falls through to the empty string, and addCard
    // then leaves the badge label out.
    if (category == "release") return uiText("welcome.newsCategoryRelease");
    if (category == "campaign") return uiText("welcome.newsCategoryCampaign");
    if (category == "info") return uiText("welcome.newsCategoryInfo");
    if (category == "tips") return uiText("welcome.newsCategoryTips");
    return {};
}

QPushButton* newsLinkButton(const QString& text, QWidget* parent) {
    auto* link = new QPushButton(text + QStringLiteral(" →"), parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

}  // namespace

// Sets up the empty list and the link to all news, then starts the single fetch that fills it. The
// label and card layout are stored first, because the answer writes to them.
NewsPanel::NewsPanel(HttpClient& client, QWidget* parent) : QWidget(parent), _client(client) {
    const FeedListParts parts = buildFeedList(this);
    QVBoxLayout* layout = parts.layout;
    _state = parts.state;
    _cards = parts.cards;
    QPushButton* all = newsLinkButton(uiText("welcome.tabNews"), this);
    connect(all, &QPushButton::clicked, this,
            [this] { openExternal(_client.endpoints().newsList()); });
    layout->addWidget(all, 0, Qt::AlignLeft);

    _client.fetchJson(_client.endpoints().news(), this, [this](JsonReply reply) {
        // Stays empty both when the fetch failed and when readNewsFeed could not read the answer,
        // so both end in the same error text. A readable feed without items goes on to showFeed.
        std::optional<std::vector<NewsItem>> items;
        if (!reply.error) {
            items = readNewsFeed(reply.value);
        }
        if (!items) {
            _state->setText(uiText("welcome.newsLoadError"));
            return;
        }
        showFeed(std::move(*items));
    });
}

QString NewsPanel::stateText() const {
    // isVisible() is also false while the panel itself is not on screen. The check for an empty
    // list keeps a load error or empty text readable then.
    return _state->isVisible() || _shown.empty() ? _state->text() : QString();
}

std::vector<std::string> NewsPanel::shownIds() const {
    std::vector<std::string> ids;
    for (const Card& card : _shown) {
        ids.push_back(card.item.id);
    }
    return ids;
}

void NewsPanel::showFeed(std::vector<NewsItem> items) {
    // Only two feed languages are told apart: English shows "en" items and every other interface
    // language shows "ja" items. An item marked otherwise gets no card.
    const std::string language = isEnglishLanguage(currentLanguage()) ? "en" : "ja";
    for (NewsItem& item : items) {
        if (item.lang == language) {
            addCard(std::move(item));
        }
    }
    // Tests the cards, not the feed: a feed with items only in the other language also ends in the
    // empty text.
    if (_shown.empty()) {
        _state->setText(uiText("welcome.newsEmpty"));
    } else {
        _state->clear();
        _state->hide();
    }
}

std::string NewsPanel::linkOf(const NewsItem& item) const {
    return item.url.empty() ? _client.endpoints().newsArticle(item.id) : item.url;
}

// Builds a card whose body, if the item has one, starts hidden until activateCard opens it. An
// item without text gets no body widget, and its missing body later makes a click open the link
// directly.
void NewsPanel::addCard(NewsItem item) {
    Card card;
    card.frame = new FeedCard(this);
    auto* layout = new QVBoxLayout(card.frame);
    auto* head = new QHBoxLayout;
    const QString badge = newsBadgeText(item.category);
    if (!badge.isEmpty()) {
        auto* label = new QLabel(badge, card.frame);
        label->setObjectName(QStringLiteral("newsBadge"));
        head->addWidget(label);
    }
    head->addWidget(new QLabel(FeedCard::shownDate(item.date), card.frame));
    head->addStretch(1);
    layout->addLayout(head);
    card.title = new QLabel(card.frame);
    card.title->setTextFormat(Qt::PlainText);
    card.title->setWordWrap(true);
    card.title->setText(QString::fromStdString(item.title));
    layout->addWidget(card.title);
    if (!item.body.empty()) {
        card.body = new QWidget(card.frame);
        auto* bodyLayout = new QVBoxLayout(card.body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        auto* text = new MarkdownView(_client, card.body);
        text->setMarkdownText(QString::fromStdString(item.body));
        // The text has no vertical scroll bar of its own, so its height within the card decides
        // how much of it shows.
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bodyLayout->addWidget(text);
        QPushButton* detail = newsLinkButton(uiText("welcome.newsOpenDetail"), card.body);
        // The link is worked out now and copied into the handler, because `item` is moved into the
        // card further down.
        connect(detail, &QPushButton::clicked, this,
                [this, link = linkOf(item)] { openExternal(link); });
        bodyLayout->addWidget(detail, 0, Qt::AlignLeft);
        card.body->hide();
        layout->addWidget(card.body);
    }
    // The handler keeps an index, not a pointer, because push_back may move the cards in memory.
    // The index is right because this card is appended at exactly that position and nothing here
    // removes cards.
    const int index = int(_shown.size());
    card.frame->onActivated = [this, index] { activateCard(std::size_t(index)); };
    card.item = std::move(item);
    _cards->insertWidget(_cards->count() - 1, card.frame);
    _shown.push_back(std::move(card));
}

void NewsPanel::activateCard(std::size_t index) {
    if (index >= _shown.size()) {
        return;
    }
    const Card& card = _shown[index];
    if (!card.body) {
        openExternal(linkOf(card.item));
        return;
    }
    // Activating the open card closes it. With card 2 open, activating 2 passes -1, while
    // activating 0 opens 0 and closes 2.
    setExpanded(_expanded == int(index) ? -1 : int(index));
}

// Visits all cards, so at most one body stays open. An index of -1 matches none and closes them
// all.
void NewsPanel::setExpanded(int index) {
    for (int i = 0; i < int(_shown.size()); ++i) {
        Card& card = _shown[std::size_t(i)];
        if (!card.body) {
            continue;
        }
        const bool open = i == index;
        card.title->setToolTip(open ? uiText("welcome.newsOpenDetail") : QString());
        // A body already on screen is left alone, so its animation does not start again.
        if (open && !card.body->isVisible()) {
            card.body->show();
            // Grows the body by raising its height limit from 0 to 400 above its size hint, so a
            // hint of 192 ends at 592. The animation belongs to the body and deletes itself when
            // it stops.
            auto* grow = new QPropertyAnimation(card.body, "maximumHeight", card.body);
            grow->setDuration(200);
            grow->setStartValue(0);
            grow->setEndValue(card.body->sizeHint().height() + 400);
            // Lifts the limit after the animation; otherwise the body would stay capped at the end
            // value even if its content grew later, for example when a picture arrives.
            connect(grow, &QPropertyAnimation::finished, card.body,
                    [body = card.body] { body->setMaximumHeight(QWIDGETSIZE_MAX); });
            grow->start(QAbstractAnimation::DeleteWhenStopped);
        } else if (!open) {
            card.body->hide();
        }
    }
    _expanded = index;
}

}  // namespace tevro
