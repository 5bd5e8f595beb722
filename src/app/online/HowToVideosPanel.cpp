// The how-to list of the welcome screen.
#include "app/online/HowToVideosPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/online/FeedCard.h"
#include "app/online/HttpClient.h"
#include "app/online/onlineFeeds.h"
#include "app/online/openExternal.h"
#include "app/panels/uiText.h"
#include "core/base/consoleLog.h"

namespace tevro {
namespace {

// Builds a list of clickable video cards from one playlist read that the constructor starts. The
// answer ends in an error text, an empty text or one addCard call per video, in the order
// received. The status label and the card layout both come from buildFeedList and are set before
// the read starts, because the answer writes to them.
constexpr int VIDEO_THUMBNAIL_WIDTH = 140;
// Whole-number arithmetic: 140 * 9 / 16 is 1260 / 16, which gives 78.
constexpr int VIDEO_THUMBNAIL_HEIGHT = VIDEO_THUMBNAIL_WIDTH * 9 / 16;

}  // namespace

HowToVideosPanel::HowToVideosPanel(HttpClient& client, QWidget* parent)
    : QWidget(parent), _client(client) {
    const FeedListParts parts = buildFeedList(this);
    QVBoxLayout* layout = parts.layout;
    _state = parts.state;
    _cards = parts.cards;
    auto* playlist = new QPushButton(uiText("welcome.howToOpenPlaylist") + QStringLiteral(" →"), this);
    playlist->setFlat(true);
    connect(playlist, &QPushButton::clicked, this, [this] {
        openExternal(buildYouTubePlaylistUrl(_client.bases(), _client.bases().youtubeHowToPlaylistId));
    });
    layout->addWidget(playlist, 0, Qt::AlignLeft);

    fetchHowToVideos(_client, _client.bases().youtubeHowToPlaylistId, this,
                     [this](HowToVideosResult result) {
                         if (result.kind != HowToVideosResult::Kind::Success) {
                             consoleWarn("[HowToVideosPanel] " + _client.safeText(result.error));
                             _state->setText(uiText("welcome.howToLoadError"));
                             return;
                         }
                         if (result.videos.empty()) {
                             _state->setText(uiText("welcome.howToEmpty"));
                             return;
                         }
                         // Cleared as well as hidden, because stateText() reads the label's text
                         // whether or not it is visible.
                         _state->clear();
                         _state->hide();
                         for (const HowToVideo& video : result.videos) {
                             addCard(video);
                         }
                     });
}

void HowToVideosPanel::addCard(const HowToVideo& video) {
    auto* card = new FeedCard(this);
    auto* layout = new QHBoxLayout(card);
    auto* picture = new QLabel(QStringLiteral("▶"), card);
    picture->setFixedSize(VIDEO_THUMBNAIL_WIDTH, VIDEO_THUMBNAIL_HEIGHT);
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    if (!video.thumbnailUrl.empty()) {
        // The label is the request's context, so the captured pointer is not used once the label
        // is gone. If the fetch fails, the play sign stays.
        _client.fetchPicture(video.thumbnailUrl, picture,
                             [picture](QImage image, std::optional<FetchError> error) {
                                 if (!error) {
                                     // Scaled until it covers the label, and the centred alignment
                                     // cuts off the rest: a 480 x 360 picture becomes 140 x 105,
                                     // of which 78 rows show.
                                     picture->setPixmap(QPixmap::fromImage(image.scaled(
                                         picture->size(), Qt::KeepAspectRatioByExpanding,
                                         Qt::SmoothTransformation)));
                                 }
                             });
    }
    auto* text = new QVBoxLayout;
    auto* title = new QLabel(card);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setText(QString::fromStdString(video.title));
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2);
    text->addWidget(title);
    text->addWidget(new QLabel(FeedCard::shownDate(video.publishedAt), card));
    text->addStretch(1);
    layout->addLayout(text, 1);
    // The id is copied into the handler, because `video` refers to an element of the result, which
    // does not outlive the answer.
    card->onActivated = [this, id = video.videoId] {
        openExternal(buildYouTubeWatchUrl(_client.bases(), id));
    };
    // Inserted before the layout's last item, so that item stays last and the cards keep the
    // playlist's order.
    _cards->insertWidget(_cards->count() - 1, card);
    _videoIds.push_back(video.videoId);
}

}  // namespace tevro
