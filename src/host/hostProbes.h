// Reads the system facts behind the probe commands on the running platform:
// Windows (host name, registry edition, memory, processors, program path)
// and Linux (host name, os-release, sysinfo, /proc/cpuinfo, /proc/self/exe).
#pragma once

#include "host/dispatchCommand.h"
#include "host/hostFacts.h"

namespace tevro {

DeviceInfo probeDeviceInfo();
HardwareInfo probeHardwareInfo();
AppLocationStatus probeAppLocation();

// The seven commands over the real probes and the given secret backend.
HostCommandSet probeCommandSet(SecretBackend& secrets);

}  // namespace tevro
