// The one road from the application layer to the host: checks the run's
// command key, checks platform commands against the capability set, routes
// them to their service, and hands everything else to the application
// command handler.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <map>
#include <string>

#include "config/MainWindowCapability.h"
#include "host/CommandTypes.h"
#include "host/PlatformService.h"

namespace tevro {

class CommandBridge : public QObject {
    Q_OBJECT
  public:
    // Returns true when it knew the command (and has answered through the responder).
    using CommandHandler = std::function<bool(const CommandRequest&, const Responder&)>;

    explicit CommandBridge(const MainWindowCapability& capability, QObject* parent = nullptr);
    ~CommandBridge() override;

    // A random value made once per bridge; requests must carry it.
    const std::string& commandKey() const { return _commandKey; }

    void registerService(PlatformService& service);
    void setCommandHandler(CommandHandler handler) { _handler = std::move(handler); }

    // Answers exactly once, always later on this object's (the main) thread.
    void invoke(const CommandRequest& request, Responder::Callback onReply);

    // The worker pool for file and network commands.
    QThreadPool& workers() { return _workers; }
    const std::vector<std::string>& serviceOrder() const { return _order; }

  private:
    void route(const CommandRequest& request, const Responder& reply);
    // False for a command nobody knows.
    bool routeKnown(const CommandRequest& request, const Responder& reply);

    const MainWindowCapability& _capability;
    std::string _commandKey;
    std::map<std::string, PlatformService*> _services;
    std::vector<std::string> _order;
    CommandHandler _handler;
    QThreadPool _workers;
};

// Runs work on the bridge's worker pool and answers with its result; an
// exception thrown by the work is answered as its error.
void answerFromWorker(CommandBridge& bridge, const Responder& reply,
                      std::function<CommandReply()> work);
// The work's reply, or the error reply of whatever it threw.
CommandReply replyOfWork(const std::function<CommandReply()>& work);

}  // namespace tevro
