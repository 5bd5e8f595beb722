// The program's one window, "main": the application layer's content below a
// title bar of our own once the native frame is off; it reports close
// requests and file drops to the application layer.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "config/AppConfig.h"

class QVBoxLayout;

namespace tevro {

class PlaceholderTitleBar;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(const MainWindowConfig& config, QWidget* parent = nullptr);
    ~MainWindow() override;

    const std::string& label() const { return _label; }

    // The application layer's interface; the window owns it.
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }
    // Replaces the placeholder bar (the shell brings a real one); nullptr hides it.
    void setTitleBar(QWidget* titleBar);

    // Native decorations on or off; the window keeps its geometry and visibility.
    void setDecorated(bool decorated);
    bool isDecorated() const { return _decorated; }

    // Asked before the window closes; when set, the window stays open and the
    // guard decides (and calls destroyWindow() to go on).
    std::function<void()> onCloseRequested;
    // Local files dropped on the window outside any widget that takes drops.
    std::function<void(const QStringList&)> onFilesDropped;

    // Closes without asking the guard again.
    void destroyWindow();
    void toggleMaximized();
    void startDragging();
    // A maximized or full-screen state for a window that is not on screen yet,
    // put on once it is: a window manager may drop the state it finds on a
    // frameless window it maps (Openbox does), and the window then also has
    // its normal geometry to come back to.
    void setWindowStateOnceShown(Qt::WindowStates states);

  Q_SIGNALS:
    // The window is about to close for good (its state is still readable).
    void closing();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Qt::Edges edgesAt(const QPoint& pos) const;
    void updateMargins();

    std::string _label;
    bool _decorated = true;
    bool _destroying = false;
    bool _askingGuard = false;
    QVBoxLayout* _layout = nullptr;
    QWidget* _titleBar = nullptr;
    PlaceholderTitleBar* _placeholder = nullptr;
    QWidget* _content = nullptr;
    std::optional<Qt::WindowStates> _stateOnceShown;
};

}  // namespace tevro
