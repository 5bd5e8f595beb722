// A card of the welcome screen's right-hand lists: a frame that acts on a
// click, Enter or Space.
#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace tevro {

class FeedCard : public QFrame {
  public:
    explicit FeedCard(QWidget* parent = nullptr);
    std::function<void()> onActivated;

    // The shown date of a feed's date text: a local date when it reads as one, else the text.
    static QString shownDate(const std::string& text);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The frame of the right-hand lists: a state line ("..." while loading) above
// the cards in a scroll area; what goes below is the panel's.
struct FeedListParts {
    QVBoxLayout* layout;
    QLabel* state;
    QVBoxLayout* cards;  // insert before its last item, the stretch
};
FeedListParts buildFeedList(QWidget* panel);

}  // namespace tevro
