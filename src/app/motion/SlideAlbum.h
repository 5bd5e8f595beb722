// The slide album of the side panel: the document's slides as rows, a toolbar
// to take and delete slides and to run the slide show with its stay time and
// wait-for-motion switch, and a thin strip that fills as each slide's stay runs.
// Rows play one slide, rename, retake and reorder by drag. The album follows
// the stores and the player, and stops the show when it leaves the screen.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/motion/SlideAlbumRow.h"
#include "app/panels/LanguageTexts.h"
#include "core/base/Subscription.h"

class QLabel;
class QMimeData;
class QVariantAnimation;
class QVBoxLayout;

namespace tevro {

namespace scene {
class MovablePlayback;
}

class EditorStore;
class IconButton;
class LayerStore;
class MovableGroupStore;
class NumberInput;
class ObjectStore;
class SlidePlayer;
class SlideStore;
class SlideView;
class Toggle;

inline constexpr int SLIDE_PROGRESS_PX = 3;
inline constexpr int SLIDE_PROGRESS_MS = 150;
inline constexpr int SLIDE_FRAME_MS = 16;

struct SlideAlbumSources {
    SlideStore& slides;
    MovableGroupStore& groups;
    LayerStore& layers;
    EditorStore& editor;
    ObjectStore& objects;  // the history a deletion goes into
    SlidePlayer& player;
    scene::MovablePlayback& playback;
    // The 3D view slides are taken from; none without one.
    std::function<SlideView*()> view;
    std::function<void(const std::string& name)> playSfx;
};

// The strip under the toolbar: as high as it is shown, filled to `progress`.
class SlideProgressStrip : public QWidget {
    Q_OBJECT
  public:
    explicit SlideProgressStrip(QWidget* parent = nullptr);
    void setShown(bool shown);
    bool isShown() const { return _shown; }
    void setProgress(double progress);
    double progress() const { return _progress; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool _shown = false;
    double _progress = 0;
    QVariantAnimation* _height = nullptr;
};

class SlideAlbum : public QWidget {
    Q_OBJECT
  public:
    explicit SlideAlbum(SlideAlbumSources sources, QWidget* parent = nullptr);
    ~SlideAlbum() override;

    void takeSlide();
    // Asks first when the slide has motions.
    void deleteSelected();
    void retakeSlide(int id);
    void renameSlide(int id, const QString& name);
    void playOne(int id);
    void toggleOnePause();
    void startOrStopShow();
    void pauseOrResumeShow();
    // A dropped slide placed before or after the row's slide, or at the end.
    void dropOnRow(int rowId, SlideDropPlace place, const QMimeData* data);
    void dropAtEnd(const QMimeData* data);
    // Reads the stay progress, as every frame does while the show plays.
    void readProgress();

    std::optional<int> selectedId() const { return _selected; }
    void select(std::optional<int> id);

    IconButton* takeButton() const { return _take; }
    IconButton* deleteButton() const { return _delete; }
    IconButton* showButton() const { return _show; }
    IconButton* showPauseButton() const { return _showPause; }
    NumberInput* stayField() const { return _stay; }
    Toggle* waitToggle() const { return _wait; }
    SlideProgressStrip* progressStrip() const { return _progress; }
    QLabel* emptyText() const { return _empty; }
    QWidget* list() const { return _list; }
    // The rows in album order.
    std::vector<SlideAlbumRow*> rows() const;
    SlideAlbumRow* row(int id) const;

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    QWidget* makeToolbar();
    void syncRows();
    void syncState();
    void followPlayer();
    void setDragOver(std::optional<int> id, std::optional<SlideDropPlace> place);
    void stopShowOnLeaving();
    const SlideRecord* findSlide(int id) const;

    SlideAlbumSources _s;
    std::optional<int> _selected;
    std::optional<int> _dragOverId;
    std::optional<SlideDropPlace> _dragOverPlace;
    bool _playing = false;
    bool _paused = false;
    std::optional<int> _currentSlideId;

    IconButton* _take = nullptr;
    IconButton* _delete = nullptr;
    IconButton* _show = nullptr;
    IconButton* _showPause = nullptr;
    NumberInput* _stay = nullptr;
    Toggle* _wait = nullptr;
    SlideProgressStrip* _progress = nullptr;
    QLabel* _empty = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _rowColumn = nullptr;
    std::map<int, QPointer<SlideAlbumRow>> _rows;
    QTimer _frames;
    LanguageTexts _texts;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
