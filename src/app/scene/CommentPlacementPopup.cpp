/*
 * Takes a comment's text in a frame floated over the view and led by the editor store: follow()
 * opens or hides it as the pending placement changes, and confirm() and cancel() end that
 * placement through close(). A text change runs through onTextChanged() into resize() and
 * keepInsideView(), which keeps limit, hint, size and position in step. An event filter handles
 * keys, focus loss and the grip drag. _shown holds the open placement, and _closing bars a second
 * ending while the box goes away.
 */
#include "app/scene/CommentPlacementPopup.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/scene/SceneController.h"
#include "core/model/ObjectStore.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

namespace {

// Text of nothing but white space comes out empty, which confirm() takes as no text.
std::string trimmedCommentText(const QString& text) {
    return text.trimmed().toStdString();
}

constexpr int GRIP_ICON_PX = 14;

// The three diagonal strokes in the text area's corner; the text area itself
// takes the presses, so that the strokes never hide the corner from it.
class GripIcon : public QWidget {
  public:
    explicit GripIcon(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(GRIP_ICON_PX, GRIP_ICON_PX);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(0.7);
        p.setPen(QPen(uiColor("accent"), 1.5, Qt::SolidLine, Qt::RoundCap));
        QPainterPath strokes;
        for (const auto& [from, to] : {std::pair{QPointF(13, 5), QPointF(5, 13)},
                                       std::pair{QPointF(13, 9), QPointF(9, 13)},
                                       std::pair{QPointF(13, 1), QPointF(1, 13)}}) {
            strokes.moveTo(from);
            strokes.lineTo(to);
        }
        p.drawPath(strokes);
    }
};

}  // namespace

// The width stays at 320 up to 80 characters, then grows evenly over the next 140 and stops at
// 560. A text of 150 characters is halfway, (150 - 80) / 140 = 0.5, and gets 320 + 120 = 440.
int commentBoxWidthFor(int length) {
    const double grow =
        std::min(1.0, std::max(0.0, double(length - COMMENT_WIDEN_FROM_CHARS) / COMMENT_WIDEN_SPAN_CHARS));
    return COMMENT_BOX_MIN_WIDTH + int(std::lround((COMMENT_BOX_MAX_WIDTH - COMMENT_BOX_MIN_WIDTH) * grow));
}

CommentPlacementPopup::CommentPlacementPopup(SceneController& view, QWidget* parent)
    : QFrame(parent), _view(view) {
    setObjectName("commentPlacementPopup");
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet("#commentPlacementPopup { background: palette(window); border: 1px solid "
                  "palette(highlight); border-radius: 6px; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 6);
    layout->setSpacing(4);
    _text = new QPlainTextEdit(this);
    QFont font;
    font.setFamilies({QStringLiteral("Meiryo UI"), QStringLiteral("Yu Gothic UI"),
                      QStringLiteral("sans-serif")});
    font.setPixelSize(14);
    _text->setFont(font);
    _text->setPlaceholderText(uiText("dialog.commentPlaceholder"));
    _text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    _text->setFixedSize(COMMENT_BOX_MIN_WIDTH, COMMENT_BOX_MIN_HEIGHT);
    // Keys, focus and size changes arrive at the text area itself, mouse events at its viewport
    // or, where that covers the corner, at the scroll bar; hence three filters.
    _text->installEventFilter(this);
    _text->viewport()->installEventFilter(this);
    // Without tracking, moves with no button held would not arrive and the cursor could not change
    // over the grip.
    _text->viewport()->setMouseTracking(true);
    _text->verticalScrollBar()->installEventFilter(this);
    _grip = new GripIcon(_text);
    layout->addWidget(_text);
    _hint = new QLabel(this);
    _hint->setAlignment(Qt::AlignRight);
    layout->addWidget(_hint);
    connect(_text, &QPlainTextEdit::textChanged, this, [this] { onTextChanged(); });
    hide();
    if (EditorStore* editor = _view.stores().editor) {
        _subscription = editor->subscribe([this](const EditorState& state) { follow(state); });
        // Picks up a placement that was already pending when the box was built.
        follow(editor->state());
    }
}

CommentPlacementPopup::~CommentPlacementPopup() = default;

void CommentPlacementPopup::follow(const EditorState& state) {
    // Other changes of the editor state end here; opening again would replace the typed text with
    // the initial one.
    if (state.pendingCommentPlacement == _shown) {
        return;
    }
    if (!state.pendingCommentPlacement) {
        // Emptied before hide(): hiding takes the focus away, and the focus-out handler would
        // confirm a placement still held here.
        _shown.reset();
        hide();
        return;
    }
    open(*state.pendingCommentPlacement);
}

void CommentPlacementPopup::open(const CommentPlacement& placement) {
    _shown = placement;
    _openedAt = QPoint(int(placement.screen.x), int(placement.screen.y));
    _autoSize = true;
    _gripDrag.reset();
    _closing = false;
    {
        // Blocked so that the limit, hint and size are worked out once, by the call below.
        const QSignalBlocker quiet(_text);
        _text->setPlainText(QString::fromStdString(placement.initialText.value_or("")));
    }
    onTextChanged();
    keepInsideView();
    raise();
    show();
    _text->setFocus();
    _text->selectAll();
}

void CommentPlacementPopup::onTextChanged() {
    const QString text = _text->toPlainText();
    if (text.size() > COMMENT_MAX_CHARS) {
        // Typed or pasted, only the first 300 characters stay.
        const QSignalBlocker quiet(_text);
        _text->setPlainText(text.left(COMMENT_MAX_CHARS));
        // setPlainText() leaves the cursor at the start; at the end, typing goes on after the kept
        // text.
        QTextCursor cursor = _text->textCursor();
        cursor.movePosition(QTextCursor::End);
        _text->setTextCursor(cursor);
    }
    // Read again after the cut: a paste of 350 characters shows as 300 in the hint.
    const int length = int(_text->toPlainText().size());
    _hint->setText(uiText("dialog.commentHintTpl",
                          {{"cur", std::to_string(length)}, {"max", std::to_string(COMMENT_MAX_CHARS)}}));
    resize();
}

// After a grip drag the text area keeps the user's size and only the frame is fitted again. While
// it sizes itself, the width must be set first, because the wrapping, and so the height, depends
// on it.
void CommentPlacementPopup::resize() {
    if (_autoSize) {
        const int width = commentBoxWidthFor(int(_text->toPlainText().size()));
        _text->setFixedWidth(width);
        // A plain text document gives its height in lines, not pixels. Three wrapped lines at a
        // spacing of 20 px make 60 px before frame and margins are added.
        const double contentHeight =
            _text->document()->documentLayout()->documentSize().height() *
                QFontMetricsF(_text->font()).lineSpacing() +
            2 * _text->frameWidth() + 2 * _text->document()->documentMargin();
        _text->setFixedHeight(
            std::clamp(int(std::ceil(contentHeight)), COMMENT_BOX_MIN_HEIGHT, COMMENT_BOX_MAX_HEIGHT));
    }
    adjustSize();
    keepInsideView();
}

void CommentPlacementPopup::keepInsideView() {
    const QWidget* view = parentWidget();
    if (!view) {
        return;
    }
    // A box 340 wide opened at x = 700 in a view 800 wide moves to 460. The inner max keeps the
    // upper bound from going below 0 when the view is smaller than the box, which std::clamp does
    // not allow.
    move(std::clamp(_openedAt.x(), 0, std::max(0, view->width() - width())),
         std::clamp(_openedAt.y(), 0, std::max(0, view->height() - height())));
}

void CommentPlacementPopup::placeGrip() {
    const int inset = _text->frameWidth() + 2;
    _grip->move(_text->width() - GRIP_ICON_PX - inset, _text->height() - GRIP_ICON_PX - inset);
    _grip->raise();
}

// Expects a mouse event, as the cast is unchecked. True means the grip used the event, and the
// text area then does not see it.
bool CommentPlacementPopup::gripEvent(QWidget* watched, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto inGrip = [&] {
        // The viewport and the scroll bar have origins of their own, so the point is brought into
        // the text area's coordinates first.
        const QPoint p = watched->mapTo(_text, mouse->position().toPoint());
        return p.x() >= _text->width() - COMMENT_GRIP_PX && p.y() >= _text->height() - COMMENT_GRIP_PX;
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() != Qt::LeftButton || !inGrip()) {
                return false;
            }
            // The user takes over the size.
            _autoSize = false;
            // Kept in global coordinates, since the box grows and may move under the pointer
            // during the drag. From 320 by 60, a pull of 100 right and 40 down gives 420 by 100.
            _gripDrag = GripDrag{mouse->globalPosition().toPoint(), _text->size()};
            return true;
        case QEvent::MouseMove:
            if (!_gripDrag) {
                if (watched == _text->viewport()) {
                    watched->setCursor(inGrip() ? Qt::SizeFDiagCursor : Qt::IBeamCursor);
                }
                return false;
            } else {
                const QPoint moved = mouse->globalPosition().toPoint() - _gripDrag->startGlobal;
                _text->setFixedSize(
                    std::clamp(_gripDrag->startSize.width() + moved.x(), COMMENT_BOX_MIN_WIDTH,
                               COMMENT_BOX_MAX_WIDTH),
                    std::clamp(_gripDrag->startSize.height() + moved.y(), COMMENT_BOX_MIN_HEIGHT,
                               COMMENT_BOX_MAX_HEIGHT));
                adjustSize();
                keepInsideView();
                return true;
            }
        case QEvent::MouseButtonRelease:
            if (!_gripDrag || mouse->button() != Qt::LeftButton) {
                return false;
            }
            _gripDrag.reset();
            return true;
        default:
            return false;
    }
}

bool CommentPlacementPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == _text) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (key->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
        if (ctrl && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            confirm();
            return true;
        }
    }
    // Losing the focus confirms, except when close() or follow() is itself hiding the box.
    if (event->type() == QEvent::FocusOut && watched == _text && _shown && !_closing) {
        confirm();
    }
    if (event->type() == QEvent::Resize && watched == _text) {
        placeGrip();
    }
    const bool mouse = event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseMove ||
                       event->type() == QEvent::MouseButtonRelease;
    if (mouse && (watched == _text->viewport() || watched == _text->verticalScrollBar()) &&
        gripEvent(static_cast<QWidget*>(watched), event)) {
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void CommentPlacementPopup::confirm() {
    if (!_shown || _closing) {
        return;
    }
    // A copy, because close() empties _shown while the placement is still needed.
    const CommentPlacement placement = *_shown;
    const std::string text = trimmedCommentText(_text->toPlainText());
    ObjectStore* objects = _view.stores().objects;
    if (placement.editingId) {
        // An emptied or unchanged text leaves the comment as it was, with no snapshot and no dirty
        // mark.
        if (objects && !text.empty() && text != placement.initialText.value_or("")) {
            // Taken before the record changes, or the snapshot would already hold the new text.
            objects->saveSnapshot();
            objects->edit<CommentRecord>(*placement.editingId,
                                         [&](ObjectRecord& r, CommentRecord& comment) {
                                             comment.text = text;
                                             r.name = text;
                                         });
            _view.rebuildMesh(*placement.editingId);
            objects->commitPendingSnapshot();
            _view.stores().editor->setDirty(true);
        }
        close();
        return;
    }
    // With no text nothing is added, yet the placement still ends and the tool goes back to move.
    // An edit, above, leaves the tool alone.
    if (objects && !text.empty()) {
        objects->addComment(text, {placement.position, placement.arrowPoint, placement.quaternion});
    }
    close();
    _view.stores().editor->setToolMode(ToolMode::Move);
    _view.updateTransformMode();
}

void CommentPlacementPopup::cancel() {
    if (!_shown || _closing) {
        return;
    }
    // Read before close(), which empties _shown.
    const bool isNew = !_shown->editingId;
    close();
    if (isNew) {
        _view.stores().editor->setToolMode(ToolMode::Move);
        _view.updateTransformMode();
    }
}

// The order matters: with _closing set and _shown empty, neither the focus loss from hide() nor
// the store's report of the ended placement starts anything again. _closing stays set until the
// next open().
void CommentPlacementPopup::close() {
    _closing = true;
    _shown.reset();
    hide();
    _view.stores().editor->endCommentPlacement();
}

}  // namespace tevro::scene
