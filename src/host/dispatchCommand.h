// The application's own seven host commands: the table, the argument
// reading in table order, and the reply forms.
#pragma once

#include <functional>

#include "host/CommandTypes.h"
#include "host/SecretBackend.h"

namespace tevro {

// What the commands work on; the probes answer finished JSON records.
struct HostCommandSet {
    std::function<Json()> deviceInfo;
    std::function<Json()> hardwareInfo;
    std::function<Json()> appLocation;
    SecretBackend* secrets = nullptr;
};

// Probes that report only their fallback values.
HostCommandSet fallbackCommandSet(SecretBackend& secrets);

// True when the name is one of the seven (the reply is then on its way);
// false otherwise, with nothing answered.
bool dispatch_command(const CommandRequest& request, const Responder& reply,
                      HostCommandSet& commands);

}  // namespace tevro
