// The application layer's handle on the command bridge: it carries the run's
// command key and the calling window, as the injected page script would.
// While the host runs there is exactly one; without the host there is none.
#pragma once

#include "host/CommandBridge.h"

namespace tevro {

class HostChannel {
  public:
    HostChannel(CommandBridge& bridge, std::string windowLabel);
    ~HostChannel();
    HostChannel(const HostChannel&) = delete;
    HostChannel& operator=(const HostChannel&) = delete;

    // The installed channel, or nullptr when the application runs without the host.
    static HostChannel* installed();

    void invoke(const std::string& name, Json args, Responder::Callback onReply);
    // A file write: the bytes as the body, the path and options beside them.
    void invokeBytes(const std::string& name, QByteArray body, Json headers,
                     Responder::Callback onReply);

  private:
    CommandBridge& _bridge;
    std::string _windowLabel;
};

}  // namespace tevro
