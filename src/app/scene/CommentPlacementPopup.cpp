#include "app/scene/CommentPlacementPopup.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/panels/uiText.h"
#include "app/scene/SceneController.h"
#include "core/model/ObjectStore.h"
#include "core/records/writeObjectRecord.h"

namespace tevro::scene {

namespace {

std::string trimmedCommentText(const QString& text) {
    return text.trimmed().toStdString();
}

}  // namespace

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
    _text->setFixedSize(COMMENT_BOX_MIN_WIDTH, 60);
    _text->installEventFilter(this);
    _text->viewport()->installEventFilter(this);
    layout->addWidget(_text);
    _hint = new QLabel(this);
    _hint->setAlignment(Qt::AlignRight);
    layout->addWidget(_hint);
    connect(_text, &QPlainTextEdit::textChanged, this, [this] { onTextChanged(); });
    hide();
    if (EditorStore* editor = _view.stores().editor) {
        _subscription = editor->subscribe([this](const EditorState& state) { follow(state); });
        follow(editor->state());
    }
}

CommentPlacementPopup::~CommentPlacementPopup() = default;

void CommentPlacementPopup::follow(const EditorState& state) {
    if (state.pendingCommentPlacement == _shown) {
        return;
    }
    if (!state.pendingCommentPlacement) {
        _shown.reset();
        hide();
        return;
    }
    open(*state.pendingCommentPlacement);
}

void CommentPlacementPopup::open(const CommentPlacement& placement) {
    _shown = placement;
    _autoSize = true;
    _closing = false;
    {
        const QSignalBlocker quiet(_text);
        _text->setPlainText(QString::fromStdString(placement.initialText.value_or("")));
    }
    onTextChanged();
    move(int(placement.screen.x), int(placement.screen.y));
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
        QTextCursor cursor = _text->textCursor();
        cursor.movePosition(QTextCursor::End);
        _text->setTextCursor(cursor);
    }
    const int length = int(_text->toPlainText().size());
    _hint->setText(uiText("dialog.commentHintTpl",
                          {{"cur", std::to_string(length)}, {"max", std::to_string(COMMENT_MAX_CHARS)}}));
    resize();
}

void CommentPlacementPopup::resize() {
    if (_autoSize) {
        const int width = commentBoxWidthFor(int(_text->toPlainText().size()));
        _text->setFixedWidth(width);
        const double contentHeight =
            _text->document()->documentLayout()->documentSize().height() *
                QFontMetricsF(_text->font()).lineSpacing() +
            2 * _text->frameWidth() + 2 * _text->document()->documentMargin();
        _text->setFixedHeight(std::clamp(int(std::ceil(contentHeight)), 60, COMMENT_BOX_MAX_HEIGHT));
    }
    adjustSize();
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
    if (event->type() == QEvent::FocusOut && watched == _text && _shown && !_closing) {
        confirm();
    }
    if (event->type() == QEvent::MouseButtonPress && watched == _text->viewport()) {
        const QPointF p = static_cast<QMouseEvent*>(event)->position();
        const QRect area = _text->rect();
        const QPointF inText = _text->viewport()->mapTo(_text, p.toPoint());
        if (inText.x() >= area.width() - COMMENT_GRIP_PX && inText.y() >= area.height() - COMMENT_GRIP_PX) {
            // The user takes over the size.
            _autoSize = false;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CommentPlacementPopup::confirm() {
    if (!_shown || _closing) {
        return;
    }
    const CommentPlacement placement = *_shown;
    const std::string text = trimmedCommentText(_text->toPlainText());
    ObjectStore* objects = _view.stores().objects;
    if (placement.editingId) {
        if (objects && !text.empty() && text != placement.initialText.value_or("")) {
            objects->saveSnapshot();
            objects->updateObject(*placement.editingId, Json{{"text", text}, {"name", text}});
            _view.rebuildMesh(*placement.editingId);
            objects->commitPendingSnapshot();
            _view.stores().editor->setDirty(true);
        }
        close();
        return;
    }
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
    const bool isNew = !_shown->editingId;
    close();
    if (isNew) {
        _view.stores().editor->setToolMode(ToolMode::Move);
        _view.updateTransformMode();
    }
}

void CommentPlacementPopup::close() {
    _closing = true;
    _shown.reset();
    hide();
    _view.stores().editor->endCommentPlacement();
}

}  // namespace tevro::scene
