// The window commands our own title bar and views need: minimize, maximize,
// close, dragging, and the window's size, position, scale and state.
#pragma once

#include <QPointer>

#include "host/MainWindow.h"
#include "host/PlatformService.h"

namespace tevro {

class WindowService : public PlatformService {
  public:
    void setWindow(MainWindow* window) { _window = window; }

    std::string pluginName() const override { return "window"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    QPointer<MainWindow> _window;
};

}  // namespace tevro
