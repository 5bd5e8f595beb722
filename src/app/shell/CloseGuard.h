// The window's close request: a clean design closes at once; a dirty one asks
// to save, discard or cancel first and closes only when it may go. Destroying
// the window falls back to a plain close, and both failures are logged.
#pragma once

#include <memory>
#include <string>

namespace tevro {

class EditorStore;
class RootProjectFlows;

// How the guard ends the window; each returns why it failed, or empty.
class WindowCloser {
  public:
    virtual ~WindowCloser() = default;
    virtual std::string destroyWindow() = 0;
    virtual std::string closeWindow() = 0;
};

class CloseGuard {
  public:
    CloseGuard(EditorStore& editor, RootProjectFlows& flows, WindowCloser& closer);
    ~CloseGuard();
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

    // The window asks to close.
    void closeRequested();
    bool isAsking() const { return _asking; }

  private:
    void finishClose();

    EditorStore& _editor;
    RootProjectFlows& _flows;
    WindowCloser& _closer;
    bool _asking = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tevro
