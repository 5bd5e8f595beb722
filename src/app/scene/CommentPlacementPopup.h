// The small text box over the view that takes a comment's text: opened at the
// click for a new comment or by a double click for an edit, it confirms with
// Ctrl+Enter or by losing the focus and cancels with Escape. It keeps at most
// 300 characters and widens with the text until the user takes the grip in its
// bottom-right corner and drags the box to a size of their own. Near the
// view's right or bottom edge it moves in, so that it stays whole over the view.
#pragma once

#include <QFrame>

#include <QPoint>
#include <QSize>

#include <optional>

#include "core/base/Subscription.h"
#include "core/model/EditorStore.h"

class QLabel;
class QPlainTextEdit;

namespace tevro::scene {

class SceneController;

inline constexpr int COMMENT_MAX_CHARS = 300;
inline constexpr int COMMENT_BOX_MIN_WIDTH = 320;
inline constexpr int COMMENT_BOX_MAX_WIDTH = 560;
inline constexpr int COMMENT_WIDEN_FROM_CHARS = 80;
inline constexpr int COMMENT_WIDEN_SPAN_CHARS = 140;
inline constexpr int COMMENT_BOX_MAX_HEIGHT = 420;
inline constexpr int COMMENT_GRIP_PX = 22;
inline constexpr int COMMENT_BOX_MIN_HEIGHT = 60;

// The text area's width for a text length while it sizes itself.
int commentBoxWidthFor(int length);

class CommentPlacementPopup : public QFrame {
  public:
    CommentPlacementPopup(SceneController& view, QWidget* parent);
    ~CommentPlacementPopup() override;

    QPlainTextEdit* textArea() const { return _text; }
    QLabel* hint() const { return _hint; }
    bool isAutoSizing() const { return _autoSize; }
    QWidget* grip() const { return _grip; }
    void confirm();
    void cancel();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow(const EditorState& state);
    void open(const CommentPlacement& placement);
    void onTextChanged();
    void resize();
    // At the point it was opened at, or moved in as far as the view needs.
    void keepInsideView();
    void close();
    void placeGrip();
    // The grip's press, drag and release on the text area (or its scroll bar).
    bool gripEvent(QWidget* watched, QEvent* event);

    SceneController& _view;
    QPlainTextEdit* _text = nullptr;
    QLabel* _hint = nullptr;
    QWidget* _grip = nullptr;
    struct GripDrag {
        QPoint startGlobal;
        QSize startSize;
    };
    std::optional<GripDrag> _gripDrag;
    std::optional<CommentPlacement> _shown;
    QPoint _openedAt;
    bool _autoSize = true;
    bool _closing = false;
    Subscription _subscription;
};

}  // namespace tevro::scene
