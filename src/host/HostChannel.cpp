// The installed host channel.
#include "host/HostChannel.h"

namespace tevro {
namespace {

// Wraps calls made inside the program as CommandRequest objects, stamped with the bridge's command
// key and the window label, and passes them to the bridge with the reply callback. The channel
// constructed last is the installed one.
HostChannel* g_installed = nullptr;

}  // namespace

HostChannel::HostChannel(CommandBridge& bridge, std::string windowLabel)
    : _bridge(bridge), _windowLabel(std::move(windowLabel)) {
    g_installed = this;
}

HostChannel::~HostChannel() {
    // Destroying an older channel leaves a newer one installed.
    if (g_installed == this)
        g_installed = nullptr;
}

HostChannel* HostChannel::installed() {
    return g_installed;
}

void HostChannel::invoke(const std::string& name, Json args, Responder::Callback onReply) {
    CommandRequest request;
    request.name = name;
    // A null args becomes an empty object, so the request carries {} as its body.
    request.body = args.is_null() ? Json::object() : std::move(args);
    request.commandKey = _bridge.commandKey();
    request.windowLabel = _windowLabel;
    _bridge.invoke(request, std::move(onReply));
}

void HostChannel::invokeBytes(const std::string& name, QByteArray body, Json headers,
                              Responder::Callback onReply) {
    CommandRequest request;
    request.name = name;
    request.body = std::move(body);
    request.headers = std::move(headers);
    request.commandKey = _bridge.commandKey();
    request.windowLabel = _windowLabel;
    _bridge.invoke(request, std::move(onReply));
}

}  // namespace tevro
