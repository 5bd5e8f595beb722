// The slide album: its toolbar, progress strip and rows, and what they do.
#include "app/motion/SlideAlbum.h"

#include <QDragEnterEvent>
#include <QHideEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

#include "app/motion/SlidePlayer.h"
#include "app/motion/SlideView.h"
#include "app/motion/deleteSlideAsking.h"
#include "app/motion/slidePlayback.h"
#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/NumberInput.h"
#include "app/panels/Toggle.h"
#include "app/panels/Tooltip.h"
#include "app/panels/WrapRowLayout.h"
#include "app/panels/notify.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/scene/MovablePlayback.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SlideStore.h"
#include "core/model/layerList.h"

namespace tevro {

namespace {

constexpr int STAY_FIELD_WIDTH_PX = 72;
constexpr int TAKEN_TOAST_MS = 2000;
constexpr int DELETED_TOAST_MS = 2500;

// The tooltip starts out empty and the button has no accessible name yet. setTip fills in both
// later, finding the tooltip among the button's children.
IconButton* toolButton(const char* icon, QWidget* parent) {
    auto* button = new IconButton(mdiIconPath(icon), IconButton::Size::Md, parent);
    new Tooltip(button, {}, {TooltipPlacement::Bottom});
    return button;
}

// Sets the accessible name and the tooltip from one text key, so a screen reader and the pointer
// give the same words. A button without a Tooltip child just gets the name.
void setTip(IconButton* button, const char* key) {
    button->setAccessibleName(uiText(key));
    if (auto* tip = button->findChild<Tooltip*>()) {
        tip->setContent(uiText(key));
    }
}

QWidget* toolSeparator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedSize(uiPx(9), uiPx(20));
    line->setFrameShape(QFrame::NoFrame);
    line->setObjectName("slideAlbumSeparator");
    // The line is the left border of an otherwise empty frame. At a scale of 1 the 9 px width
    // splits into a 4 px margin, the 1 px line and 4 px of space, which centres it. Selecting by
    // object name keeps the style off other frames.
    line->setStyleSheet(QStringLiteral("QFrame#slideAlbumSeparator { border: none; "
                                       "border-left: 1px solid %1; margin-left: %2px; }")
                            .arg(uiColor("border").name())
                            .arg(uiPx(4)));
    return line;
}

std::string quoted(const char* key, const std::string& name) {
    return t(key, {{"name", name}});
}

// The rows' column; a slide dropped on it outside any row goes to the end.
class SlideList : public QWidget {
  public:
    explicit SlideList(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }
    std::function<void(const QMimeData*)> onDropAtEnd;
    std::function<void()> onDragOutside;

  protected:
    // QDragEnterEvent derives from QDragMoveEvent, so one handler serves both. The move has to be
    // answered as well as the enter, because the data type is checked each time.
    void dragEnterEvent(QDragEnterEvent* event) override { acceptSlides(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptSlides(event); }
    void dropEvent(QDropEvent* event) override {
        if (!event->mimeData()->hasFormat(SLIDE_DRAG_MIME)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        if (onDropAtEnd) {
            onDropAtEnd(event->mimeData());
        }
    }

  private:
    void acceptSlides(QDragMoveEvent* event) {
        if (!event->mimeData()->hasFormat(SLIDE_DRAG_MIME)) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // Runs on each accepted move over the free area, so the album drops a row highlight left
        // from before. The callback may be unset.
        if (onDragOutside) {
            onDragOutside();
        }
    }
};

}  // namespace

// --- the progress strip ------------------------------------------------------

SlideProgressStrip::SlideProgressStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("slideProgress");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    _height = new QVariantAnimation(this);
    // The animated value becomes the fixed height, so the layout moves the list below along with
    // the strip as it opens and closes.
    connect(_height, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setFixedHeight(v.toInt()); });
}

// Opens or closes the strip. The album calls this on every notification from the player, so an
// unchanged value must return early; otherwise a pause or a change of slide would restart a
// running animation.
void SlideProgressStrip::setShown(bool shown) {
    if (shown == _shown) {
        return;
    }
    _shown = shown;
    const int target = shown ? uiPx(SLIDE_PROGRESS_PX) : 0;
    // Stopped before either branch: an animation still running would overwrite the height that the
    // hidden case sets directly.
    _height->stop();
    // Off screen there is nothing to watch: the strip takes its height at once.
    if (!isVisible()) {
        setFixedHeight(target);
        return;
    }
    _height->setDuration(SLIDE_PROGRESS_MS);
    // Starting from the present height lets a reversal run smoothly: a strip closed when half open
    // shrinks from that half instead of jumping to full height first.
    _height->setStartValue(height());
    _height->setEndValue(target);
    _height->start();
}

// Values outside 0 to 1 are clamped, so 1.2 fills the strip and no more. An unchanged value causes
// no repaint, which matters because a timer calls this on every tick.
void SlideProgressStrip::setProgress(double progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress != _progress) {
        _progress = progress;
        update();
    }
}

// Reports the height the strip is heading for, not the one the animation has reached. The width of
// 0 leaves the horizontal size to the expanding policy.
QSize SlideProgressStrip::sizeHint() const {
    return {0, _shown ? uiPx(SLIDE_PROGRESS_PX) : 0};
}

void SlideProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), uiColor("border-subtle"));
    // The accent bar covers the played share of the width: on a 200 px strip a progress of 0.25
    // fills the left 50 px, over the background painted just before.
    p.fillRect(QRectF(0, 0, width() * _progress, height()), uiColor("accent"));
}

// --- the album ---------------------------------------------------------------

SlideAlbum::SlideAlbum(SlideAlbumSources sources, QWidget* parent)
    : QWidget(parent), _s(std::move(sources)) {
    setObjectName("slideAlbum");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeToolbar());
    _progress = new SlideProgressStrip(this);
    column->addWidget(_progress);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("slideAlbumScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new SlideList(scroll);
    list->setObjectName("slideAlbumList");
    list->onDropAtEnd = [this](const QMimeData* data) { dropAtEnd(data); };
    list->onDragOutside = [this] { setDragOver(std::nullopt, std::nullopt); };
    _list = list;
    _rowColumn = new QVBoxLayout(_list);
    _rowColumn->setContentsMargins(0, uiPx(4), 0, uiPx(4));
    _rowColumn->setSpacing(0);
    _empty = _texts.text(new QLabel(_list), "dialog.slideEmpty");
    _empty->setObjectName("slideAlbumEmpty");
    _empty->setFont(uiFont(12));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setContentsMargins(uiPx(12), uiPx(16), uiPx(12), uiPx(16));
    QPalette muted = _empty->palette();
    muted.setColor(QPalette::WindowText, uiColor("fg-muted"));
    _empty->setPalette(muted);
    // The empty-list label and the stretch are added once and stay last in the column. syncRows
    // inserts the slide rows from index 0, which pushes both behind them, and the stretch keeps
    // the rows at the top.
    _rowColumn->addWidget(_empty);
    _rowColumn->addStretch(1);
    scroll->setWidget(_list);
    column->addWidget(scroll, 1);

    // This timer does nothing but refresh the progress strip. followPlayer starts and stops it, so
    // it doesn't tick while no show is running.
    _frames.setInterval(SLIDE_FRAME_MS);
    _frames.setTimerType(Qt::PreciseTimer);
    connect(&_frames, &QTimer::timeout, this, &SlideAlbum::readProgress);

    // Rows are matched to the slides first, because syncState then sets the selection and playing
    // marks on those rows. The other subscriptions leave the set of rows as it is.
    _subscriptions.push_back(_s.slides.subscribe([this](const auto&) {
        syncRows();
        syncState();
    }));
    _subscriptions.push_back(_s.groups.subscribe([this](const auto&) { syncState(); }));
    _subscriptions.push_back(_s.player.subscribe([this](bool) { followPlayer(); }));
    _subscriptions.push_back(
        I18n::getInstance().subscribeLanguageChanged([this](const std::string&) { syncState(); }));
    // Brings the widgets in line with what the stores and the player already hold; followPlayer
    // ends in syncState, so the new rows get their state too.
    syncRows();
    followPlayer();
}

SlideAlbum::~SlideAlbum() {
    // Subscriptions are released before the show is stopped, so that a notification caused by
    // stopping cannot run followPlayer on an album that is being destroyed.
    _subscriptions.clear();
    stopShowOnLeaving();
}

QWidget* SlideAlbum::makeToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("slideAlbumToolbar");
    auto* row = new WrapRowLayout(bar, uiPx(4));
    row->setAlignment(Qt::AlignLeft);
    row->setContentsMargins(uiPx(8), uiPx(6), uiPx(8), uiPx(6));

    _take = toolButton("camera-plus-outline", bar);
    _texts.add([this] { setTip(_take, "dialog.slideCaptureTip"); });
    connect(_take, &QPushButton::clicked, this, &SlideAlbum::takeSlide);
    _delete = toolButton("delete-outline", bar);
    _texts.add([this] { setTip(_delete, "dialog.slideDeleteTip"); });
    connect(_delete, &QPushButton::clicked, this, &SlideAlbum::deleteSelected);
    // The show and pause buttons get no entry in _texts, since their tips depend on whether the
    // show is running or paused. syncState sets them, and the language subscription calls it as
    // well.
    _show = toolButton("play", bar);
    connect(_show, &QPushButton::clicked, this, &SlideAlbum::startOrStopShow);
    _showPause = toolButton("pause", bar);
    connect(_showPause, &QPushButton::clicked, this, &SlideAlbum::pauseOrResumeShow);

    _stay = new NumberInput(bar);
    _stay->setRange(0, 60);
    _stay->setStep(1);
    _stay->setInteger(true);
    _stay->setFixedWidth(uiPx(STAY_FIELD_WIDTH_PX));
    new Tooltip(_stay, {}, {TooltipPlacement::Bottom});
    _texts.add([this] {
        _stay->setUnit(uiText("view.stayDurationUnit"));
        _stay->setAccessibleLabel(uiText("dialog.slideDurationTip"));
        setHelpText(_stay, uiText("dialog.slideDurationTip"));
    });
    // The edit goes to the group store rather than into a member here; the store's subscription
    // then brings the value back through syncState.
    _stay->onChange = [this](double seconds) { _s.groups.setSequenceStaySec(seconds); };

    _wait = new Toggle({}, bar);
    new Tooltip(_wait, {}, {TooltipPlacement::Bottom});
    _texts.add([this] {
        _wait->setText(uiText("view.movableWaitMotion"));
        setHelpText(_wait, uiText("view.movableWaitMotionTip"));
    });
    _wait->onChange = [this](bool on) { _s.groups.setSequenceWaitForMotionManual(on); };

    // The list mixes several widget classes, and a braced list in a range-for needs a single
    // element type, hence the casts. Its order is the order on the toolbar.
    for (QWidget* w : {static_cast<QWidget*>(_take), static_cast<QWidget*>(_delete),
                       toolSeparator(bar), static_cast<QWidget*>(_show),
                       static_cast<QWidget*>(_showPause), static_cast<QWidget*>(_stay),
                       static_cast<QWidget*>(_wait)}) {
        row->addWidget(w);
    }
    return bar;
}

// The pointer leads into the store's own vector and may dangle once the slides change. Callers
// copy what they need, such as the name, before they alter the store. Null for an unknown id.
const SlideRecord* SlideAlbum::findSlide(int id) const {
    for (const SlideRecord& slide : _s.slides.state().slides) {
        if (slide.id == id) {
            return &slide;
        }
    }
    return nullptr;
}

// Walks the slides rather than _rows, because the map is sorted by id while the album shows the
// store's order. Slides without a living row are left out.
std::vector<SlideAlbumRow*> SlideAlbum::rows() const {
    std::vector<SlideAlbumRow*> out;
    for (const SlideRecord& slide : _s.slides.state().slides) {
        if (SlideAlbumRow* r = row(slide.id)) {
            out.push_back(r);
        }
    }
    return out;
}

// Null both for an unknown id and for a row widget that has been destroyed, since the map holds
// QPointers.
SlideAlbumRow* SlideAlbum::row(int id) const {
    const auto it = _rows.find(id);
    return it == _rows.end() ? nullptr : it->second.data();
}

// The id isn't checked here: syncState clears a selection whose slide is not in the store. A new
// slide must therefore be stored before it is selected.
void SlideAlbum::select(std::optional<int> id) {
    _selected = id;
    syncState();
}

// --- following the stores and the player -------------------------------------

// Rows are kept per slide id, so that a row being renamed survives other edits.
void SlideAlbum::syncRows() {
    const std::vector<SlideRecord>& slides = _s.slides.state().slides;
    std::map<int, QPointer<SlideAlbumRow>> kept;
    for (const SlideRecord& slide : slides) {
        SlideAlbumRow* r = row(slide.id);
        if (r) {
            r->setSlide(slide);
        } else {
            r = new SlideAlbumRow(slide, _list);
            // The callbacks capture a copy of the id, never the record, which may move or vanish
            // when the slides change. Each action looks the slide up again.
            const int id = slide.id;
            r->onSelect = [this, id] { select(id); };
            r->onPlay = [this, id] { playOne(id); };
            r->onTogglePause = [this] { toggleOnePause(); };
            r->onRetake = [this, id] { retakeSlide(id); };
            r->onRename = [this, id](const QString& name) { renameSlide(id, name); };
            r->onRowDragOver = [this, id](SlideDropPlace place) { setDragOver(id, place); };
            r->onRowDragLeave = [this, id] {
                // Clears the highlight only while it still belongs to this row; a leave arriving
                // after another row has claimed it must not wipe the new mark.
                if (_dragOverId == id) {
                    setDragOver(std::nullopt, std::nullopt);
                }
            };
            r->onRowDrop = [this, id](SlideDropPlace place, const QMimeData* data) {
                dropOnRow(id, place, data);
            };
        }
        kept[slide.id] = r;
    }
    for (auto& [id, r] : _rows) {
        if (r && !kept.count(id)) {
            // It may be the row whose button is being handled.
            r->hide();
            // hide takes the row off the screen now, while deletion waits for the event loop, so a
            // click handler further up the stack can still finish on a living object.
            r->deleteLater();
        }
    }
    _rows = std::move(kept);
    // Every row is taken out and put back at its slide's position, which covers new, moved and
    // kept rows alike. If the order changes from 7, 3 to 3, 7, row 3 goes to index 0 and row 7 to
    // index 1.
    int at = 0;
    for (const SlideRecord& slide : slides) {
        SlideAlbumRow* r = row(slide.id);
        _rowColumn->removeWidget(r);
        _rowColumn->insertWidget(at++, r);
        r->show();
    }
    _empty->setVisible(slides.empty());
}

// Copies the player's state into members that syncState and readProgress use, so it has to run on
// each player notification and before either of them reads those members.
void SlideAlbum::followPlayer() {
    _playing = _s.player.playing();
    _paused = _s.player.paused();
    _currentSlideId = _s.player.currentSlideId();
    // A running timer is left alone, because starting it again would reset its interval.
    if (_playing && !_frames.isActive()) {
        _frames.start();
    } else if (!_playing) {
        _frames.stop();
    }
    _progress->setShown(_playing);
    // Read at once instead of at the next tick; after a stop there is no next tick, and this call
    // sets the strip back to 0.
    readProgress();
    syncState();
}

void SlideAlbum::readProgress() {
    _progress->setProgress(_playing ? _s.player.getStayProgress().value_or(0) : 0);
}

// Recomputes every button, field and row mark from the stores and the cached player state. It can
// be called after any change, but followPlayer must have refreshed the cached part first.
void SlideAlbum::syncState() {
    const MovableGroupState& g = _s.groups.state();
    const bool hasSlides = !_s.slides.state().slides.empty();
    // A selection whose slide is gone is dropped before anything below uses it, so the delete
    // button and the row marks agree.
    if (_selected && !findSlide(*_selected)) {
        _selected.reset();
    }
    _delete->setEnabled(_selected.has_value());
    _show->setIconPath(mdiIconPath(_playing ? "stop" : "play"));
    setTip(_show, _playing ? "dialog.slidePlayStop" : "dialog.slidePlayStart");
    _show->setActive(_playing);
    _show->setEnabled(hasSlides);
    _showPause->setIconPath(mdiIconPath(_paused ? "play" : "pause"));
    setTip(_showPause, _paused ? "dialog.slidePlayResume" : "dialog.slidePlayPause");
    _showPause->setActive(_paused);
    _showPause->setEnabled(_playing);
    _stay->setValue(g.sequenceStaySec);
    // The stay time and the wait choice are handed to the player when a show starts, so both
    // inputs are locked until it ends.
    _stay->setEnabled(!_playing);
    _wait->setChecked(waitForMotionValue(_s.groups, _s.slides));
    _wait->setEnabled(!_playing);

    for (const auto& [id, r] : _rows) {
        if (!r) {
            continue;
        }
        SlideRowState state;
        state.selected = _selected == id;
        state.playing = _playing && _currentSlideId == id;
        // Marks a slide played on its own from its row. While the whole show runs this stays off,
        // even if the group store names the same slide, and the playing mark is used instead.
        state.selfPlaying = !_playing && g.isPlaying && g.playingSlideId == id;
        state.selfPaused = state.selfPlaying && g.isPaused;
        if (_dragOverId == id) {
            state.dragOver = _dragOverPlace;
        }
        r->setState(state);
    }
}

// Holds the single drop highlight: one row and one side of it, or nothing. Drag moves arrive in a
// steady stream, so an unchanged target returns before the costlier syncState. Without a row the
// place is cleared too.
void SlideAlbum::setDragOver(std::optional<int> id, std::optional<SlideDropPlace> place) {
    if (_dragOverId == id && _dragOverPlace == place) {
        return;
    }
    _dragOverId = id;
    _dragOverPlace = id ? place : std::nullopt;
    syncState();
}

// --- what the user does ------------------------------------------------------

void SlideAlbum::takeSlide() {
    SlideView* view = _s.view ? _s.view() : nullptr;
    if (!view) {
        return;
    }
    std::string name;
    // The slide is named after the active folder. If there is none, or its name is blank, a
    // numbered default is used: with four slides in the album the number is 5. It is a count, so
    // it can come up again after a deletion.
    if (const LayerRecord* folder =
            findLayer(_s.layers.state().layers, _s.layers.state().activeLayerId)) {
        name = QString::fromStdString(folder->name).trimmed().toStdString();
    }
    if (name.empty()) {
        name = t("dialog.slideDefaultName",
                 {{"n", _s.slides.state().slides.size() + 1}});
    }
    if (_s.playSfx) {
        _s.playSfx("camera");
    }
    const SlideRecord slide =
        addSlideFromView(_s.slides, *view, _s.editor.state(), _s.layers, name);
    select(slide.id);
    notify(quoted("dialog.slideTakenTpl", slide.name),
           {ToastSeverity::Success, TAKEN_TOAST_MS, std::nullopt});
}

void SlideAlbum::deleteSelected() {
    const SlideRecord* slide = _selected ? findSlide(*_selected) : nullptr;
    if (!slide) {
        return;
    }
    // Copied because the message is shown after the deletion, when the record no longer exists.
    const std::string name = slide->name;
    // The answer may come after the album has been destroyed, so the callback checks this guarded
    // pointer before touching any member. If the slide was not deleted, the selection stays.
    QPointer<SlideAlbum> self(this);
    deleteSlideAsking(_s.slides, _s.groups, _s.objects, slide->id, [self, name](bool deleted) {
        if (!self || !deleted) {
            return;
        }
        self->select(std::nullopt);
        if (self->_s.playSfx) {
            self->_s.playSfx("poi");
        }
        notify(quoted("dialog.slideDeletedTpl", name),
               {ToastSeverity::Info, DELETED_TOAST_MS, std::nullopt});
    });
}

// Replaces the camera and the visible folders of an existing slide with the current view's; this
// update leaves its id, name and place in the list alone. Without a view or a slide nothing
// happens, not even the sound.
void SlideAlbum::retakeSlide(int id) {
    SlideView* view = _s.view ? _s.view() : nullptr;
    const SlideRecord* slide = findSlide(id);
    if (!view || !slide) {
        return;
    }
    const SlideCamera camera = captureSlideCamera(*view, _s.editor.state());
    const std::vector<int> folders = _s.layers.getVisibleLayerIds();
    if (_s.playSfx) {
        _s.playSfx("camera");
    }
    const std::string name = slide->name;
    _s.slides.updateSlide(id, [&](SlideRecord& s) {
        s.camera = camera;
        s.visibleLayerIds = folders;
    });
    notify(quoted("dialog.slideRetakenTpl", name),
           {ToastSeverity::Success, TAKEN_TOAST_MS, std::nullopt});
}

// Surrounding spaces are cut first, so a blank name keeps the old one, and entering " Intro " for
// a slide called "Intro" writes nothing to the store.
void SlideAlbum::renameSlide(int id, const QString& name) {
    const std::string trimmed = name.trimmed().toStdString();
    const SlideRecord* slide = findSlide(id);
    if (!slide || trimmed.empty() || trimmed == slide->name) {
        return;
    }
    _s.slides.updateSlide(id, [&](SlideRecord& s) { s.name = trimmed; });
}

void SlideAlbum::playOne(int id) {
    const SlideRecord* found = findSlide(id);
    if (!found) {
        return;
    }
    const MovableGroupState& g = _s.groups.state();
    // The same test as the row's selfPlaying mark: a second press on the slide that is playing by
    // itself stops it.
    if (!_s.player.playing() && g.isPlaying && g.playingSlideId == id) {
        _s.playback.stopMovablePlay();
        return;
    }
    // A copy, since stopping the show and selecting can notify listeners before the slide is
    // played, and the found pointer need not outlast a store change.
    const SlideRecord slide = *found;
    if (_s.player.playing()) {
        _s.player.stop();
    }
    select(id);
    _s.player.playSingleSlide(slide);
}

// Pauses by the group store's flag through the movable playback, not through the player, whose own
// pause belongs to the whole show.
void SlideAlbum::toggleOnePause() {
    if (_s.groups.state().isPaused) {
        _s.playback.resumeMovablePlay();
    } else {
        _s.playback.pauseMovablePlay();
    }
}

void SlideAlbum::startOrStopShow() {
    if (_s.player.playing()) {
        _s.player.stop();
        return;
    }
    const std::vector<SlideRecord> slides = _s.slides.state().slides;
    if (slides.empty()) {
        return;
    }
    // The show begins at the selected slide, or at the first when nothing is selected. With ids 4,
    // 9, 2 and 9 selected, start becomes 1.
    int start = 0;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        if (_selected == slides[i].id) {
            start = int(i);
        }
    }
    _s.player.start(slides, _s.groups.state().sequenceStaySec, start,
                    waitForMotionValue(_s.groups, _s.slides));
}

// A paused show still counts as playing, so the first check lets both pausing and resuming through
// and stops a press made without a show.
void SlideAlbum::pauseOrResumeShow() {
    if (!_s.player.playing()) {
        return;
    }
    if (_s.player.paused()) {
        _s.player.resume();
    } else {
        _s.player.pause();
    }
}

void SlideAlbum::dropOnRow(int rowId, SlideDropPlace place, const QMimeData* data) {
    // The drop ends the drag, so the highlight goes first, even when the data turns out to hold no
    // slide id.
    setDragOver(std::nullopt, std::nullopt);
    const std::optional<int> dragged = draggedSlideId(data);
    if (!dragged) {
        return;
    }
    if (place == SlideDropPlace::Before) {
        _s.slides.reorderSlide(*dragged, rowId);
        return;
    }
    const std::vector<SlideRecord>& slides = _s.slides.state().slides;
    const auto it = std::find_if(slides.begin(), slides.end(),
                                 [&](const SlideRecord& s) { return s.id == rowId; });
    // The store takes the id of the slide to insert before, so "after this row" becomes "before
    // the next one". In the order 4, 9, 2, dropping 4 behind 9 gives 2; dropping it behind 2, the
    // last, leaves this empty, which means the end.
    std::optional<int> before;
    if (it != slides.end() && it + 1 != slides.end()) {
        before = (it + 1)->id;
    }
    _s.slides.reorderSlide(*dragged, before);
}

void SlideAlbum::dropAtEnd(const QMimeData* data) {
    setDragOver(std::nullopt, std::nullopt);
    if (const std::optional<int> dragged = draggedSlideId(data)) {
        _s.slides.reorderSlide(*dragged, std::nullopt);
    }
}

// --- leaving the screen ------------------------------------------------------

void SlideAlbum::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window is still the same screen; a page change is not.
    if (!event->spontaneous()) {
        stopShowOnLeaving();
    }
}

// Shared by the destructor and hideEvent, which can both run for one album; the check keeps the
// second call from stopping a show that has already ended.
void SlideAlbum::stopShowOnLeaving() {
    if (_s.player.playing()) {
        _s.player.stop();
    }
}

}  // namespace tevro
