// One slide of the album: a grip to drag it by, its play (and, while its own
// motion plays, pause) button, its name, renamed by a double click, and on the
// selected row a retake button. The row the show is on is tinted and marked
// by an accent bar; a dragged slide over it shows where it would land.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "app/panels/LanguageTexts.h"
#include "core/records/SlideRecord.h"

class QLabel;
class QLineEdit;
class QMimeData;

namespace tevro {

class IconButton;

inline constexpr const char* SLIDE_DRAG_MIME = "application/x-tevro4-slide";

enum class SlideDropPlace { Before, After };

// The dragged slide's id, when the data is a drag of a slide with a decimal id.
std::optional<int> draggedSlideId(const QMimeData* data);

struct SlideRowState {
    bool selected = false;
    bool playing = false;  // the show is on this slide
    bool selfPlaying = false;
    bool selfPaused = false;
    std::optional<SlideDropPlace> dragOver;
};

class SlideAlbumRow : public QWidget {
    Q_OBJECT
  public:
    SlideAlbumRow(SlideRecord slide, QWidget* parent = nullptr);

    std::function<void()> onSelect;
    std::function<void()> onPlay;
    std::function<void()> onTogglePause;
    std::function<void()> onRetake;
    std::function<void(const QString& name)> onRename;
    std::function<void(SlideDropPlace place)> onRowDragOver;
    std::function<void()> onRowDragLeave;
    std::function<void(SlideDropPlace place, const QMimeData* data)> onRowDrop;

    const SlideRecord& slide() const { return _slide; }
    void setSlide(const SlideRecord& slide);
    void setState(const SlideRowState& state);
    const SlideRowState& state() const { return _state; }

    void startRenaming();
    bool isRenaming() const;

    QWidget* grip() const { return _grip; }
    IconButton* playButton() const { return _play; }
    IconButton* pauseButton() const { return _pause; }
    IconButton* retakeButton() const { return _retake; }
    QLabel* nameLabel() const { return _name; }
    QLineEdit* nameEdit() const { return _edit; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    SlideDropPlace placeAt(int y) const;
    void refresh();
    void fitName();
    void finishRenaming(bool commit);
    void startDrag();

    SlideRecord _slide;
    SlideRowState _state;
    QWidget* _grip = nullptr;
    IconButton* _play = nullptr;
    IconButton* _pause = nullptr;
    QLabel* _name = nullptr;
    QLineEdit* _edit = nullptr;
    IconButton* _retake = nullptr;
    std::optional<QPoint> _gripPress;
    bool _renaming = false;
    LanguageTexts _texts;
};

}  // namespace tevro
