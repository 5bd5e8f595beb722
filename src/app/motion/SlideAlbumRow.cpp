// A row of the slide album.
#include "app/motion/SlideAlbumRow.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/Tooltip.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"

namespace tevro {

namespace {

// Shows one slide as a row and turns clicks, key presses and drags on it into callbacks, without
// changing the slide itself. The owner passes the record and the state in, and both end in one
// refresh that brings buttons, font and elided name into line, while painting reads the state
// directly. Child widgets that need special mouse or key handling send their events through the
// row's event filter. A drag carries just the slide's id as text, and the row it is dropped on
// hands the data to its owner together with the half that was hit.
constexpr int ROW_HEIGHT_PX = 32;
constexpr int SHOW_BAR_PX = 3;
constexpr int DROP_LINE_PX = 2;
constexpr double SHOW_TINT_ALPHA = 0.14;

IconButton* rowButton(const char* icon, QWidget* parent) {
    auto* button = new IconButton(mdiIconPath(icon), IconButton::Size::Sm, parent);
    new Tooltip(button, {}, {TooltipPlacement::Top});
    return button;
}

// Sets the accessible name and the tooltip together, so both change when the state or the language
// does.
void label(IconButton* button, const char* key) {
    button->setAccessibleName(uiText(key));
    if (auto* tip = button->findChild<Tooltip*>()) {
        tip->setContent(uiText(key));
    }
}

}  // namespace

std::optional<int> draggedSlideId(const QMimeData* data) {
    if (!data || !data->hasFormat(SLIDE_DRAG_MIME)) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(data->data(SLIDE_DRAG_MIME)).trimmed();
    // toInt alone would also take "+5", which the pattern refuses. The pattern in turn lets
    // 3000000000 through, which overflows int and is caught by ok, so both checks are needed.
    static const QRegularExpression DECIMAL(QStringLiteral("^-?[0-9]+$"));
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!DECIMAL.match(text).hasMatch() || !ok) {
        return std::nullopt;
    }
    return id;
}

SlideAlbumRow::SlideAlbumRow(SlideRecord slide, QWidget* parent)
    : QWidget(parent), _slide(std::move(slide)) {
    setObjectName("slideAlbumRow");
    setAcceptDrops(true);
    setFixedHeight(uiPx(ROW_HEIGHT_PX));
    auto* row = new QHBoxLayout(this);
    // The left margin is the accent bar's width plus 3, so the bar painted at the edge never runs
    // under the grip.
    row->setContentsMargins(uiPx(SHOW_BAR_PX + 3), 0, uiPx(6), 0);
    row->setSpacing(uiPx(4));

    auto* grip = new MdiIcon(mdiIconPath("drag-vertical"), 1, this);
    grip->setPixelSize(16);
    grip->setColor(uiColor("fg-muted"));
    // Icons let the pointer through; the grip takes it, for its drag and its tooltip.
    grip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    grip->setCursor(Qt::OpenHandCursor);
    new Tooltip(grip, {}, {TooltipPlacement::Top});
    _texts.tooltip(grip, "dialog.slideDragHint");
    grip->installEventFilter(this);
    _grip = grip;
    row->addWidget(_grip);

    _play = rowButton("play", this);
    connect(_play, &QPushButton::clicked, this, [this] {
        if (onPlay) {
            onPlay();
        }
    });
    row->addWidget(_play);
    _pause = rowButton("pause", this);
    connect(_pause, &QPushButton::clicked, this, [this] {
        if (onTogglePause) {
            onTogglePause();
        }
    });
    row->addWidget(_pause);

    _name = new QLabel(this);
    _name->setObjectName("slideName");
    // Plain text keeps a name that looks like markup from being rendered as rich text.
    _name->setTextFormat(Qt::PlainText);
    _name->setFont(uiFont(13));
    _name->setMinimumWidth(0);
    // The label's own width hint is ignored, so a long name is elided to the space left over and
    // does not widen the row.
    _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _name->installEventFilter(this);
    row->addWidget(_name, 1);
    _edit = new QLineEdit(this);
    _edit->setObjectName("slideNameEdit");
    _edit->setFont(uiFont(13));
    _edit->hide();
    _edit->installEventFilter(this);
    connect(_edit, &QLineEdit::returnPressed, this, [this] { finishRenaming(true); });
    row->addWidget(_edit, 1);

    _retake = rowButton("camera-retake-outline", this);
    connect(_retake, &QPushButton::clicked, this, [this] {
        if (onRetake) {
            onRetake();
        }
    });
    row->addWidget(_retake);
    // Registered after the widgets are built, because refresh touches them. The play and pause
    // labels depend on the state, so a language change renews them through refresh.
    _texts.add([this] {
        label(_retake, "dialog.slideRetakeTip");
        refresh();
    });
}

// An open name field keeps what was typed, since refresh does not touch its text; a later commit
// is compared with the new record's name.
void SlideAlbumRow::setSlide(const SlideRecord& slide) {
    _slide = slide;
    refresh();
}

void SlideAlbumRow::setState(const SlideRowState& state) {
    _state = state;
    refresh();
}

void SlideAlbumRow::refresh() {
    _play->setIconPath(mdiIconPath(_state.selfPlaying ? "stop" : "play"));
    label(_play, _state.selfPlaying ? "dialog.slidePlayThisStop" : "dialog.slidePlayThis");
    _pause->setVisible(_state.selfPlaying);
    _pause->setIconPath(mdiIconPath(_state.selfPaused ? "play" : "pause"));
    label(_pause, _state.selfPaused ? "dialog.slidePlayThisResume" : "dialog.slidePlayThisPause");
    _retake->setVisible(_state.selected && !isRenaming());
    QFont font = _name->font();
    font.setWeight(_state.selected || _state.playing ? QFont::DemiBold : QFont::Normal);
    _name->setFont(font);
    // The demi-bold font is wider, so the name is measured again after the font is set. The
    // label's own font change does not reach the row's changeEvent.
    fitName();
    update();
}

// Elides from the full name in the record, not from the label's text, so a row that grows wider
// gets its letters back.
void SlideAlbumRow::fitName() {
    const QString name = QString::fromStdString(_slide.name);
    _name->setText(_name->fontMetrics().elidedText(name, Qt::ElideRight, _name->width()));
}

void SlideAlbumRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitName();
}

void SlideAlbumRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        fitName();
    }
}

void SlideAlbumRow::startRenaming() {
    // Set before refresh, which hides the retake button while the name is being edited.
    _renaming = true;
    _edit->setText(QString::fromStdString(_slide.name));
    _name->hide();
    _edit->show();
    _edit->setFocus(Qt::OtherFocusReason);
    _edit->selectAll();
    refresh();
}

bool SlideAlbumRow::isRenaming() const {
    return _renaming;
}

// An empty name keeps the old one; the same name changes nothing.
void SlideAlbumRow::finishRenaming(bool commit) {
    if (!_renaming) {
        return;
    }
    // Hiding the focused field moves the focus away, which finishes again.
    _renaming = false;
    // The row shows the old name again at first, because only the callback gets the new one and
    // setSlide brings it back. Typing "  Top " over "Top" trims to the same name and calls
    // nothing.
    const QString typed = _edit->text().trimmed();
    _edit->hide();
    _name->show();
    refresh();
    if (commit && !typed.isEmpty() && typed.toStdString() != _slide.name && onRename) {
        onRename(typed);
    }
}

void SlideAlbumRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onSelect) {
        onSelect();
    }
    // Accepted for other buttons too, so no press on the row travels on to the parent widget.
    event->accept();
}

bool SlideAlbumRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _name && event->type() == QEvent::MouseButtonDblClick) {
        startRenaming();
        return true;
    }
    if (watched == _edit) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Cancelling clears the renaming flag before the field is hidden, so the focus loss
            // that follows returns early and does not commit the discarded text.
            finishRenaming(false);
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            finishRenaming(true);
        }
        // The field still needs its own events, focus loss included, so they are passed on.
        return false;
    }
    if (watched != _grip) {
        return false;
    }
    // The grip arms the drag while the button is down on it; a press there
    // does not select the row.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                _gripPress = mouse->position().toPoint();
            }
            return true;
        case QEvent::MouseMove:
            // The distance is the sum of both axes: with a start distance of 10, a move from (5,
            // 8) to (11, 12) gives 6 + 4 and starts the drag.
            if (_gripPress && (mouse->buttons() & Qt::LeftButton) &&
                (mouse->position().toPoint() - *_gripPress).manhattanLength() >=
                    QApplication::startDragDistance()) {
                // Disarmed first, because the drag runs its own event loop and the grip may not
                // see the release that ends it.
                _gripPress.reset();
                startDrag();
            }
            return true;
        case QEvent::MouseButtonRelease:
            _gripPress.reset();
            return true;
        default:
            return false;
    }
}

void SlideAlbumRow::startDrag() {
    // The QDrag takes over the mime data, and Qt disposes of the drag object after exec, so
    // neither is deleted here.
    auto* data = new QMimeData;
    data->setData(SLIDE_DRAG_MIME, QByteArray::number(_slide.id));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    // The picture is the whole row, held at the grip's centre, so it hangs from the pointer as the
    // row did.
    drag->setHotSpot(_grip->geometry().center());
    drag->exec(Qt::MoveAction);
}

// In a row 32 pixels high, y 15 still means before and y 16 means after.
SlideDropPlace SlideAlbumRow::placeAt(int y) const {
    return y < height() / 2 ? SlideDropPlace::Before : SlideDropPlace::After;
}

void SlideAlbumRow::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasFormat(SLIDE_DRAG_MIME)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (onRowDragOver) {
        onRowDragOver(placeAt(qRound(event->position().y())));
    }
}

void SlideAlbumRow::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasFormat(SLIDE_DRAG_MIME)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const SlideDropPlace place = placeAt(qRound(event->position().y()));
    // Reports only a change of half, not every pointer move. The comparison uses the state given
    // through setState, so the owner has to pass the reported place back.
    if (_state.dragOver != place && onRowDragOver) {
        onRowDragOver(place);
    }
}

void SlideAlbumRow::dragLeaveEvent(QDragLeaveEvent*) {
    if (onRowDragLeave) {
        onRowDragLeave();
    }
}

void SlideAlbumRow::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(SLIDE_DRAG_MIME)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (onRowDrop) {
        // Only the format has been checked here; the id is still undecoded, and draggedSlideId
        // returns nothing if it is not a decimal number.
        onRowDrop(placeAt(qRound(event->position().y())), event->mimeData());
    }
}

void SlideAlbumRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (_state.selected) {
        p.fillRect(rect(), uiColor("selected-bg"));
    }
    const QColor accent = uiColor("accent");
    if (_state.playing) {
        QColor tint = accent;
        // The tint is translucent, so a row that is both selected and playing still shows its
        // selection beneath.
        tint.setAlphaF(SHOW_TINT_ALPHA);
        p.fillRect(rect(), tint);
        p.fillRect(QRect(0, 0, uiPx(SHOW_BAR_PX), height()), accent);
    }
    if (_state.dragOver) {
        const int line = uiPx(DROP_LINE_PX);
        // The line lies inside the row at either edge, since a widget cannot paint outside itself.
        // It is painted last, over the tint and the bar.
        const int y = *_state.dragOver == SlideDropPlace::Before ? 0 : height() - line;
        p.fillRect(QRect(0, y, width(), line), accent);
    }
}

}  // namespace tevro
