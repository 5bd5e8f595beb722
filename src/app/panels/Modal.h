// The frame of every dialog: a dimmed overlay over the whole window with the
// dialog box centred in it (title bar, body, footer). It never closes itself:
// Escape, a click beside the box and the close button call onClose.
// Whoever opens a Modal owns it: it is made over the window it covers and
// deleted with its owner; one closed from its own button or key is deleted
// later, once that event is over. No dialog is a window of its own, so the
// top Modal always has Escape and a closed one leaves the keys to the window.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/panels/WrapRowLayout.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tevro {

struct ModalOptions {
    std::optional<QString> title;  // without: no title bar and no close button
    enum class Size { Sm, Md, Wide, Lg } size = Size::Md;
    bool disableOverlayClose = false;
    bool disableEscClose = false;
    bool withFooter = false;
    // A box of its own size instead of the size's width and the content's height:
    // at most this wide, and this high but at most 80 % of the window.
    int widthPx = 0;
    int heightPx = 0;
    // Shares of the window instead of the fixed rules: at most this share of
    // its width (besides widthPx), and the content's height up to this share
    // of its height. 0 keeps the fixed rules.
    double widthShare = 0;
    double heightShare = 0;
};

class Modal : public QWidget {
    Q_OBJECT
  public:
    // The overlay belongs to `window` and covers it while open.
    Modal(QWidget* window, ModalOptions options);
    ~Modal() override;

    std::function<void()> onClose;

    void setOpen(bool open);
    void setTitle(const QString& title);
    bool isOpen() const { return _open; }
    // A busy dialog ignores a click beside its box.
    void setOverlayCloseDisabled(bool disabled) { _options.disableOverlayClose = disabled; }

    // The body's content area (default padding, scrolls when too tall).
    QWidget* body() const { return _body; }
    QVBoxLayout* bodyLayout() const { return _bodyLayout; }
    // Right-aligned footer items that wrap when they do not fit; null without a footer.
    WrapRowLayout* footerLayout() const { return _footerLayout; }
    QFrame* box() const { return _box; }
    QPushButton* closeButton() const { return _closeButton; }

    // The box's widest, in interface pixels at zoom 1.
    static int maxWidthPx(ModalOptions::Size size);
    // Whether any dialog is open now.
    static bool anyOpen();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void fitToWindow();
    int naturalHeight(int boxWidth) const;
    void requestClose();

    QWidget* _window;
    QWidget* _titleBar = nullptr;
    QWidget* _footer = nullptr;
    ModalOptions _options;
    bool _open = false;
    QFrame* _box;
    QWidget* _body;
    QVBoxLayout* _bodyLayout;
    WrapRowLayout* _footerLayout = nullptr;
    QPushButton* _closeButton = nullptr;
    QLabel* _title = nullptr;
};

// Closes the dialog and deletes it once the event that closed it is over (its
// own button's click, say); `modal` is cleared at once.
void dropModalLater(QPointer<Modal>& modal);

}  // namespace tevro
