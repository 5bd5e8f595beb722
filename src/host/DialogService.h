// The dialog commands: message boxes and the native open and save dialogs.
// Each dialog is shown without blocking; its command answers when it closes.
#pragma once

#include <QPointer>
#include <QWidget>

#include "host/PlatformService.h"

namespace tevro {

class DialogService : public PlatformService {
  public:
    explicit DialogService(QWidget* parent = nullptr) : _parent(parent) {}
    void setParentWindow(QWidget* parent) { _parent = parent; }

    std::string pluginName() const override { return "dialog"; }
    bool handle(const std::string& command, const CommandRequest& request,
                const Responder& reply) override;

  private:
    void message(const CommandRequest& request, const Responder& reply);
    void fileDialog(const CommandRequest& request, const Responder& reply, bool save);

    QPointer<QWidget> _parent;
};

// "Tevrona project file (*.tevro4 *.tevro)" from a filter record {name, extensions}.
QString nameFilterText(const Json& filter);

}  // namespace tevro
