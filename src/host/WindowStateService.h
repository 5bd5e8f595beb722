// Keeps the main window's size, position, maximized, visible and fullscreen
// state between runs in ".window-state.json"; never its decorations.
#pragma once

#include <QString>

#include <optional>

#include "host/PlatformService.h"

namespace tevro {

class MainWindow;

namespace StateFlag {
constexpr unsigned SIZE = 1;
constexpr unsigned POSITION = 2;
constexpr unsigned MAXIMIZED = 4;
constexpr unsigned VISIBLE = 8;
constexpr unsigned DECORATIONS = 16;
constexpr unsigned FULLSCREEN = 32;
}  // namespace StateFlag

// Size, position, maximized, visible and fullscreen.
constexpr unsigned WINDOW_STATE_FLAGS = 47;
constexpr const char* WINDOW_STATE_FILE = ".window-state.json";

struct WindowState {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool visible = true;
    bool fullscreen = false;
};

class WindowStateService : public PlatformService {
  public:
    WindowStateService(QString configFolder, unsigned flags = WINDOW_STATE_FLAGS);

    std::string pluginName() const override { return "window-state"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

    void setWindow(MainWindow* window) { _window = window; }
    QString stateFilePath() const;

    // Applies the saved state to a window that is not shown yet; true when
    // a state was found for its label.
    bool restore(MainWindow& window, unsigned flags) const;
    bool restore(MainWindow& window) const { return restore(window, _flags); }
    // Writes the window's current state; an error text, empty on success.
    std::string save(const MainWindow& window, unsigned flags) const;
    std::string save(const MainWindow& window) const { return save(window, _flags); }

    std::optional<WindowState> load(const std::string& label) const;

  private:
    QString _folder;
    unsigned _flags;
    MainWindow* _window = nullptr;
};

}  // namespace tevro
