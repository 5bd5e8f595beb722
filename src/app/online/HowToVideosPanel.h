// The how-to videos of the configured playlist, in playlist order.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace tevro {

class HttpClient;
struct HowToVideo;

class HowToVideosPanel : public QWidget {
  public:
    // Reads the playlist at once (none when no playlist is configured).
    HowToVideosPanel(HttpClient& client, QWidget* parent = nullptr);

    QString stateText() const { return _state->text(); }
    std::vector<std::string> shownVideoIds() const { return _videoIds; }

  private:
    void addCard(const HowToVideo& video);

    HttpClient& _client;
    QLabel* _state;
    QVBoxLayout* _cards;
    std::vector<std::string> _videoIds;
};

}  // namespace tevro
