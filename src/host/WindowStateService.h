// Keeps the main window's size, position, maximized, visible and fullscreen
// state between runs in ".window-state.json"; never its decorations.
#pragma once

#include <QString>

#include <optional>

#include "host/PlatformService.h"
#include "host/windowStateFile.h"

namespace tevro {

class MainWindow;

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
    [[nodiscard]] std::string save(const MainWindow& window, unsigned flags) const;
    [[nodiscard]] std::string save(const MainWindow& window) const { return save(window, _flags); }

    std::optional<WindowState> load(const std::string& label) const;

  private:
    QString _folder;
    unsigned _flags;
    MainWindow* _window = nullptr;
};

}  // namespace tevro
