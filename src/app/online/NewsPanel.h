// The maker's news in the interface language: one card per item, a body
// expanded at a time, links to the full articles.
#pragma once

#include <QWidget>

#include <vector>

#include "app/online/feedRecords.h"

class QLabel;
class QVBoxLayout;

namespace tevro {

class FeedCard;
class HttpClient;
class MarkdownView;

class NewsPanel : public QWidget {
  public:
    // Reads the feed at once; a late answer after the panel is gone is dropped.
    NewsPanel(HttpClient& client, QWidget* parent = nullptr);

    // For tests and the screen's own checks.
    QString stateText() const;
    std::vector<std::string> shownIds() const;
    // Expands or collapses the card of `index`, or opens its link when it has no body.
    void activateCard(std::size_t index);
    int expandedCard() const { return _expanded; }

  private:
    struct Card {
        NewsItem item;
        FeedCard* frame = nullptr;
        QLabel* title = nullptr;
        QWidget* body = nullptr;
    };
    void showFeed(std::vector<NewsItem> items);
    void addCard(NewsItem item);
    std::string linkOf(const NewsItem& item) const;
    void setExpanded(int index);

    HttpClient& _client;
    QLabel* _state;
    QVBoxLayout* _cards;
    std::vector<Card> _shown;
    int _expanded = -1;
};

}  // namespace tevro
