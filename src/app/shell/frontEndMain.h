// Where the application layer begins: the user's key bindings, the command
// line's project file, then the root in the main window.
#pragma once

#include <functional>
#include <memory>

#include "host/HostSession.h"

namespace tevro {

class HttpClient;
class InterfaceTheme;
struct AppSeams;
struct AppStores;

// Fills in the seams (the 3D view, the project flows, later panels) before the
// root is made; the stores and the theme are there to hand to them.
using FrontEndWiring = std::function<void(AppSeams&, AppStores&, InterfaceTheme&)>;

// The run's one client of the online services; empty: one over the build's
// service bases (tests give one over their loopback server).
using OnlineClientFactory = std::function<std::unique_ptr<HttpClient>()>;

// Mounts the application into the session's window; the session keeps what it
// answers until the run ends.
std::unique_ptr<MountedApplication> frontEndMain(HostSession& session,
                                                 const FrontEndWiring& wire = {},
                                                 const OnlineClientFactory& onlineClient = {});

}  // namespace tevro
